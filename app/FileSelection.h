// Choosing the update and the mod file: the dialogs, the shortened paths, the status texts.
#pragma once

#include <QFont>
#include <QString>

#include "Desktop.h"

namespace tessel::app {

inline const char* const kStatusSelectBoth = "Select an update and a mod file";
inline const char* const kStatusSelectMod = "Select a mod file";
inline const char* const kStatusSelectUpdate = "Select an update file";
inline const char* const kStatusReady = "Ready to update";
inline const char* const kNoneSelected = "<none selected>";

extern const FileDialogSpec UpdateOpenDialog;
extern const FileDialogSpec ModOpenDialog;

// How paths are written: Windows ("\" and ":", with drives) or the rest ("/", no drives).
enum class PathStyle { Windows, Posix };
#ifdef _WIN32
inline constexpr PathStyle kNativePathStyle = PathStyle::Windows;
#else
inline constexpr PathStyle kNativePathStyle = PathStyle::Posix;
#endif

// The path shortened, leading directories first, until it fits maxWidth pixels in font; at worst
// the bare file name.
QString ShortenPath(const QString& path, int maxWidth, const QFont& font, PathStyle style = kNativePathStyle);

// The directory part of a chosen file, without a trailing separator except for a root.
QString directoryOf(const QString& fileName);

// The status text after a file choice, or an empty text when it stays as it is.
// `chosen` is the file just chosen (or kept), `other` the other file.
QString statusAfterChoice(const QString& chosen, const QString& other, const char* otherMissingText);

}  // namespace tessel::app
