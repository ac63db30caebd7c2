// A gzip file unpacked through zlib for libarchive, which then reads the tar archive inside.
// libarchive's own gzip filter does not check the CRC-32 and length at the end of each member, so
// damage that still inflates (a changed byte in a stored block) would pass; zlib checks both.
#pragma once

#include <cstddef>
#include <filesystem>
#include <memory>
#include <string>

struct archive;

namespace tessel {

// Whether the file starts as gzip data does.
bool startsLikeGzip(const std::filesystem::path& file);

// Opens the file and hands it to the archive as its input, inflated; false when it cannot be
// opened (problem says why). The archive owns the source from then on.
bool openGzipSource(archive* a, const std::filesystem::path& file, std::string& problem);

}  // namespace tessel
