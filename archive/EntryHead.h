// The first bytes of entries' stored data, read straight from a ZIP archive: enough for the
// unpacking to tell how much memory an entry's decoder will need before it starts.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <vector>

#include "archive/ZipDirectory.h"
#include "platform/File.h"

namespace tessel {

class EntryHeads {
public:
    // Opens the archive that holds the entries; one that cannot be opened gives no heads. Nothing
    // here throws.
    explicit EntryHeads(const std::filesystem::path& archive);
    // Up to count bytes of the entry's stored data (after its local header, which its listing
    // places); nothing when they cannot be read.
    std::vector<std::uint8_t> head(const ZipDirEntry& entry, std::size_t count);

private:
    platform::File file_;
    bool open_ = false;
};

}  // namespace tessel
