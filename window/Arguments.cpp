#include "Arguments.h"

#include "platform/Licence.h"

namespace tessel::window {

namespace {

std::string helpText(const std::string& program) {
    return "Usage: " + program +
           " [OPTION]... [FILE]...\n"
           "Tessel - A JK/MOTS Mod Update Tool.\n"
           "\n"
           "Opens the window that puts every file of an update into a JK/MOTS mod container\n"
           "(.gob, .goo): select the update and the container, then press Update. The old container\n"
           "is kept as a backup (.~go) while \"Create backup file\" is checked. An update is a ZIP,\n"
           "7z, RAR or tar archive (plain, or compressed with gzip, bzip2, xz or zstd), or a folder\n"
           "with the files to put in.\n"
           "\n"
           "Each FILE is taken as if chosen in the window: a folder, or a file that is an update\n"
           "archive or is named like one (.zip, .7z, .rar, .tar, .tgz, .tar.gz, .tar.xz and the\n"
           "like), as the update; a .gob or .goo file as the mod file. Files and folders can also be\n"
           "dropped on the window. Its context menu (right click, or the Menu key) previews what the\n"
           "update will do, writing nothing, and puts the mod file's backup back in its place.\n"
           "\n"
           "Options:\n"
           "  --help     show this help and exit\n"
           "  --version  show the version and exit\n"
           "\n"
           "Examples:\n"
           "  " +
           program +
           " fix.zip mymod.gob\n"
           "                    opens the window with fix.zip as the update and mymod.gob as\n"
           "                    the mod file\n"
           "  " +
           program +
           " fixes mymod.gob\n"
           "                    the same with the files in the folder fixes as the update\n";
}

}  // namespace

Arguments sortArguments(const std::vector<std::string>& arguments) {
    Arguments result;
    bool options = true;
    for (const std::string& argument : arguments) {
        if (argument.empty())
            continue;
        if (options && argument == "--") {
            options = false;
        } else if (options && argument[0] == '-') {
            result.help = result.help || argument == "--help";
            result.version = result.version || argument == "--version";
        } else {
            result.files.push_back(argument);
        }
    }
    return result;
}

std::string optionAnswer(const Arguments& arguments, const std::string& programName) {
    if (arguments.help)
        return helpText(programName);
    if (arguments.version)
        return std::string("tessel (Tessel) " TESSEL_VERSION "\n") + platform::kLicenceNotice;
    return {};
}

}  // namespace tessel::window
