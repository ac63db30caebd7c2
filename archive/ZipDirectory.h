// The listing of a ZIP archive, read from its central directory.
//
// Tessel reads the central directory itself, beside libzip in the unzip module, because the
// listing rules need the whole version-made-by word (the host byte and the version byte: an NTFS
// name is OEM-coded only with version 50), which libzip does not give. The two readers meet in this
// contract, which the unzip module checks on every extraction (see unzdll/UnzDll.h):
// - index: the entry's place among the central directory's records, from 0, directory entries
//   included: the same number libzip gives the entry;
// - rawName: the name's bytes exactly as stored in its central directory record, no conversion:
//   what libzip gives for the index with ZIP_FL_ENC_RAW;
// - uncompressedSize, compressedSize: from the central directory record, or from its ZIP64 extra
//   field where the record's word is full: the sizes libzip states for the index.
// The listing leaves out entries without a file part (directories), so its positions are not the
// indices.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "archive/UpdateFormat.h"
#include "container/EntryName.h"

namespace tessel {

struct ZipDirEntry {
    EntryName fileName;   // listed name: "\" separators, OEM names converted to ANSI
    std::string rawName;  // the name's bytes as stored
    std::int64_t uncompressedSize = 0;
    std::int64_t compressedSize = 0;
    std::uint16_t versionMadeBy = 0;  // high byte: host system, low byte: version
    std::uint16_t flag = 0;
    std::uint16_t compressionMethod = 0;
    std::uint32_t crc32 = 0;
    std::uint64_t index = 0;              // place in the central directory, directory entries included
    std::uint64_t localHeaderOffset = 0;  // where its local header starts in the archive
    std::size_t archive = 0;              // in a listing of several archives: which one holds the entry

    bool encrypted() const { return (flag & 1) != 0; }
};

// An entry of an update that is not taken: a link or a special file (a device, a pipe).
struct LeftOutEntry {
    std::string name;  // as the update gives it, in UTF-8
    std::string kind;  // "link" or "special file"
};

struct ZipListing {
    enum class State {
        Missing,  // no file at that name: an empty listing
        Complete,
        Damaged  // not a ZIP archive, or damaged: entries holds what was read before the damage
    };
    State state = State::Missing;
    std::vector<ZipDirEntry> entries;
    std::string problem;                      // for Damaged: what is wrong, in words
    UpdateFormat format = UpdateFormat::Zip;  // of a single update; a merged listing: the last one's
    std::vector<LeftOutEntry> leftOut;        // entries not taken, in the update's order
};

// The problem of an archive that starts as one but whose end is missing, as a download cut short.
inline constexpr const char* kArchiveIncomplete =
    "it is damaged or incomplete (its end is missing); download it again";

// Lists the file entries of the archive in central directory order, leaving out entries whose
// name has no file part. Never throws for the archive's content.
ZipListing listZipArchive(const std::filesystem::path& archive);

// Whether a file's first bytes start as a ZIP archive does: with a local header, or with the end
// record of an empty archive.
bool startsLikeZip(const std::uint8_t* head, std::size_t size);

// Applies the listing rules to one stored name: converts OEM names (host 0 or 6, or host 11 with
// version byte 50) to ANSI and replaces "/" by "\".
EntryName listedName(const std::string& rawName, std::uint16_t versionMadeBy);

}  // namespace tessel
