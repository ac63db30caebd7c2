// What an update is, told by its content: a ZIP archive, one of the other archive formats read
// through libarchive, or a folder.
#pragma once

#include <filesystem>
#include <string>

namespace tessel {

enum class UpdateFormat {
    Missing,  // nothing at that name, or it cannot be read
    Zip,
    SevenZip,  // 7z
    Rar,       // RAR 4 or RAR 5
    Tar,       // plain, or compressed with gzip, bzip2, xz or Zstandard
    Folder,    // every file under it
    Unknown    // a file that is none of these
};

// Looks at the first bytes of the file (a folder is Folder); never throws.
UpdateFormat updateFormat(const std::filesystem::path& path);

// True when there is a file or a folder at that name: something to take as an update.
bool updateExists(const std::filesystem::path& path);

// True for every format Tessel reads an update from (not Missing, not Unknown).
bool isUpdateFormat(UpdateFormat format);

// True for the archives read through libarchive, each one stream: 7z, RAR and tar.
bool readThroughLibarchive(UpdateFormat format);

// The format in a user's words: "ZIP archive", "7z archive", "RAR archive", "tar archive", "folder".
std::string formatName(UpdateFormat format);

// True when the file name ends as an update archive's usually does: .zip, .7z, .rar, .tar, .tgz,
// .tar.gz, .tbz, .tbz2, .tar.bz2, .txz, .tar.xz, .tzst, .tar.zst (letter case ignored).
bool hasUpdateArchiveSuffix(const std::filesystem::path& path);

}  // namespace tessel
