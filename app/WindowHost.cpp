#include "WindowHost.h"

#include <QCoreApplication>

#include "Desktop.h"
#include "MainForm.h"
#include "Paths.h"

namespace tessel::app {

void WindowHost::warning(const std::string& text) {
    desktop_.warning(&form_, fromCore(text));
}

void WindowHost::setStatus(const std::string& text) {
    form_.StatusBar->setPanelText(0, fromCore(text));
    form_.StatusBar->repaint();
}

void WindowHost::setUpdating(bool updating) {
    form_.Updating = updating;
    form_.StatusBar->repaint();  // the lamps show it at once
}

void WindowHost::processMessages() {
    QCoreApplication::processEvents();
}

void WindowHost::componentMessage(const std::string& text) {
    desktop_.warning(&form_, fromCore(text));
}

std::optional<std::string> WindowHost::askPassword(const std::string& entryName) {
    std::optional<QString> password = desktop_.askPassword(&form_, fromCore(entryName));
    if (!password)
        return std::nullopt;
        // Archive passwords are bytes; the Windows code page is what ZIP tools there use.
#ifdef _WIN32
    return password->toLocal8Bit().toStdString();
#else
    return password->toUtf8().toStdString();
#endif
}

}  // namespace tessel::app
