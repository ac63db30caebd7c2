#include "DesktopAdapter.h"

#include <QDir>
#include <QUrl>

#include "Paths.h"

namespace tessel::app {

void DesktopAdapter::warning(const std::string& text) {
    desktop_.warning(parent_, fromCore(text));
}

void DesktopAdapter::message(const std::string& text) {
    desktop_.message(parent_, fromCore(text));
}

void DesktopAdapter::error(const std::string& text) {
    desktop_.error(parent_, fromCore(text));
}

std::optional<std::string> DesktopAdapter::chooseFile(const window::FileDialogSpec& dialogSpec,
                                                      const std::string& directory,
                                                      const std::string& fileName) {
    const std::optional<QString> chosen =
        desktop_.chooseFile(parent_, {fromCore(dialogSpec.title), fromCore(dialogSpec.filter)},
                            fromCore(directory), fromCore(fileName));
    if (!chosen)
        return std::nullopt;
    return toCore(QDir::toNativeSeparators(*chosen));
}

std::optional<std::string> DesktopAdapter::askPassword(const std::string& entryName) {
    std::optional<QString> password = desktop_.askPassword(parent_, fromCore(entryName));
    if (!password)
        return std::nullopt;
        // Archive passwords are bytes; the Windows code page is what ZIP tools there use.
#ifdef _WIN32
    return password->toLocal8Bit().toStdString();
#else
    return password->toUtf8().toStdString();
#endif
}

void DesktopAdapter::openFile(const std::string& path) {
    desktop_.open(QUrl::fromLocalFile(fromCore(path)));
}

void DesktopAdapter::openLink(const std::string& target) {
    desktop_.open(QUrl(fromCore(target)));
}

void DesktopAdapter::showAbout() {
    if (showAbout_)
        showAbout_();
}

bool DesktopAdapter::confirm(const std::string& text) {
    return desktop_.confirm(parent_, fromCore(text));
}

void DesktopAdapter::showPreview(const window::PreviewReport& report) {
    desktop_.showPreview(parent_, report);
}

}  // namespace tessel::app
