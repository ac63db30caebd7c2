// What the verbs of tessel-cli share: usage errors, showing names, checking files, passwords.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "update/UpdateMerge.h"

namespace tessel::cli {

// Wrong arguments: the program says what was wrong in one line ("tessel-cli: <problem>"), points
// to --help and exits with 2.
struct UsageError {
    std::string problem;  // empty: "wrong arguments" for the verb
};

// The usage errors the verbs share.
UsageError unknownOption(const std::string& option);
UsageError missingValue(const std::string& option, const std::string& what);   // "--password-file", "a FILE"
UsageError missingArgument(const std::string& verb, const std::string& what);  // "list", "a CONTAINER"
UsageError extraArgument(const std::string& verb, const std::string& argument);
// The one CONTAINER that list, restore and check take.
std::string onlyContainer(const std::string& verb, const std::vector<std::string>& args);

// What apply and plan take: [--no-backup] [--password-file FILE] UPDATE... CONTAINER, the updates
// in the order they apply. --no-backup only where takesNoBackup (apply). Throws UsageError for
// wrong arguments, and Error, asking whether the arguments were swapped, when the update looks
// like a mod container or the container like a ZIP archive (see swappedFilesFinding).
struct UpdateArguments {
    UpdateRequest request;
    std::optional<std::string> password;  // of --password-file
};
UpdateArguments updateArguments(const std::string& verb, const std::vector<std::string>& args,
                                bool takesNoBackup);

// Entry names are ANSI bytes; a UTF-8 terminal is shown them converted, anything else gets them as stored.
std::string shownName(const EntryName& name);

// One line of what an update does to the container, as plan shows it: ACTION, LENGTH, NAME.
void printPlanned(PlanAction action, std::int64_t length, const EntryName& name);

// The error of a folder given where a container belongs.
std::string folderIsNoContainer(const std::filesystem::path& path);

// Prints "File does not exist" and the path of the first missing file, or that a folder is no
// container; false when one is missing or a folder.
bool filesExist(const std::vector<std::filesystem::path>& files);

// The first line of a password file, without its line end.
std::string readPasswordFile(const std::filesystem::path& file);

}  // namespace tessel::cli
