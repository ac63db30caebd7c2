// The window program's command line: tessel.exe [OPTION]... [FILE]... ("Open with", files dropped
// on the program or its shortcut).
#pragma once

#include <string>
#include <vector>

namespace tessel::win32 {

struct CommandLine {
    bool help = false;
    bool version = false;
    // Full paths (UTF-8), made so against the current directory.
    std::vector<std::string> files;
};

// The arguments after the program's name. Those starting with "-" are options up to a "--";
// options other than --help and --version are passed over.
CommandLine parseCommandLine(const std::vector<std::wstring>& arguments);
// This process's command line.
CommandLine processCommandLine();

// The answer to --help and --version.
std::string commandLineAnswer(const CommandLine& commandLine);
// Shows text where whoever started the program sees it: the standard output when there is one,
// else the console the program was started from, else a message box.
void tellUser(const std::string& text);

}  // namespace tessel::win32
