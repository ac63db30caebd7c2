#include "archive/UpdateFormat.h"

#include <array>
#include <cstdint>
#include <cstring>
#include <system_error>

#include "archive/ZipDirectory.h"
#include "container/EntryName.h"
#include "platform/CodePage.h"
#include "platform/File.h"

namespace tessel {

namespace {

constexpr std::size_t kTarBlock = 512;

bool startsWith(const std::uint8_t* data, std::size_t size, const char* magic, std::size_t length) {
    return size >= length && std::memcmp(data, magic, length) == 0;
}

// A tar header: "ustar" at 257 (POSIX and GNU), or, for the old format without it, a header whose
// checksum (the bytes summed with the checksum field taken as spaces) matches the octal one it
// holds.
bool isTarHeader(const std::uint8_t* block, std::size_t size) {
    if (size < kTarBlock)
        return false;
    if (std::memcmp(block + 257, "ustar", 5) == 0)
        return true;
    unsigned long stored = 0;
    bool digits = false;
    for (std::size_t i = 148; i < 156 && block[i] != 0 && block[i] != ' '; ++i) {
        if (block[i] < '0' || block[i] > '7')
            return false;
        stored = stored * 8 + (block[i] - '0');
        digits = true;
    }
    if (!digits || block[0] == 0)
        return false;
    unsigned long sum = 0;
    for (std::size_t i = 0; i < kTarBlock; ++i)
        sum += (i >= 148 && i < 156) ? ' ' : block[i];
    return sum == stored;
}

}  // namespace

UpdateFormat updateFormat(const std::filesystem::path& path) {
    std::error_code ec;
    const auto status = std::filesystem::status(path, ec);
    if (ec || !std::filesystem::exists(status))
        return UpdateFormat::Missing;
    if (std::filesystem::is_directory(status))
        return UpdateFormat::Folder;
    if (!std::filesystem::is_regular_file(status))
        return UpdateFormat::Unknown;

    platform::File in;
    if (!in.open(path, platform::File::Mode::ReadShared))
        return UpdateFormat::Missing;
    std::array<std::uint8_t, kTarBlock> head{};
    const std::int64_t got = in.readAt(head.data(), head.size(), 0);
    if (got < 0)
        return UpdateFormat::Missing;
    const std::uint8_t* data = head.data();
    const auto size = static_cast<std::size_t>(got);

    if (startsLikeZip(data, size))
        return UpdateFormat::Zip;
    if (startsWith(data, size, "7z\xBC\xAF\x27\x1C", 6))
        return UpdateFormat::SevenZip;
    if (startsWith(data, size, "Rar!\x1A\x07\x00", 7) || startsWith(data, size, "Rar!\x1A\x07\x01\x00", 8))
        return UpdateFormat::Rar;
    // Compressed: taken as a tar archive, which libarchive then finds inside or not.
    if (startsWith(data, size, "\x1F\x8B", 2) || startsWith(data, size, "BZh", 3) ||
        startsWith(data, size, "\xFD\x37\x7A\x58\x5A\x00", 6) ||
        startsWith(data, size, "\x28\xB5\x2F\xFD", 4))
        return UpdateFormat::Tar;
    if (isTarHeader(data, size))
        return UpdateFormat::Tar;
    return UpdateFormat::Unknown;
}

bool updateExists(const std::filesystem::path& path) {
    std::error_code ec;
    const auto status = std::filesystem::status(path, ec);
    return !ec && (std::filesystem::is_regular_file(status) || std::filesystem::is_directory(status));
}

bool isUpdateFormat(UpdateFormat format) {
    return format != UpdateFormat::Missing && format != UpdateFormat::Unknown;
}

bool readThroughLibarchive(UpdateFormat format) {
    return format == UpdateFormat::SevenZip || format == UpdateFormat::Rar || format == UpdateFormat::Tar;
}

std::string formatName(UpdateFormat format) {
    switch (format) {
        case UpdateFormat::Zip:
            return "ZIP archive";
        case UpdateFormat::SevenZip:
            return "7z archive";
        case UpdateFormat::Rar:
            return "RAR archive";
        case UpdateFormat::Tar:
            return "tar archive";
        case UpdateFormat::Folder:
            return "folder";
        case UpdateFormat::Missing:
        case UpdateFormat::Unknown:
            break;
    }
    return "file";
}

bool hasUpdateArchiveSuffix(const std::filesystem::path& path) {
    const std::string name = asciiLower(platform::pathText(path.filename()));
    static const char* const suffixes[] = {".zip",  ".7z",      ".rar", ".tar",    ".tgz",  ".tar.gz", ".tbz",
                                           ".tbz2", ".tar.bz2", ".txz", ".tar.xz", ".tzst", ".tar.zst"};
    for (const char* suffix : suffixes) {
        const std::size_t length = std::strlen(suffix);
        if (name.size() > length && name.compare(name.size() - length, length, suffix) == 0)
            return true;
    }
    return false;
}

}  // namespace tessel
