// The listing of a 7z, RAR or tar update archive, read through libarchive.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>

#include "archive/UpdateFormat.h"
#include "archive/ZipDirectory.h"

namespace tessel {

// Lists the files of the archive in the archive's own order, as listZipArchive lists a ZIP
// archive's: index is the entry's place among all of the archive's entries (folders included),
// rawName its name in UTF-8 as libarchive gives it, fileName the name the container gets.
// Folders are left out; links and special files too, named in leftOut. Reads the headers only:
// a solid archive's data is not decoded. Never throws for the archive's content: an encrypted or
// multi-volume archive, a name the container cannot hold, or damage give State::Damaged with the
// problem in words.
// solidRar5Headers false: libarchive lists a solid RAR 5 archive too (see listSolidRar5Headers).
ZipListing listLibarchiveArchive(const std::filesystem::path& archive, UpdateFormat format,
                                 bool solidRar5Headers = true);

// One header of an archive as its reader found it, before the listing rules.
struct ListedHeader {
    enum Kind { File, Folder, Link, Special };
    std::string path;   // UTF-8, "/" between folders; empty when it cannot be had in UTF-8
    std::string shown;  // the name to show when path is empty
    Kind kind = File;
    bool sizeKnown = true;
    std::int64_t size = 0;
    std::uint64_t index = 0;  // its place among the archive's entries, folders included
};

// Applies the listing rules to one header: folders are left out, links and special files go to
// leftOut, a file is listed under its container name. False, with the listing made Damaged, when
// the file cannot be taken (its name or size).
bool addListedHeader(ZipListing& listing, const ListedHeader& header);

// The problem of an encrypted archive of this format: what it is and what to do instead.
std::string encryptedArchiveProblem(UpdateFormat format);

}  // namespace tessel
