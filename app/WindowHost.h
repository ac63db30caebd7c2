// The window's side of an update run: status line, lamps, event handling, the zip component's
// message boxes and password dialog.
#pragma once

#include "update/UpdateHost.h"

namespace tessel::app {

class TMainForm;
class Desktop;

class WindowHost : public UpdateHost {
public:
    WindowHost(TMainForm& form, Desktop& desktop) : form_(form), desktop_(desktop) {}

    void warning(const std::string& text) override;
    void setStatus(const std::string& text) override;
    void setUpdating(bool updating) override;
    void processMessages() override;
    void componentMessage(const std::string& text) override;
    std::optional<std::string> askPassword(const std::string& entryName) override;

private:
    TMainForm& form_;
    Desktop& desktop_;
};

}  // namespace tessel::app
