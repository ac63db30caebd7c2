#include "CliSupport.h"

#include <fstream>
#include <iostream>

#include "platform/CodePage.h"
#include "platform/Error.h"
#include "platform/FileSystem.h"
#include "platform/Terminal.h"
#include "update/SwappedFiles.h"

namespace tessel::cli {

UsageError unknownOption(const std::string& option) {
    return {"unknown option '" + option + "'"};
}

UsageError missingValue(const std::string& option, const std::string& what) {
    return {"option '" + option + "' needs " + what};
}

UsageError missingArgument(const std::string& verb, const std::string& what) {
    return {verb + " needs " + what};
}

UsageError extraArgument(const std::string& verb, const std::string& argument) {
    return {"extra argument '" + argument + "' for " + verb};
}

std::string onlyContainer(const std::string& verb, const std::vector<std::string>& args) {
    for (const std::string& arg : args) {
        if (arg.size() > 1 && arg.starts_with("-"))
            throw unknownOption(arg);
    }
    if (args.empty())
        throw missingArgument(verb, "a CONTAINER");
    if (args.size() > 1)
        throw extraArgument(verb, args[1]);
    return args[0];
}

namespace {

void refuseSwappedFiles(const UpdateRequest& request, const std::string& verb) {
    const std::string finding = swappedFilesFinding(request.UpdateFileName, request.ModFileName);
    if (!finding.empty()) {
        throw Error(finding + " Were the two arguments swapped? tessel-cli " + verb +
                    " takes the update first and the container last: UPDATE... CONTAINER");
    }
}

}  // namespace

UpdateArguments updateArguments(const std::string& verb, const std::vector<std::string>& args,
                                bool takesNoBackup) {
    UpdateArguments result;
    std::vector<std::string> files;
    for (std::size_t i = 0; i < args.size(); ++i) {
        if (takesNoBackup && args[i] == "--no-backup") {
            result.request.backup = false;
        } else if (args[i] == "--password-file") {
            if (i + 1 == args.size())
                throw missingValue(args[i], "a FILE");
            result.password = readPasswordFile(platform::pathFromText(args[++i]));
        } else if (args[i].size() > 1 && args[i].starts_with("-")) {
            throw unknownOption(args[i]);
        } else {
            files.push_back(args[i]);
        }
    }
    if (files.size() < 2)
        throw missingArgument(verb, "an UPDATE and a CONTAINER");

    UpdateRequest& request = result.request;
    const std::size_t last = files.size() - 1;
    for (std::size_t i = 0; i + 1 < last; ++i)
        request.earlierUpdateFileNames.push_back(platform::pathFromText(files[i]));
    request.UpdateFileName = platform::pathFromText(files[last - 1]);
    request.ModFileName = platform::pathFromText(files[last]);
    request.updateCaption = files[last - 1];
    request.modCaption = files[last];
    refuseSwappedFiles(request, verb);
    // A folder is an update, never the container: said so rather than "File does not exist".
    std::error_code ec;
    if (std::filesystem::is_directory(request.ModFileName, ec))
        throw Error(folderIsNoContainer(request.ModFileName));
    return result;
}

std::string shownName(const EntryName& name) {
    static const bool convert = platform::stdoutIsUtf8Terminal();
    return convert ? name.text() : name.bytes();
}

void printPlanned(PlanAction action, std::int64_t length, const EntryName& name) {
    const char* shown = action == PlanAction::Replace ? "replace"
                        : action == PlanAction::Add   ? "add"
                                                      : "keep";
    std::cout << shown << '\t' << length << '\t' << shownName(name) << '\n';
}

std::string folderIsNoContainer(const std::filesystem::path& path) {
    return platform::pathText(path) + " is a folder, not a JK/MOTS mod container (.gob, .goo)";
}

bool filesExist(const std::vector<std::filesystem::path>& files) {
    for (const auto& file : files) {
        std::error_code ec;
        if (std::filesystem::is_directory(file, ec)) {
            std::cerr << folderIsNoContainer(file) << "\n";
            return false;
        }
        if (!platform::fileExists(file)) {
            std::cerr << platform::fileDoesNotExist(platform::pathText(file)) << "\n";
            return false;
        }
    }
    return true;
}

std::string readPasswordFile(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::string line;
    if (!in || !std::getline(in, line))
        throw Error("Cannot read the password file " + platform::pathText(file));
    if (!line.empty() && line.back() == '\r')
        line.pop_back();
    return line;
}

}  // namespace tessel::cli
