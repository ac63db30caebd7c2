// The Win32 main window: real Windows controls at the layout's pixel positions, showing what the
// window logic says.
#pragma once

#include <windows.h>

#include <memory>
#include <optional>
#include <string>

#include "Desktop.h"
#include "Lamps.h"
#include "window/MainFormLogic.h"
#include "window/WindowView.h"

namespace tessel::win32 {

inline constexpr const wchar_t* kMainWindowClass = L"TesselMainForm";

class MainWindow : public window::WindowView {
public:
    MainWindow(HINSTANCE instance, Win32Desktop& desktop, window::MainFormLogic::Environment environment);
    ~MainWindow() override;
    MainWindow(const MainWindow&) = delete;
    MainWindow& operator=(const MainWindow&) = delete;

    HWND handle() const { return window_; }
    window::MainFormLogic& logic() { return *logic_; }

    // Whether the dialog keys (Tab, the "&" letters, Enter) handled the message.
    bool handleDialogKeys(MSG& message) { return IsDialogMessageW(window_, &message) != FALSE; }

    // WindowView
    std::string lastDirectory() const override { return LastDirectory; }
    void setLastDirectory(const std::string& directory) override { LastDirectory = directory; }
    std::string fileName(window::FileKind kind) const override;
    void setFileName(window::FileKind kind, const std::string& fileName) override;
    void setUpdating(bool updating) override;
    std::string fileCaption(window::FileKind kind) const override;
    void setFileCaption(window::FileKind kind, const std::string& caption) override;
    int fileCaptionWidth(window::FileKind kind, const std::string& text) const override;
    bool backupChecked() const override;
    void setStatus(const std::string& text) override;
    window::Point position() const override;
    void move(window::Point position) override;
    window::Size frameSize() const override;
    window::Size screenSize() const override;
    void processMessages() override;
    void requestEnd() override;

private:
    static LRESULT CALLBACK windowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    LRESULT handle(UINT message, WPARAM wParam, LPARAM lParam);
    void showContextMenu(POINT point);
    void buildControls();
    HWND control(int id) const { return GetDlgItem(window_, id); }
    HWND label(window::FileKind kind) const;

    // State
    std::string LastDirectory;
    std::string UpdateFileName;
    std::string ModFileName;
    bool Updating = false;

    HINSTANCE instance_;
    HWND window_ = nullptr;
    HFONT font_ = nullptr;
    LampImages lamps_;
    // A right click on the status bar, told by its notice, for the menu unless the click also
    // comes as WM_CONTEXTMENU.
    std::optional<POINT> statusClick_;
    std::unique_ptr<window::MainFormLogic> logic_;
};

}  // namespace tessel::win32
