// Choosing the update and the mod file: the dialogs, the remembered directory, the status texts.
#pragma once

#include <string>

namespace tessel::window {

// An open-file dialog: its title and its filter, pairs of description and pattern separated by "|".
struct FileDialogSpec {
    std::string title;
    std::string filter;
};

extern const FileDialogSpec UpdateOpenDialog;
extern const FileDialogSpec ModOpenDialog;

// Which of the two files.
enum class FileKind { Update, Mod };

const FileDialogSpec& dialogFor(FileKind kind);

// The directory part of a chosen full path (UTF-8), without a trailing separator except for a root
// (C:\mod.gob gives C:\).
std::string directoryOf(const std::string& fileName);

// True when a file exists at fileName (a full path, UTF-8), or for the update also a folder.
bool fileOfKindExists(FileKind kind, const std::string& fileName);

// The status text after a choice of `kind`, or an empty text when it stays as it is: nothing when
// no file of that kind exists at `chosen` (see fileOfKindExists), "Ready to update" when one also exists at
// `other`, else the text that asks for the other file.
std::string statusAfterChoice(FileKind kind, const std::string& chosen, const std::string& other);

}  // namespace tessel::window
