#include "CliSupport.h"

#include <fstream>
#include <iostream>

#include "container/Error.h"
#include "platform/CodePage.h"
#include "platform/FileSystem.h"
#include "platform/SystemDirs.h"
#include "platform/Terminal.h"

namespace tessel::cli {

std::string shownName(const std::string& name) {
    static const bool convert = platform::stdoutIsUtf8Terminal();
    return convert ? platform::ansiToUtf8(name) : name;
}

bool filesExist(const std::vector<std::filesystem::path>& files) {
    for (const auto& file : files) {
        if (!platform::fileExists(file)) {
            std::cerr << "File does not exist\n" << platform::pathText(file) << "\n";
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
