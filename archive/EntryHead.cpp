#include "archive/EntryHead.h"

#include <cstdint>

namespace tessel {

namespace {
constexpr std::uint32_t kLocalHeader = 0x04034b50;
constexpr std::size_t kLocalHeaderSize = 30;
// Past this the local header, its name and extra field (64 kB each at most) would reach beyond what
// a file offset holds.
constexpr std::uint64_t kLastLocalHeader = INT64_MAX - kLocalHeaderSize - 2 * 0xFFFF;

std::uint16_t u16(const std::uint8_t* p) {
    return static_cast<std::uint16_t>(p[0] | p[1] << 8);
}
std::uint32_t u32(const std::uint8_t* p) {
    return static_cast<std::uint32_t>(u16(p)) | static_cast<std::uint32_t>(u16(p + 2)) << 16;
}
}  // namespace

EntryHeads::EntryHeads(const std::filesystem::path& archive)
    : open_(file_.open(archive, platform::File::Mode::ReadShared)) {}

std::vector<std::uint8_t> EntryHeads::head(const ZipDirEntry& entry, std::size_t count) {
    if (!open_ || entry.localHeaderOffset > kLastLocalHeader)
        return {};
    std::uint8_t local[kLocalHeaderSize];
    const auto at = static_cast<std::int64_t>(entry.localHeaderOffset);
    if (file_.readAt(local, sizeof local, at) != static_cast<std::int64_t>(sizeof local) ||
        u32(local) != kLocalHeader)
        return {};
    std::vector<std::uint8_t> bytes(count);
    const std::int64_t dataAt =
        at + static_cast<std::int64_t>(kLocalHeaderSize) + u16(local + 26) + u16(local + 28);
    const std::int64_t got = file_.readAt(bytes.data(), count, dataAt);
    bytes.resize(got > 0 ? static_cast<std::size_t>(got) : 0);
    return bytes;
}

}  // namespace tessel
