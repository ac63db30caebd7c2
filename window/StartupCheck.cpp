#include "StartupCheck.h"

#include "platform/FileSystem.h"
#include "platform/SystemDirs.h"
#include "update/UnzModule.h"

namespace tessel::window {

SystemQueries SystemQueries::real() {
    return {platform::programDirectory(), &platform::windowsDirectory, &platform::systemDirectory};
}

std::string GetWindowsDir(const SystemQueries& queries) {
    return queries.windowsDirectory ? queries.windowsDirectory() : std::string();
}

std::string GetSystemDir(const SystemQueries& queries) {
    return queries.systemDirectory ? queries.systemDirectory() : std::string();
}

bool CheckUnzipLibrary(const SystemQueries& queries) {
    const std::filesystem::path places[] = {
        queries.programDirectory / kUnzDllName,
        platform::pathFromText(GetWindowsDir(queries) + kUnzDllName),
        platform::pathFromText(GetSystemDir(queries) + kUnzDllName),
    };
    for (const auto& place : places) {
        if (platform::fileExists(place))
            return true;
    }
    return false;
}

}  // namespace tessel::window
