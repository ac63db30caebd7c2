#include "update/SwappedFiles.h"

#include "archive/UpdateFormat.h"
#include "container/LEC_GOB.h"
#include "platform/CodePage.h"

namespace tessel {

namespace {
// The archive format the file starts as; Unknown for anything else (a folder included).
UpdateFormat archiveFormat(const std::filesystem::path& file) {
    const UpdateFormat format = updateFormat(file);
    return format == UpdateFormat::Folder || format == UpdateFormat::Missing ? UpdateFormat::Unknown : format;
}
}  // namespace

std::string swappedFilesFinding(const std::filesystem::path& updateFile,
                                const std::filesystem::path& modFile) {
    const bool updateIsContainer = fileStartsLikeAContainer(updateFile);
    const UpdateFormat modFormat = archiveFormat(modFile);
    const bool modIsArchive = modFormat != UpdateFormat::Unknown;
    if (!(updateIsContainer || modIsArchive) || archiveFormat(updateFile) != UpdateFormat::Unknown ||
        fileStartsLikeAContainer(modFile))
        return {};
    const std::string update = "The update file " + platform::pathText(updateFile.filename());
    const std::string mod = platform::pathText(modFile.filename());
    const std::string modKind = "a " + formatName(modFormat);
    if (updateIsContainer && modIsArchive)
        return update + " starts like a JK/MOTS container and the mod file " + mod + " like " + modKind + ".";
    if (updateIsContainer)
        return update + " starts like a JK/MOTS container, not like an update archive.";
    return "The mod file " + mod + " starts like " + modKind + ", not like a JK/MOTS container.";
}

}  // namespace tessel
