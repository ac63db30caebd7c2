#include "archive/ArchiveListing.h"

#include <archive.h>
#include <archive_entry.h>

#include <cctype>
#include <cstdint>
#include <optional>

#include "archive/LibarchiveHandle.h"
#include "archive/Rar5Listing.h"
#include "archive/UpdateEntryName.h"
#include "platform/CodePage.h"
#include "platform/File.h"

namespace tessel {

namespace {

ZipListing& damaged(ZipListing& listing, const std::string& why) {
    listing.state = ZipListing::State::Damaged;
    listing.problem = why;
    return listing;
}

// Whether the RAR archive's main header marks it as one volume of a set. RAR 4: the main header
// (type 0x73) follows the 7-byte marker, its flags' bit 0 is the volume flag. RAR 5: after the
// 8-byte marker, the main header is CRC32, size, type 1, flags (with bit 0 for an extra area),
// then the archive flags, bit 0 the volume flag; all but the CRC are variable-length integers.
bool isRarVolume(const std::filesystem::path& path) {
    platform::File in;
    std::uint8_t head[64] = {};
    if (!in.open(path, platform::File::Mode::ReadShared))
        return false;
    const std::int64_t got = in.readAt(head, sizeof head, 0);
    if (got < 16)
        return false;
    if (head[6] == 0x00)  // RAR 4
        return head[9] == 0x73 && (head[10] & 0x01) != 0;
    std::size_t at = 8 + 4;  // RAR 5: marker, header CRC
    auto vint = [&](std::uint64_t& value) {
        value = 0;
        for (int shift = 0; at < static_cast<std::size_t>(got) && shift < 64; shift += 7) {
            const std::uint8_t byte = head[at++];
            value |= static_cast<std::uint64_t>(byte & 0x7F) << shift;
            if (!(byte & 0x80))
                return true;
        }
        return false;
    };
    std::uint64_t size = 0, type = 0, flags = 0, extra = 0, archiveFlags = 0;
    if (!vint(size) || !vint(type) || type != 1 || !vint(flags))
        return false;
    if ((flags & 0x01) && !vint(extra))
        return false;
    if ((flags & 0x02) && !vint(extra))  // a data area, which a main header does not have
        return false;
    return vint(archiveFlags) && (archiveFlags & 0x01) != 0;
}

// A name that ends in ".001" (or another three digits): the first part of a split archive.
bool looksLikeSplitPart(const std::filesystem::path& path) {
    const std::string name = platform::pathText(path.filename());
    if (name.size() < 5 || name[name.size() - 4] != '.')
        return false;
    for (std::size_t i = name.size() - 3; i < name.size(); ++i) {
        if (!std::isdigit(static_cast<unsigned char>(name[i])))
            return false;
    }
    return true;
}

std::string multiVolumeProblem(UpdateFormat format) {
    return "it is one part of a multi-volume " + formatName(format) +
           ", which Tessel does not read. Unpack the whole set with an archiver such as 7-Zip and give "
           "Tessel the folder";
}

std::string damagedProblem(const std::string& words) {
    return "it is damaged or incomplete" + (words.empty() ? "" : " (" + words + ")") + "; download it again";
}

}  // namespace

bool addListedHeader(ZipListing& listing, const ListedHeader& header) {
    switch (header.kind) {
        case ListedHeader::Folder:
            return true;
        case ListedHeader::Link:
        case ListedHeader::Special:
            listing.leftOut.push_back({header.shown, header.kind == ListedHeader::Link ? "link" : "special file"});
            return true;
        case ListedHeader::File:
            break;
    }
    if (header.path.empty()) {
        damaged(listing, "the name of its file \"" + header.shown +
                             "\" cannot be read as text; ask for the update as a ZIP archive");
        return false;
    }
    const UpdateEntryName name = updateEntryName(header.path);
    if (!name.refusal.empty()) {
        damaged(listing, "the name of its file \"" + header.path + "\" cannot be used: " + name.refusal);
        return false;
    }
    if (name.name.empty() || name.name.bytes().back() == '\\')
        return true;  // a folder after all
    if (!header.sizeKnown) {
        damaged(listing, "the size of its file \"" + header.path + "\" is not recorded");
        return false;
    }
    ZipDirEntry entry;
    entry.fileName = name.name;
    entry.rawName = header.path;
    entry.uncompressedSize = header.size;
    entry.index = header.index;
    listing.entries.push_back(std::move(entry));
    return true;
}

std::string encryptedArchiveProblem(UpdateFormat format) {
    return "it is an encrypted " + formatName(format) +
           ", which Tessel cannot read. Ask the mod's author for the update as a ZIP archive, or unpack it "
           "with an archiver such as 7-Zip and give Tessel the folder";
}

ZipListing listLibarchiveArchive(const std::filesystem::path& archive, UpdateFormat format,
                                 bool solidRar5Headers) {
    ZipListing listing;
    listing.state = ZipListing::State::Complete;
    listing.format = format;
    if (format == UpdateFormat::Rar && isRarVolume(archive))
        return damaged(listing, multiVolumeProblem(format));

    // libarchive lists a solid RAR 5 archive by decoding it (to skip a file it unpacks it): its
    // headers are read here instead, and libarchive unpacks it once.
    if (format == UpdateFormat::Rar && solidRar5Headers) {
        if (std::optional<ZipListing> headers = listSolidRar5Headers(archive))
            return *headers;
    }

    LibarchiveHandle reader;
    if (!reader.open(archive)) {
        if (format == UpdateFormat::SevenZip && looksLikeSplitPart(archive))
            return damaged(listing, multiVolumeProblem(format));
        return damaged(listing, reader.encrypted() ? encryptedArchiveProblem(format)
                                                   : damagedProblem(reader.problem()));
    }
    for (std::uint64_t index = 0;; ++index) {
        const LibarchiveHandle::Next next = reader.next();
        if (next == LibarchiveHandle::Next::End)
            break;
        if (next == LibarchiveHandle::Next::Failed) {
            if (reader.encrypted())
                return damaged(listing, encryptedArchiveProblem(format));
            if (format == UpdateFormat::SevenZip && looksLikeSplitPart(archive))
                return damaged(listing, multiVolumeProblem(format));
            return damaged(listing, damagedProblem(reader.problem()));
        }
        archive_entry* header = reader.entry();
        if (archive_entry_is_encrypted(header))
            return damaged(listing, encryptedArchiveProblem(format));

        ListedHeader listed;
        listed.path = entryPathUtf8(header);
        const char* rawPath = archive_entry_pathname(header);
        listed.shown = !listed.path.empty() ? listed.path : rawPath ? rawPath : "";
        const auto type = archive_entry_filetype(header);
        const bool link = type == AE_IFLNK || archive_entry_hardlink(header) || archive_entry_symlink(header);
        listed.kind = type == AE_IFDIR ? ListedHeader::Folder
                      : link           ? ListedHeader::Link
                      : type != AE_IFREG ? ListedHeader::Special
                                         : ListedHeader::File;
        listed.sizeKnown = archive_entry_size_is_set(header) && archive_entry_size(header) >= 0;
        listed.size = archive_entry_size(header);
        listed.index = index;
        if (!addListedHeader(listing, listed))
            return listing;
    }
    return listing;
}

}  // namespace tessel
