// Builds container files byte by byte.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace tessel::test {

struct GobItem {
    std::string name;  // the raw Name field: up to 128 bytes, padded with zeros
    std::string data;
    std::optional<std::int32_t> offset;  // overrides of the directory record
    std::optional<std::int32_t> length;
};

struct GobSpec {
    std::int32_t signature = 0x20424F47;  // "GOB "
    std::int32_t directoryMark = 20;
    std::int32_t headerWord2 = 0;
    std::optional<std::int32_t> entryCount;  // default: the number of items
    std::vector<GobItem> items;
};

// Header, directory at 16 and the data right after it, in item order.
std::string buildGob(const GobSpec& layout);

// The raw 128-byte Name field for a name.
std::string nameField(const std::string& name);

// The entries of a container's bytes in directory order: names up to their NUL, data as the
// directory places it (the directory must lie inside the bytes, the data too).
std::vector<GobItem> readGob(const std::string& bytes);

}  // namespace tessel::test
