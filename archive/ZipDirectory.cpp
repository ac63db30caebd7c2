#include "archive/ZipDirectory.h"

#include <algorithm>
#include <cstring>

#include "platform/CodePage.h"
#include "platform/File.h"

namespace tessel {

namespace {

constexpr std::uint32_t kLocalHeader = 0x04034B50;
constexpr std::uint32_t kCentralHeader = 0x02014B50;
constexpr std::uint32_t kEndOfDirectory = 0x06054B50;
constexpr std::uint32_t kZip64EndOfDirectory = 0x06064B50;
constexpr std::uint32_t kZip64Locator = 0x07064B50;
constexpr std::size_t kEndSize = 22;
constexpr std::size_t kCentralSize = 46;
constexpr std::size_t kMaxComment = 0xFFFF;

std::uint16_t u16(const std::uint8_t* p) {
    return static_cast<std::uint16_t>(p[0] | p[1] << 8);
}
std::uint32_t u32(const std::uint8_t* p) {
    return static_cast<std::uint32_t>(p[0]) | static_cast<std::uint32_t>(p[1]) << 8 |
           static_cast<std::uint32_t>(p[2]) << 16 | static_cast<std::uint32_t>(p[3]) << 24;
}
std::uint64_t u64(const std::uint8_t* p) {
    return u32(p) | static_cast<std::uint64_t>(u32(p + 4)) << 32;
}

struct DirectoryPlace {
    std::uint64_t offset = 0;
    std::uint64_t size = 0;
    std::uint64_t count = 0;
    std::uint64_t end = 0;  // where the directory must end at the latest
};

class Reader {
public:
    explicit Reader(const std::filesystem::path& path) : path_(path) {}

    ZipListing run() {
        ZipListing listing;
        if (!file_.open(path_, platform::File::Mode::ReadShared)) {
            if (file_.error() == std::errc::no_such_file_or_directory)
                return listing;
            return damaged(listing, "it cannot be read: " + platform::describe(file_.error()));
        }
        size_ = file_.size();
        if (size_ < 0)
            return damaged(listing, "it cannot be read: " + platform::describe(file_.error()));
        listing.state = ZipListing::State::Complete;

        DirectoryPlace place;
        if (std::string why = locateDirectory(place); !why.empty())
            return damaged(listing, why);

        std::vector<std::uint8_t> directory(static_cast<std::size_t>(place.size));
        if (!readExactly(directory.data(), directory.size(), static_cast<std::int64_t>(place.offset))) {
            return damaged(listing, "its central directory cannot be read");
        }
        std::size_t pos = 0;
        for (std::uint64_t index = 0; index < place.count; ++index) {
            ZipDirEntry entry;
            if (!parseEntry(directory, pos, entry)) {
                return damaged(listing, "its central directory is damaged at entry " +
                                            std::to_string(index + 1) + " of " + std::to_string(place.count));
            }
            entry.index = index;
            if (!entry.fileName.empty() && entry.fileName.bytes().back() != '\\')
                listing.entries.push_back(std::move(entry));
        }
        return listing;
    }

private:
    ZipListing& damaged(ZipListing& listing, const std::string& why) {
        listing.state = ZipListing::State::Damaged;
        listing.problem = why;
        return listing;
    }

    bool readExactly(void* data, std::size_t size, std::int64_t offset) {
        return file_.readAt(data, size, offset) == static_cast<std::int64_t>(size);
    }

    // Without an end-of-central-directory record: an archive that starts as one (with a local
    // header) has lost its end, as a download cut short does; anything else is no archive at all.
    std::string noDirectoryEnd() {
        std::uint8_t head[4];
        if (readExactly(head, sizeof head, 0) && u32(head) == kLocalHeader)
            return kArchiveIncomplete;
        return "it is not a ZIP archive";
    }

    // Finds the end-of-central-directory record and, through it, the central directory.
    // Returns what is wrong, or an empty text.
    std::string locateDirectory(DirectoryPlace& place) {
        const std::int64_t tailSize = std::min<std::int64_t>(size_, kEndSize + kMaxComment);
        if (tailSize < static_cast<std::int64_t>(kEndSize))
            return noDirectoryEnd();
        std::vector<std::uint8_t> tail(static_cast<std::size_t>(tailSize));
        const std::int64_t tailStart = size_ - tailSize;
        if (!readExactly(tail.data(), tail.size(), tailStart))
            return "it cannot be read";

        // The record whose comment ends exactly at the end of the file; failing that, the last
        // one whose comment fits inside the file.
        std::int64_t found = -1;
        for (std::int64_t i = tailSize - static_cast<std::int64_t>(kEndSize); i >= 0; --i) {
            const std::uint8_t* p = tail.data() + i;
            if (u32(p) != kEndOfDirectory)
                continue;
            const std::int64_t end = i + static_cast<std::int64_t>(kEndSize) + u16(p + 20);
            if (end == tailSize) {
                found = i;
                break;
            }
            if (end < tailSize && found < 0)
                found = i;
        }
        if (found < 0)
            return noDirectoryEnd();

        const std::uint8_t* end = tail.data() + found;
        const std::uint64_t endPos = static_cast<std::uint64_t>(tailStart + found);
        place.count = u16(end + 10);
        place.size = u32(end + 12);
        place.offset = u32(end + 16);
        place.end = endPos;
        const bool zip64 = place.count == 0xFFFF || place.size == 0xFFFFFFFF || place.offset == 0xFFFFFFFF;
        if (zip64 && endPos >= 20) {
            std::uint8_t locator[20];
            if (readExactly(locator, sizeof locator, static_cast<std::int64_t>(endPos - 20)) &&
                u32(locator) == kZip64Locator) {
                const std::uint64_t recordPos = u64(locator + 8);
                std::uint8_t record[56];
                if (recordPos > endPos - 20 ||
                    !readExactly(record, sizeof record, static_cast<std::int64_t>(recordPos)) ||
                    u32(record) != kZip64EndOfDirectory) {
                    return "its ZIP64 directory record is damaged";
                }
                place.count = u64(record + 32);
                place.size = u64(record + 40);
                place.offset = u64(record + 48);
                place.end = recordPos;
            }
        } else if (u16(end + 4) != 0 || u16(end + 6) != 0) {
            return "it is one part of an archive split over several files";
        }
        if (place.offset > place.end || place.size > place.end - place.offset) {
            return "its central directory lies outside the file";
        }
        if (place.count > place.size / kCentralSize)
            return "its central directory is damaged";
        return {};
    }

    bool parseEntry(const std::vector<std::uint8_t>& dir, std::size_t& pos, ZipDirEntry& entry) {
        if (dir.size() - pos < kCentralSize)
            return false;
        const std::uint8_t* p = dir.data() + pos;
        if (u32(p) != kCentralHeader)
            return false;
        const std::size_t nameLength = u16(p + 28), extraLength = u16(p + 30), commentLength = u16(p + 32);
        const std::size_t total = kCentralSize + nameLength + extraLength + commentLength;
        if (dir.size() - pos < total)
            return false;

        entry.versionMadeBy = u16(p + 4);
        entry.flag = u16(p + 8);
        entry.compressionMethod = u16(p + 10);
        entry.crc32 = u32(p + 16);
        std::uint64_t compressed = u32(p + 20);
        std::uint64_t uncompressed = u32(p + 24);
        std::uint64_t localHeader = u32(p + 42);
        entry.rawName.assign(reinterpret_cast<const char*>(p + kCentralSize), nameLength);

        // ZIP64: the real sizes and the local header's offset stand in the extra field, in this
        // order, for each word that is full.
        const std::uint8_t* extra = p + kCentralSize + nameLength;
        for (std::size_t at = 0; at + 4 <= extraLength;) {
            const std::uint16_t id = u16(extra + at), length = u16(extra + at + 2);
            if (at + 4 + length > extraLength)
                break;
            if (id == 0x0001) {
                std::size_t field = at + 4;
                const std::size_t fieldEnd = at + 4 + length;
                if (uncompressed == 0xFFFFFFFF && field + 8 <= fieldEnd) {
                    uncompressed = u64(extra + field);
                    field += 8;
                }
                if (compressed == 0xFFFFFFFF && field + 8 <= fieldEnd) {
                    compressed = u64(extra + field);
                    field += 8;
                }
                if (localHeader == 0xFFFFFFFF && field + 8 <= fieldEnd)
                    localHeader = u64(extra + field);
                break;
            }
            at += 4 + length;
        }
        // Sizes beyond what a signed 64-bit number holds are no real sizes.
        if (uncompressed > static_cast<std::uint64_t>(INT64_MAX) ||
            compressed > static_cast<std::uint64_t>(INT64_MAX)) {
            return false;
        }
        entry.uncompressedSize = static_cast<std::int64_t>(uncompressed);
        entry.compressedSize = static_cast<std::int64_t>(compressed);
        entry.localHeaderOffset = localHeader;
        entry.fileName = listedName(entry.rawName, entry.versionMadeBy);
        pos += total;
        return true;
    }

    std::filesystem::path path_;
    platform::File file_;
    std::int64_t size_ = 0;
};

}  // namespace

EntryName listedName(const std::string& rawName, std::uint16_t versionMadeBy) {
    const unsigned host = versionMadeBy >> 8;
    const unsigned version = versionMadeBy & 0xFF;
    const bool oem = host == 0 || host == 6 || (host == 11 && version == 50);
    std::string name = oem ? platform::oemToAnsi(rawName) : rawName;
    std::replace(name.begin(), name.end(), '/', '\\');
    return EntryName(std::move(name));
}

bool startsLikeZip(const std::uint8_t* head, std::size_t size) {
    return size >= 4 && (u32(head) == kLocalHeader || u32(head) == kEndOfDirectory);
}

ZipListing listZipArchive(const std::filesystem::path& archive) {
    return Reader(archive).run();
}

}  // namespace tessel
