#include "ExternalFiles.h"

#include <algorithm>
#include <optional>

#include "Texts.h"
#include "archive/UpdateFormat.h"
#include "container/EntryName.h"
#include "platform/CodePage.h"
#include "platform/FileSystem.h"

namespace tessel::window {

namespace {

// The update: a folder, or a file named like an update archive or holding one whatever its name.
// The mod file: a file named .gob or .goo, whatever it holds (the swapped-files check asks later).
std::optional<FileKind> kindOf(const std::string& path) {
    const std::filesystem::path file = platform::pathFromText(path);
    const UpdateFormat format = updateFormat(file);
    if (format == UpdateFormat::Folder)
        return FileKind::Update;
    if (!platform::fileExists(file))
        return std::nullopt;
    const std::string extension = asciiLower(platform::pathText(file.extension()));
    if (extension == ".gob" || extension == ".goo")
        return FileKind::Mod;
    if (hasUpdateArchiveSuffix(file) || isUpdateFormat(format))
        return FileKind::Update;
    return std::nullopt;
}

// A folder's name without the separators after it ("fixes/" as a shell completes it), so that its
// caption and the remembered directory are those of the folder; a root stays as it is.
std::string withoutTrailingSeparators(std::string path) {
    while (path.size() > 1 && (path.back() == '/' || path.back() == '\\') && path[path.size() - 2] != ':')
        path.pop_back();
    return path;
}

}  // namespace

ExternalFiles sortExternalFiles(const std::vector<std::string>& paths) {
    struct Classified {
        std::string path;
        std::optional<FileKind> kind;  // nothing: not taken whatever else is given
    };
    std::vector<Classified> all;
    int given[2] = {0, 0};
    for (const std::string& path : paths) {
        Classified file{path, kindOf(path)};
        if (file.kind)
            ++given[static_cast<int>(*file.kind)];
        all.push_back(std::move(file));
    }
    ExternalFiles files;
    std::vector<Classified> taken;
    for (Classified& file : all) {
        if (file.kind && given[static_cast<int>(*file.kind)] == 1)
            taken.push_back(file);
        else
            files.refused.push_back(file.path);
    }
    std::stable_sort(taken.begin(), taken.end(), [](const Classified& a, const Classified& b) {
        return *a.kind == FileKind::Mod && *b.kind == FileKind::Update;
    });
    for (const Classified& file : taken) {
        files.taken.emplace_back(
            *file.kind, *file.kind == FileKind::Update ? withoutTrailingSeparators(file.path) : file.path);
    }
    return files;
}

std::string refusalText(const std::vector<std::string>& refused) {
    std::string text = kFilesRefused;
    for (const std::string& path : refused)
        text += "\n" + path;
    return text;
}

}  // namespace tessel::window
