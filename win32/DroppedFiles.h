// Files dropped on the window from a file manager.
#pragma once

#include <windows.h>

#include <shellapi.h>

#include <string>
#include <vector>

namespace tessel::win32 {

// The files of a drop as full paths (UTF-8); the drop's memory is released (DragFinish).
std::vector<std::string> droppedFiles(HDROP drop);

}  // namespace tessel::win32
