// Whether the unzip library can be found where the program looks for it.
#pragma once

#include <filesystem>
#include <functional>
#include <string>

namespace tessel::window {

// The directory queries of the system; tests put their own in place.
struct SystemQueries {
    std::filesystem::path programDirectory;
    std::function<std::string()> windowsDirectory;
    std::function<std::string()> systemDirectory;

    static SystemQueries real();
};

// The Windows directory and the system directory, each ending in the separator, or empty when
// the system cannot tell.
std::string GetWindowsDir(const SystemQueries& queries);
std::string GetSystemDir(const SystemQueries& queries);

// Looks for UnzDll.dll in the program's directory, the Windows directory and the system
// directory, in that order. A directory the system cannot tell leaves the bare file name,
// looked up in the current directory.
bool CheckUnzipLibrary(const SystemQueries& queries);

}  // namespace tessel::window
