#include "archive/Rar5Listing.h"

#include <zlib.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "archive/ArchiveListing.h"
#include "platform/File.h"

namespace tessel {

namespace {

constexpr std::uint8_t kSignature[8] = {'R', 'a', 'r', '!', 0x1A, 0x07, 0x01, 0x00};
constexpr std::uint64_t kLargestHeader = 2 * 1024 * 1024;  // as RAR 5 readers allow

enum : std::uint64_t { kMain = 1, kFile = 2, kService = 3, kCrypt = 4, kEnd = 5 };
enum : std::uint64_t { kHasExtra = 0x01, kHasData = 0x02, kSkipIfUnknown = 0x04, kSplit = 0x08 | 0x10 };
enum : std::uint64_t { kVolume = 0x01, kSolid = 0x04 };                          // archive flags
enum : std::uint64_t { kDirectory = 0x01, kTime = 0x02, kCrc = 0x04, kUnknownSize = 0x08 };  // file flags
enum : std::uint64_t { kRecordEncryption = 0x01, kRecordRedirection = 0x05 };   // file extra records
enum : std::uint64_t { kHostWindows = 0, kHostUnix = 1 };

// Reads the fields of one header's bytes; any read past its end makes it bad.
class Fields {
public:
    Fields(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}
    bool vint(std::uint64_t& value) {
        value = 0;
        for (int shift = 0; shift < 64; shift += 7) {
            if (at_ >= size_)
                return false;
            const std::uint8_t byte = data_[at_++];
            value |= static_cast<std::uint64_t>(byte & 0x7F) << shift;
            if (!(byte & 0x80))
                return true;
        }
        return false;
    }
    bool skip(std::uint64_t count) {
        if (count > size_ - at_)
            return false;
        at_ += static_cast<std::size_t>(count);
        return true;
    }
    bool text(std::uint64_t count, std::string& out) {
        if (count > size_ - at_)
            return false;
        out.assign(reinterpret_cast<const char*>(data_ + at_), static_cast<std::size_t>(count));
        at_ += static_cast<std::size_t>(count);
        return true;
    }
    std::size_t at() const { return at_; }

private:
    const std::uint8_t* data_;
    std::size_t size_;
    std::size_t at_ = 0;
};

struct FileHeader {
    ListedHeader listed;
    bool encrypted = false;
};

// The fields of a file header after its type and flags; extraSize bytes of extra area end it.
bool readFileHeader(Fields& fields, std::uint64_t extraSize, std::size_t headerSize, FileHeader& out) {
    std::uint64_t flags = 0, size = 0, attributes = 0, compression = 0, host = 0, nameSize = 0;
    if (!fields.vint(flags) || !fields.vint(size) || !fields.vint(attributes))
        return false;
    if ((flags & kTime) && !fields.skip(4))
        return false;
    if ((flags & kCrc) && !fields.skip(4))
        return false;
    if (!fields.vint(compression) || !fields.vint(host) || !fields.vint(nameSize) || nameSize == 0 ||
        !fields.text(nameSize, out.listed.path))
        return false;
    if (host != kHostWindows && host != kHostUnix)
        return false;
    // The extra area: records of size, type, data.
    if (extraSize > headerSize - fields.at() || fields.at() + extraSize != headerSize)
        return false;
    bool redirected = false;
    while (fields.at() < headerSize) {
        std::uint64_t recordSize = 0, type = 0;
        const std::size_t start = fields.at();
        if (!fields.vint(recordSize) || recordSize == 0 || recordSize > headerSize - fields.at())
            return false;
        const std::size_t end = fields.at() + static_cast<std::size_t>(recordSize);
        if (!fields.vint(type) || fields.at() > end)
            return false;
        if (type == kRecordEncryption)
            out.encrypted = true;
        if (type == kRecordRedirection)
            redirected = true;
        if (!fields.skip(end - fields.at()) || fields.at() <= start)
            return false;
    }
    ListedHeader& listed = out.listed;
    listed.shown = listed.path;
    listed.sizeKnown = !(flags & kUnknownSize);
    listed.size = static_cast<std::int64_t>(size);
    if (size > static_cast<std::uint64_t>(INT64_MAX))
        return false;
    const std::uint64_t type = attributes & 0xF000;
    if ((flags & kDirectory) || (host == kHostWindows && (attributes & 0x10)))
        listed.kind = ListedHeader::Folder;
    else if (redirected || (host == kHostUnix && type == 0xA000))
        listed.kind = ListedHeader::Link;
    else if (host == kHostUnix && type != 0x8000)
        listed.kind = type == 0x4000 ? ListedHeader::Folder : ListedHeader::Special;
    return true;
}

}  // namespace

std::optional<ZipListing> listSolidRar5Headers(const std::filesystem::path& archive) {
    platform::File in;
    if (!in.open(archive, platform::File::Mode::ReadShared))
        return std::nullopt;
    const std::int64_t fileSize = in.size();
    std::uint8_t signature[sizeof kSignature];
    if (fileSize < 0 || in.readAt(signature, sizeof signature, 0) != static_cast<std::int64_t>(sizeof signature) ||
        !std::equal(signature, signature + sizeof signature, kSignature))
        return std::nullopt;

    ZipListing listing;
    listing.state = ZipListing::State::Complete;
    listing.format = UpdateFormat::Rar;
    bool solid = false, sawMain = false;
    std::uint64_t index = 0;
    std::vector<std::uint8_t> header;
    for (std::int64_t at = sizeof kSignature;;) {
        // CRC32, then the header size (at most 3 bytes for 2 MB), then that many bytes.
        std::uint8_t start[4 + 4] = {};
        const std::int64_t got = in.readAt(start, sizeof start, at);
        if (got < 5)
            return std::nullopt;  // the end without an end block
        Fields sizeField(start + 4, static_cast<std::size_t>(got) - 4);
        std::uint64_t headerSize = 0;
        if (!sizeField.vint(headerSize) || headerSize == 0 || headerSize > kLargestHeader)
            return std::nullopt;
        const std::size_t sizeLength = sizeField.at();
        const std::int64_t headerStart = at + 4 + static_cast<std::int64_t>(sizeLength);
        if (static_cast<std::uint64_t>(fileSize - headerStart) < headerSize)
            return std::nullopt;
        // The CRC covers the size field and the header.
        header.resize(sizeLength + static_cast<std::size_t>(headerSize));
        if (in.readAt(header.data(), header.size(), at + 4) != static_cast<std::int64_t>(header.size()))
            return std::nullopt;
        const std::uint32_t crc = static_cast<std::uint32_t>(start[0]) | static_cast<std::uint32_t>(start[1]) << 8 |
                                  static_cast<std::uint32_t>(start[2]) << 16 |
                                  static_cast<std::uint32_t>(start[3]) << 24;
        if (crc32(0, header.data(), static_cast<uInt>(header.size())) != crc)
            return std::nullopt;

        Fields fields(header.data() + sizeLength, static_cast<std::size_t>(headerSize));
        std::uint64_t type = 0, flags = 0, extraSize = 0, dataSize = 0;
        if (!fields.vint(type) || !fields.vint(flags))
            return std::nullopt;
        if ((flags & kHasExtra) && !fields.vint(extraSize))
            return std::nullopt;
        if ((flags & kHasData) && !fields.vint(dataSize))
            return std::nullopt;
        if (flags & kSplit)
            return std::nullopt;

        if (type == kMain) {
            std::uint64_t archiveFlags = 0;
            if (sawMain || !fields.vint(archiveFlags) || (archiveFlags & kVolume))
                return std::nullopt;
            sawMain = true;
            solid = (archiveFlags & kSolid) != 0;
            if (!solid)
                return std::nullopt;  // libarchive skips what it does not unpack: its listing is cheap
        } else if (type == kFile) {
            FileHeader file;
            if (!sawMain || !readFileHeader(fields, extraSize, static_cast<std::size_t>(headerSize), file) ||
                file.encrypted)
                return std::nullopt;
            file.listed.index = index++;
            if (!addListedHeader(listing, file.listed))
                return listing;
        } else if (type == kEnd) {
            return sawMain ? std::optional<ZipListing>(std::move(listing)) : std::nullopt;
        } else if (type == kCrypt) {
            return std::nullopt;
        } else if (type != kService && !(flags & kSkipIfUnknown)) {
            return std::nullopt;
        }
        const std::int64_t next = headerStart + static_cast<std::int64_t>(headerSize);
        if (dataSize > static_cast<std::uint64_t>(fileSize - next))
            return std::nullopt;
        at = next + static_cast<std::int64_t>(dataSize);
    }
}

}  // namespace tessel
