// The checks every file the author's side writes goes through before anything is written.
#pragma once

#include <filesystem>
#include <string>

namespace tessel {

// Refuses an output whose temporary file would be the output itself, one that is a folder and,
// unless overwrite, one that is already there. what names the output in the messages ("update",
// "container").
void checkOutputName(const std::string& what, const std::filesystem::path& output,
                     const std::filesystem::path& temporary, bool overwrite);

}  // namespace tessel
