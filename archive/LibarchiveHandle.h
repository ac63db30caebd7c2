// An update archive opened through libarchive, with the formats and filters Tessel reads updates
// in: 7z, RAR 4 and 5, and tar, plain or compressed with gzip, bzip2, xz or Zstandard.
#pragma once

#include <filesystem>
#include <string>

struct archive;
struct archive_entry;

namespace tessel {

class LibarchiveHandle {
public:
    // Opens the archive; false (with problem() saying why) when it cannot.
    bool open(const std::filesystem::path& path);
    ~LibarchiveHandle();
    LibarchiveHandle() = default;
    LibarchiveHandle(const LibarchiveHandle&) = delete;
    LibarchiveHandle& operator=(const LibarchiveHandle&) = delete;

    enum class Next { Entry, End, Failed };
    // Moves to the next entry's header (skipping what is left of the current entry's data).
    Next next();
    archive_entry* entry() const { return entry_; }
    archive* handle() const { return archive_; }

    // libarchive's words about the last failure (empty when it has none).
    std::string problem() const;
    // True when the archive holds encrypted data or headers, as far as read.
    bool encrypted() const;
    void close();

private:
    archive* archive_ = nullptr;
    archive_entry* entry_ = nullptr;
    std::string problem_;
};

// The UTF-8 name of the entry, or empty when libarchive cannot give it in UTF-8.
std::string entryPathUtf8(archive_entry* entry);

}  // namespace tessel
