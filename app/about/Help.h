// The Help button: the text help file beside the program, opened in the user's viewer.
#pragma once

#include <QString>

#include <filesystem>

class QWidget;

namespace tessel::app {

class Desktop;

inline const char* const kHelpFileName = "Tessel Help.txt";

// The help file's full path for a program in programDirectory.
QString helpFilePath(const std::filesystem::path& programDirectory);

// Opens the help file, or says that it cannot be found and where it was looked for.
void showHelp(Desktop& desktop, QWidget* parent, const std::filesystem::path& programDirectory);

}  // namespace tessel::app
