// The listing of a 7z, RAR or tar update archive, read through libarchive.
#pragma once

#include <filesystem>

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
ZipListing listLibarchiveArchive(const std::filesystem::path& archive, UpdateFormat format);

// The problem of an encrypted archive of this format: what it is and what to do instead.
std::string encryptedArchiveProblem(UpdateFormat format);

}  // namespace tessel
