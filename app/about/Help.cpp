#include "Help.h"

#include "app/DesktopAdapter.h"
#include "app/Paths.h"

namespace tessel::app {

QString helpFilePath(const std::filesystem::path& programDirectory) {
    return fromCore(window::helpFilePath(programDirectory));
}

void showHelp(Desktop& desktop, QWidget* parent, const std::filesystem::path& programDirectory) {
    DesktopAdapter adapter(desktop, parent);
    window::showHelp(adapter, programDirectory);
}

}  // namespace tessel::app
