// The listing of an update in any format Tessel reads: a ZIP archive from its central directory,
// 7z, RAR and tar archives through libarchive, a folder from the file system.
#pragma once

#include <filesystem>

#include "archive/ZipDirectory.h"

namespace tessel {

// Tells the format by the content and lists the update as its reader does (see listZipArchive,
// listLibarchiveArchive, listFolderUpdate). Never throws for the update's content.
ZipListing listUpdate(const std::filesystem::path& update);

}  // namespace tessel
