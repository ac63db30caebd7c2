// What the verbs of tessel-cli share: usage errors, showing names, checking files, passwords.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace tessel::cli {

// Wrong arguments: the usage is printed and the program exits with 2.
struct UsageError {};

// Entry names are ANSI bytes; a UTF-8 terminal is shown them converted, anything else gets them as stored.
std::string shownName(const std::string& name);

// Prints "File does not exist" and the path of the first missing file; false when one is missing.
bool filesExist(const std::vector<std::filesystem::path>& files);

// The first line of a password file, without its line end.
std::string readPasswordFile(const std::filesystem::path& file);

}  // namespace tessel::cli
