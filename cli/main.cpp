// tessel-cli: applies a ZIP update to a mod container from the command line.
#include <fstream>
#include <iostream>
#include <optional>
#include <string>
#include <vector>

#include "CliHost.h"
#include "container/Error.h"
#include "container/LEC_GOB.h"
#include "platform/CodePage.h"
#include "platform/FileSystem.h"
#include "platform/SystemDirs.h"
#include "platform/Terminal.h"
#include "update/UpdateMerge.h"

#ifdef _WIN32
#include <windows.h>
#endif

namespace fs = std::filesystem;
using namespace tessel;

namespace {

const char* const kUsage =
    "Usage: tessel-cli apply [--no-backup] [--password-file FILE] UPDATE CONTAINER\n"
    "  or:  tessel-cli plan UPDATE CONTAINER\n"
    "  or:  tessel-cli list CONTAINER\n"
    "  or:  tessel-cli --help | --version\n"
    "\n"
    "  apply  puts every file of the ZIP archive UPDATE into the mod container CONTAINER,\n"
    "         keeping the old container as a backup (.~go) unless --no-backup is given\n"
    "  plan   shows what apply would write, one line per entry: ACTION, LENGTH, NAME\n"
    "         (ACTION is replace, add or keep); writes nothing\n"
    "  list   shows the container's directory, one line per entry: OFFSET, LENGTH, NAME\n";

struct UsageError {};

// Entry names are ANSI bytes; a UTF-8 terminal is shown them converted, anything else gets them as stored.
std::string shownName(const std::string& name) {
    static const bool convert = platform::stdoutIsUtf8Terminal();
    return convert ? platform::ansiToUtf8(name) : name;
}

bool bothExist(const fs::path& update, const fs::path* container) {
    for (const fs::path* p : {&update, container}) {
        if (p && !platform::fileExists(*p)) {
            std::cerr << "File does not exist\n" << platform::pathText(*p) << "\n";
            return false;
        }
    }
    return true;
}

std::string readPasswordFile(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::string line;
    if (!in || !std::getline(in, line))
        throw Error("Cannot read the password file " + platform::pathText(file));
    if (!line.empty() && line.back() == '\r')
        line.pop_back();
    return line;
}

int apply(const std::vector<std::string>& args) {
    UpdateRequest request;
    std::optional<std::string> password;
    std::vector<std::string> files;
    for (std::size_t i = 0; i < args.size(); ++i) {
        if (args[i] == "--no-backup") {
            request.Backup = false;
        } else if (args[i] == "--password-file" && i + 1 < args.size()) {
            password = readPasswordFile(platform::pathFromText(args[++i]));
        } else if (args[i].rfind("--", 0) == 0) {
            throw UsageError{};
        } else {
            files.push_back(args[i]);
        }
    }
    if (files.size() != 2)
        throw UsageError{};
    request.UpdateFileName = platform::pathFromText(files[0]);
    request.ModFileName = platform::pathFromText(files[1]);
    request.UpdateCaption = files[0];
    request.ModCaption = files[1];

    cli::CliHost host(password);
    TZipMaster zip(host);
    zip.Unattended = true;  // failures arrive as the error text, printed once
    if (applyUpdate(request, zip, host) != UpdateOutcome::Completed)
        return 1;
    std::cout << kStatusCompleted << "\n";
    return 0;
}

int plan(const std::vector<std::string>& args) {
    if (args.size() != 2)
        throw UsageError{};
    const fs::path update = platform::pathFromText(args[0]), container = platform::pathFromText(args[1]);
    if (!bothExist(update, &container))
        return 1;
    ZipListing listing = listZipArchive(update);
    if (listing.state == ZipListing::State::Damaged) {
        throw Error("The update archive " + args[0] + " cannot be used: " + listing.problem);
    }
    TGOBFile source(container);
    const UpdatePlan layout = planUpdate(listing.entries, source);
    for (const PlannedEntry& entry : layout.entries) {
        const char* action = entry.action == PlanAction::Replace ? "replace"
                             : entry.action == PlanAction::Add   ? "add"
                                                                 : "keep";
        std::cout << action << '\t' << entry.length << '\t' << shownName(entry.record.name()) << '\n';
    }
    return 0;
}

int list(const std::vector<std::string>& args) {
    if (args.size() != 1)
        throw UsageError{};
    const fs::path container = platform::pathFromText(args[0]);
    if (!bothExist(container, nullptr))
        return 1;
    TGOBFile source(container);
    for (const GOBEntry& entry : source.directory()) {
        std::cout << entry.Offset << '\t' << entry.Length << '\t' << shownName(entry.name()) << '\n';
    }
    return 0;
}

int run(const std::vector<std::string>& argv) {
    try {
        if (argv.empty())
            throw UsageError{};
        const std::string& command = argv[0];
        const std::vector<std::string> rest(argv.begin() + 1, argv.end());
        if (command == "apply")
            return apply(rest);
        if (command == "plan")
            return plan(rest);
        if (command == "list")
            return list(rest);
        if (command == "--help" || command == "-h" || command == "help") {
            std::cout << kUsage;
            return 0;
        }
        if (command == "--version") {
            std::cout << "tessel-cli (Tessel) " TESSEL_VERSION "\n";
            return 0;
        }
        throw UsageError{};
    } catch (const UsageError&) {
        std::cerr << kUsage;
        return 2;
    } catch (const std::exception& e) {
        std::cout.flush();
        std::cerr << e.what() << "\n";
        return 1;
    }
}

}  // namespace

#ifdef _WIN32
int wmain(int argc, wchar_t** argv) {
    SetConsoleOutputCP(CP_UTF8);
    std::vector<std::string> args;
    for (int i = 1; i < argc; ++i)
        args.push_back(platform::pathText(fs::path(argv[i])));
    return run(args);
}
#else
int main(int argc, char** argv) {
    return run(std::vector<std::string>(argv + 1, argv + argc));
}
#endif
