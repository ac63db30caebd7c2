// An update file and a mod file given the wrong way round, told by what they start with.
#pragma once

#include <filesystem>
#include <string>

namespace tessel {

// What the two files' first bytes say when the update starts like a mod container or the mod file
// like an update archive (ZIP, 7z, RAR or tar; and neither starts like what it should be), in one sentence naming both
// files; empty otherwise, also when a file cannot be read. The caller asks its own question after it.
std::string swappedFilesFinding(const std::filesystem::path& updateFile,
                                const std::filesystem::path& modFile);

}  // namespace tessel
