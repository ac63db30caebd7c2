// An update given as a folder: every file under it, named by its path inside the folder with "\"
// between folders, as packing a folder names them.
#pragma once

#include <filesystem>

#include "archive/Unzipper.h"
#include "archive/ZipDirectory.h"

namespace tessel {

// Lists the files under the folder, sorted by their entry names' bytes; index is the place in
// that order and rawName the path inside the folder in UTF-8 with "/" between folders. Links and
// special files are left out and named in leftOut. Never throws: a folder that cannot be read or a
// name the container cannot hold gives State::Damaged with the problem in words.
ZipListing listFolderUpdate(const std::filesystem::path& folder);

// Hands out the files of such a listing.
class FolderUnzipper : public Unzipper {
public:
    void open(const std::filesystem::path& folder) override;
    UnzipResult extract(const ZipDirEntry& entry, const char* password, const ChunkWriter& write) override;
    void close() override {}

private:
    std::filesystem::path folder_;
};

}  // namespace tessel
