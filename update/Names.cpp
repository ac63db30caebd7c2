#include "Names.h"

#include "platform/SystemDirs.h"

namespace fs = std::filesystem;

namespace tessel {

std::string asciiLower(std::string_view text) {
    std::string out(text);
    for (char& c : out) {
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    }
    return out;
}

fs::path changeFileExt(const fs::path& fileName, std::string_view extension) {
    std::string name = platform::pathText(fileName.filename());
    const std::size_t dot = name.rfind('.');
    if (dot != std::string::npos)
        name.erase(dot);
    name += extension;
    return fileName.parent_path() / platform::pathFromText(name);
}

fs::path temporaryFileName(const fs::path& modFileName) {
    return changeFileExt(modFileName, ".tmp");
}
fs::path backupFileName(const fs::path& modFileName) {
    return changeFileExt(modFileName, ".~go");
}

UpdateNames::UpdateNames(const std::vector<ZipDirEntry>& listing) {
    for (const ZipDirEntry& entry : listing)
        lowered_.insert(asciiLower(entry.FileName));
}

bool UpdateNames::IsInUpdate(std::string_view name) const {
    return lowered_.count(asciiLower(name)) != 0;
}

}  // namespace tessel
