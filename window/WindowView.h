// The main window as its logic sees it: the state it keeps and the controls that show it. Each
// toolkit's window implements it with its own widgets; texts are UTF-8.
#pragma once

#include <cstdint>
#include <string>

#include "FileSelection.h"
#include "Geometry.h"

namespace tessel::window {

class WindowView {
public:
    virtual ~WindowView() = default;

    // State: LastDirectory, UpdateFileName and ModFileName, Updating.
    virtual std::string lastDirectory() const = 0;
    virtual void setLastDirectory(const std::string& directory) = 0;
    virtual std::string fileName(FileKind kind) const = 0;
    virtual void setFileName(FileKind kind, const std::string& fileName) = 0;
    // Sets Updating and repaints the lamps at once.
    virtual void setUpdating(bool updating) = 0;

    // How far the running update has written the new container (the taskbar's progress, where
    // the system has one); nothing by default.
    virtual void setProgress(std::int64_t written, std::int64_t total) {
        (void)written;
        (void)total;
    }

    // Controls.
    virtual std::string fileCaption(FileKind kind) const = 0;
    virtual void setFileCaption(FileKind kind, const std::string& caption) = 0;
    // The width in pixels of a text in the file label's font.
    virtual int fileCaptionWidth(FileKind kind, const std::string& text) const = 0;
    virtual bool backupChecked() const = 0;
    // Sets the text of status panel 0 and repaints it at once.
    virtual void setStatus(const std::string& text) = 0;

    // The window's outer position and size on the screen, and the primary screen's size.
    virtual Point position() const = 0;
    virtual void move(Point position) = 0;
    virtual Size frameSize() const = 0;
    virtual Size screenSize() const = 0;

    // Lets the window handle its pending events while an update runs.
    virtual void processMessages() = 0;
    // Ends the program as soon as its message loop runs.
    virtual void requestEnd() = 0;
};

}  // namespace tessel::window
