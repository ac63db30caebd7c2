// The Win32 main window: real Windows controls at the layout's pixel positions, scaled to the
// pixels per inch of the monitor it stands on, showing what the window logic says; the update's
// progress on its taskbar button.
#pragma once

#include <windows.h>

#include <memory>
#include <optional>
#include <string>

#include "Dpi.h"
#include "TaskbarProgress.h"
#include "Win32Desktop.h"
#include "win32/Lamps.h"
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
    void setProgress(std::int64_t written, std::int64_t total) override;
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
    void updateButtonClick();
    void buildControls();
    // Places and sizes every control, and gives it the font, at the window's scale.
    void layOut();
    // Widens a check box to the left when its text needs it.
    void widenToText(HWND box, const window::Rect& leftNeighbour);
    // The window now stands at other pixels per inch: font, controls, lamps and file labels anew.
    void rescale(Scale scale);
    // The client area of the layout at the window's scale, its frame as the system draws it.
    SIZE outerSize() const;
    // Moves the window to topLeft with that client area.
    void resize(POINT topLeft);
    HWND control(int id) const { return GetDlgItem(window_, id); }
    HWND label(window::FileKind kind) const;

    // State
    std::string LastDirectory;
    std::string UpdateFileName;
    std::string ModFileName;
    bool Updating = false;

    HINSTANCE instance_;
    Win32Desktop& desktop_;
    HWND window_ = nullptr;
    Scale scale_;
    HFONT font_ = nullptr;
    LampImages lamps_;
    TaskbarProgress taskbar_;
    // A right click on the status bar, told by its notice, for the menu unless the click also
    // comes as WM_CONTEXTMENU.
    std::optional<POINT> statusClick_;
    std::unique_ptr<window::MainFormLogic> logic_;
};

}  // namespace tessel::win32
