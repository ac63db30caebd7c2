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

}  // namespace tessel::window
