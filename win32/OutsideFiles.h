// Files that reach the window from outside: dropped on it from a file manager, or named on the
// program's command line. Full paths, UTF-8, as the window logic takes them.
#pragma once

#include <windows.h>

#include <shellapi.h>

#include <string>
#include <vector>

namespace tessel::win32 {

// The files of a drop; the drop's memory is released (DragFinish).
std::vector<std::string> droppedFiles(HDROP drop);

// The arguments after the program's name, each made a full path against the current directory.
std::vector<std::string> commandLineFiles();

}  // namespace tessel::win32
