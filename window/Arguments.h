// The window program's command line: tessel [OPTION]... [FILE]... ("Open with", the desktop
// entry's %F, files dropped on the program or its shortcut).
#pragma once

#include <string>
#include <vector>

namespace tessel::window {

struct Arguments {
    bool help = false;
    bool version = false;
    std::vector<std::string> files;  // as given
};

// The arguments after the program's name (UTF-8). Those starting with "-" are options up to a
// "--"; options other than --help and --version are passed over, and so are empty arguments.
Arguments sortArguments(const std::vector<std::string>& arguments);

// The window program's answer to --help (which wins) or --version, for a program called
// programName ("tessel", "tessel.exe"); empty when neither was given. Both windows print it
// before any window exists, so it works without a display.
std::string optionAnswer(const Arguments& arguments, const std::string& programName);

}  // namespace tessel::window
