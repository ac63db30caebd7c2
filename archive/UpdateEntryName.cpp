#include "archive/UpdateEntryName.h"

#include <algorithm>

#include "platform/CodePage.h"

namespace tessel {

UpdateEntryName updateEntryName(const std::string& utf8Path) {
    std::string path = utf8Path;
    std::replace(path.begin(), path.end(), '\\', '/');
    while (path.rfind("./", 0) == 0)
        path.erase(0, 2);
    std::replace(path.begin(), path.end(), '/', '\\');
    const std::optional<std::string> ansi = platform::utf8ToAnsi(path);
    if (!ansi)
        return {EntryName(), "its name has a character that container names (the ANSI code page) cannot hold"};
    return {EntryName(*ansi), {}};
}

}  // namespace tessel
