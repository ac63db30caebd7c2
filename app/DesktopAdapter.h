// The window logic's desktop, answered by the Qt desktop with a parent widget.
#pragma once

#include <functional>

#include "Desktop.h"
#include "window/Desktop.h"

namespace tessel::app {

class DesktopAdapter : public window::Desktop {
public:
    DesktopAdapter(app::Desktop& desktop, QWidget* parent, std::function<void()> showAbout = {})
        : desktop_(desktop), parent_(parent), showAbout_(std::move(showAbout)) {}

    void warning(const std::string& text) override;
    void message(const std::string& text) override;
    void error(const std::string& text) override;
    std::optional<std::string> chooseFile(const window::FileDialogSpec& dialogSpec,
                                          const std::string& directory, const std::string& fileName) override;
    std::optional<std::string> askPassword(const std::string& entryName) override;
    void openFile(const std::string& path) override;
    void openLink(const std::string& target) override;
    void showAbout() override;
    bool confirm(const std::string& text) override;
    void showPreview(const window::PreviewReport& report) override;

private:
    app::Desktop& desktop_;
    QWidget* parent_;
    std::function<void()> showAbout_;
};

}  // namespace tessel::app
