// The Help button, for Qt texts and the Qt desktop.
#pragma once

#include <QString>

#include <filesystem>

#include "window/Help.h"

class QWidget;

namespace tessel::app {

class Desktop;

using window::kHelpFileName;

// The help file's full path for a program in programDirectory.
QString helpFilePath(const std::filesystem::path& programDirectory);

// Opens the help file, or says that it cannot be found and where it was looked for.
void showHelp(Desktop& desktop, QWidget* parent, const std::filesystem::path& programDirectory);

}  // namespace tessel::app
