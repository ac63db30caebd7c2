// Files that reach the window from outside: dropped on it, or named on the program's command line
// ("Open with" in a file manager). Each is taken as if chosen in its open-file dialog.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "FileSelection.h"

namespace tessel::window {

struct ExternalFiles {
    // The files to take: the mod file (a ".gob" or ".goo" file, ASCII letter case ignored) before
    // the update (a folder, or a file named like an update archive or holding one), so the last
    // status text is the one the pair earns.
    std::vector<std::pair<FileKind, std::string>> taken;
    // Full paths not taken, in the order given: files that are neither, names where nothing exists,
    // and every file of a kind given more than once (which one was meant is not guessed).
    std::vector<std::string> refused;
};

ExternalFiles sortExternalFiles(const std::vector<std::string>& paths);

// The warning about the files not taken, naming each by its full path.
std::string refusalText(const std::vector<std::string>& refused);

}  // namespace tessel::window
