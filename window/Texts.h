// The window's own texts.
#pragma once

namespace tessel::window {

// The application title: caption of the program's message boxes and of its task bar entry.
inline constexpr const char* kApplicationTitle = "Tessel - A JK/MOTS Mod Update Tool";
inline constexpr const char* kWarningTitle = "Warning";

inline constexpr const char* kStatusSelectBoth = "Select an update and a mod file";
inline constexpr const char* kStatusSelectMod = "Select a mod file";
inline constexpr const char* kStatusSelectUpdate = "Select an update file";
inline constexpr const char* kStatusReady = "Ready to update";
inline constexpr const char* kNoneSelected = "<none selected>";

inline constexpr const char* kMissingUnzipLibrary = "Cannot find required file UnzDll.dll";
inline constexpr const char* kMissingHelpFile = "Cannot find help file";
// The about box's notices link, when the notices file is not beside the program; its path follows.
inline constexpr const char* kMissingNoticesFile = "Cannot find the licence notices";
// The notices file is there, but no program opens text files; its path follows.
inline constexpr const char* kNoNoticesViewer =
    "No program is set up to open text files. Open the licence notices with a text editor:";
// The help file is there, but the shell has no program that opens text files; its path follows.
inline constexpr const char* kNoHelpViewer =
    "No program is set up to open text files, so Tessel cannot show its help. "
    "Open the help file with a text editor:";

// The password question for an encrypted entry of the update.
inline constexpr const char* kPasswordTitle = "Password";
inline constexpr const char* kPasswordQuestion = "The file \"%1\" of the update is protected by a password.";
// Beside the field the password is typed into; "&" marks the letter that jumps there.
inline constexpr const char* kPasswordLabel = "&Password:";

// The context menu and what it leads to; "&" marks the letter that chooses an item, and "..." an
// item that asks something before it acts.
inline constexpr const char* kPreviewUpdateItem = "&Preview update...";
inline constexpr const char* kRestoreBackupItem = "&Restore backup...";
// Files dropped on the window or named on the command line that it does not take; the names follow,
// one a line.
inline constexpr const char* kFilesRefused =
    "Tessel takes one update (a .zip, .7z, .rar or tar archive, or a folder) and one mod file (.gob or .goo) "
    "at a time. Not taken:";

// The preview's warning about the update's links and special files; what they are follows.
inline constexpr const char* kLeftOutOfUpdate = "Left out of the update, as Tessel puts in files only: ";

// Asked after what the two chosen files start with (see swappedFilesFinding), when they look swapped.
inline constexpr const char* kSwapQuestion =
    " Were the update file and the mod file swapped? Yes swaps them and goes on; No goes on as they are.";

}  // namespace tessel::window
