// Where the program and the system keep their files.
#pragma once

#include <filesystem>
#include <string>

namespace tessel::platform {

// The directory of the running executable.
std::filesystem::path programDirectory();

// The Windows directory, ending in the separator, or empty when the query fails.
// Elsewhere: the installation's module directory (<prefix>/lib/tessel/).
std::string windowsDirectory();

// The Windows system directory, ending in the separator, or empty when the query fails.
// Elsewhere: the system library directory (/usr/lib/).
std::string systemDirectory();

// Converts between the program's native path and the 8-bit text used in messages (UTF-8).
std::string pathText(const std::filesystem::path& path);
std::filesystem::path pathFromText(const std::string& text);

}  // namespace tessel::platform
