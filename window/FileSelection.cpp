#include "FileSelection.h"

#include "Texts.h"
#include "archive/UpdateFormat.h"
#include "platform/CodePage.h"
#include "platform/FileSystem.h"

namespace tessel::window {

// The update's dialog: ZIP archives first, then the other update archives (7z, RAR, tar plain or
// compressed), then every file.
const FileDialogSpec UpdateOpenDialog{
    "Select Update File",
    "ZIP Files (*.zip)|*.zip|"
    "Other Update Archives "
    "(*.7z;*.rar;*.tar;*.tgz;*.tar.gz;*.tbz;*.tbz2;*.tar.bz2;*.txz;*.tar.xz;*.tzst;*.tar.zst)|"
    "*.7z;*.rar;*.tar;*.tgz;*.tar.gz;*.tbz;*.tbz2;*.tar.bz2;*.txz;*.tar.xz;*.tzst;*.tar.zst|"
    "All Files (*.*)|*.*"};
const FileDialogSpec ModOpenDialog{"Select Mod File",
                                   "Containers (*.gob, *.goo)|*.gob;*.goo|All Files (*.*)|*.*"};

const FileDialogSpec& dialogFor(FileKind kind) {
    return kind == FileKind::Update ? UpdateOpenDialog : ModOpenDialog;
}

std::string directoryOf(const std::string& fileName) {
    return platform::pathText(platform::pathFromText(fileName).parent_path().make_preferred());
}

bool fileOfKindExists(FileKind kind, const std::string& fileName) {
    if (fileName.empty())
        return false;
    const std::filesystem::path path = platform::pathFromText(fileName);
    return kind == FileKind::Update ? updateExists(path) : platform::fileExists(path);
}

std::string statusAfterChoice(FileKind kind, const std::string& chosen, const std::string& other) {
    const FileKind otherKind = kind == FileKind::Update ? FileKind::Mod : FileKind::Update;
    if (!fileOfKindExists(kind, chosen))
        return {};
    if (fileOfKindExists(otherKind, other))
        return kStatusReady;
    return kind == FileKind::Update ? kStatusSelectMod : kStatusSelectUpdate;
}

}  // namespace tessel::window
