// The rules for names: entry names compared as the update compares them, and the files the update
// writes beside the container.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

#include "ZipDirectory.h"

namespace tessel {

// Lower-cases "A"-"Z" only; every other byte stays as it is.
std::string asciiLower(std::string_view text);

// The file name with its extension (from the last "." of the file name) replaced, or the
// extension appended when there is none.
std::filesystem::path changeFileExt(const std::filesystem::path& fileName, std::string_view extension);
std::filesystem::path temporaryFileName(const std::filesystem::path& modFileName);  // ".tmp"
std::filesystem::path backupFileName(const std::filesystem::path& modFileName);     // ".~go"

// The names of an update listing, for finding whether a container entry is replaced.
class UpdateNames {
public:
    explicit UpdateNames(const std::vector<ZipDirEntry>& listing);
    // True when some entry of the listing has this name, compared after ASCII lower-casing.
    bool IsInUpdate(std::string_view name) const;

private:
    std::unordered_set<std::string> lowered_;
};

}  // namespace tessel
