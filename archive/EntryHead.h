// The first bytes of entries' stored data, read straight from a ZIP archive: enough for the
// unpacking to tell how much memory an entry's decoder will need before it starts.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <vector>

#include "platform/File.h"

namespace tessel {

class EntryHeads {
public:
    // Reads the archive's central directory once. An archive that cannot be read this way gives no
    // heads; nothing here throws.
    explicit EntryHeads(const std::filesystem::path& archive);
    // Up to count bytes of the stored data of the entry with that central directory index (after
    // its local header); nothing when they cannot be read.
    std::vector<std::uint8_t> head(std::uint64_t index, std::size_t count);

private:
    bool readDirectory();

    platform::File file_;
    std::vector<std::uint64_t> localHeaders_;  // by central directory index
};

}  // namespace tessel
