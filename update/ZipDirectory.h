// The listing of a ZIP archive, read from its central directory.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace tessel {

struct ZipDirEntry {
    std::string FileName;  // listed name: "\" separators, OEM names converted to ANSI
    std::string RawName;   // the name's bytes as stored
    std::int64_t UncompressedSize = 0;
    std::int64_t CompressedSize = 0;
    std::uint16_t VersionMadeBy = 0;  // high byte: host system, low byte: version
    std::uint16_t Flag = 0;
    std::uint16_t CompressionMethod = 0;
    std::uint32_t CRC32 = 0;
    std::uint64_t Index = 0;  // place in the central directory, directory entries included
    std::size_t Archive = 0;  // in a listing of several archives: which one holds the entry

    bool encrypted() const { return (Flag & 1) != 0; }
};

struct ZipListing {
    enum class State {
        Missing,  // no file at that name: an empty listing
        Complete,
        Damaged  // not a ZIP archive, or damaged: entries holds what was read before the damage
    };
    State state = State::Missing;
    std::vector<ZipDirEntry> entries;
    std::string problem;  // for Damaged: what is wrong, in words
};

// Lists the file entries of the archive in central directory order, leaving out entries whose
// name has no file part. Never throws for the archive's content.
ZipListing listZipArchive(const std::filesystem::path& archive);

// Applies the listing rules to one stored name: converts OEM names (host 0 or 6, or host 11 with
// version byte 50) to ANSI and replaces "/" by "\".
std::string listedName(const std::string& rawName, std::uint16_t versionMadeBy);

}  // namespace tessel
