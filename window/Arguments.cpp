#include "Arguments.h"

namespace tessel::window {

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

}  // namespace tessel::window
