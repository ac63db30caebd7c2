#include "MainWindow.h"

#include <commctrl.h>
#include <shellapi.h>
#include <windowsx.h>

#include <algorithm>
#include <vector>

#include "Dpi.h"
#include "DroppedFiles.h"
#include "Resource.h"
#include "Text.h"
#include "win32/ContextMenu.h"
#include "window/Layout.h"

namespace tessel::win32 {

namespace {

constexpr DWORD kStyle = WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX;  // a fixed frame
constexpr DWORD kExStyle = WS_EX_CONTROLPARENT;
constexpr UINT kStatusMenuMessage = WM_APP + 1;  // the menu for a right click on the status bar
constexpr int kGap = 8;                          // between controls side by side

struct ControlClass {
    window::Control control;
    int id;
    const wchar_t* className;
    DWORD style;
    window::Control parent;  // a group box the position is relative to, or the control itself
};

// In tab order; a control inside a group box is placed relative to it but belongs to the window.
const ControlClass kControls[] = {
    {window::Control::UpdateGroup, IDC_UPDATE_GROUP, L"BUTTON", BS_GROUPBOX, window::Control::UpdateGroup},
    {window::Control::SelectUpdateButton, IDC_SELECT_UPDATE, L"BUTTON", BS_PUSHBUTTON | WS_TABSTOP,
     window::Control::UpdateGroup},
    {window::Control::ModGroup, IDC_MOD_GROUP, L"BUTTON", BS_GROUPBOX, window::Control::ModGroup},
    {window::Control::SelectModButton, IDC_SELECT_MOD, L"BUTTON", BS_PUSHBUTTON | WS_TABSTOP,
     window::Control::ModGroup},
    {window::Control::BackupBox, IDC_BACKUP, L"BUTTON", BS_AUTOCHECKBOX | WS_TABSTOP,
     window::Control::BackupBox},
    {window::Control::UpdateButton, IDC_UPDATE_BUTTON, L"BUTTON", BS_PUSHBUTTON | WS_TABSTOP,
     window::Control::UpdateButton},
    {window::Control::AboutButton, IDC_ABOUT_BUTTON, L"BUTTON", BS_PUSHBUTTON | WS_TABSTOP,
     window::Control::AboutButton},
    {window::Control::HelpButton, IDC_HELP_BUTTON, L"BUTTON", BS_PUSHBUTTON | WS_TABSTOP,
     window::Control::HelpButton},
};

// A rectangle given within a group box, in the window's client area.
window::Rect inGroup(window::Control group, window::Rect rect) {
    const window::Rect g = window::layoutOf(group).rect;
    return {g.left + rect.left, g.top + rect.top, rect.width, rect.height};
}

window::Rect within(window::Rect rect, window::Control parent, window::Control self) {
    return parent == self ? rect : inGroup(parent, rect);
}

}  // namespace

MainWindow::MainWindow(HINSTANCE instance, Win32Desktop& desktop,
                       window::MainFormLogic::Environment environment)
    : instance_(instance), desktop_(desktop), scale_(systemDpi()), lamps_(scale_) {
    WNDCLASSEXW windowClass{};
    windowClass.cbSize = sizeof windowClass;
    windowClass.lpfnWndProc = windowProc;
    windowClass.hInstance = instance;
    windowClass.hIcon = LoadIconW(instance, MAKEINTRESOURCEW(IDI_ICON1));
    windowClass.hIconSm = HICON(LoadImageW(instance, MAKEINTRESOURCEW(IDI_ICON1), IMAGE_ICON,
                                           GetSystemMetrics(SM_CXSMICON), GetSystemMetrics(SM_CYSMICON), 0));
    windowClass.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    windowClass.hbrBackground = HBRUSH(COLOR_BTNFACE + 1);
    windowClass.lpszClassName = kMainWindowClass;
    RegisterClassExW(&windowClass);

    // Made at the system's scale, then sized for the monitor it stands on.
    const SIZE outer = outerSize();
    window_ = CreateWindowExW(kExStyle, kMainWindowClass, wide(window::kMainCaption).c_str(), kStyle,
                              scale_(window::kDesignPosition.x), scale_(window::kDesignPosition.y), outer.cx,
                              outer.cy, nullptr, nullptr, instance, this);
    scale_ = Scale::of(window_);
    resize({scale_(window::kDesignPosition.x), scale_(window::kDesignPosition.y)});
    lamps_.rescale(scale_);
    font_ = windowFont(11, scale_);
    buildControls();
    DragAcceptFiles(window_, TRUE);  // for the window and every control on it
    TaskbarProgress::allowButtonCreatedMessage(window_);
    desktop.setOwner(window_);
    // A box that shows while an update runs tells why it did not complete.
    desktop.setBeforeReport([this] {
        if (logic_ && logic_->running())
            taskbar_.fail();
    });
    logic_ = std::make_unique<window::MainFormLogic>(*this, desktop, std::move(environment));
    logic_->FormCreate();
}

MainWindow::~MainWindow() {
    desktop_.setBeforeReport(nullptr);
    if (window_ && IsWindow(window_))
        DestroyWindow(window_);
    if (font_)
        DeleteObject(font_);
}

SIZE MainWindow::outerSize() const {
    return win32::outerSize(window::kClientSize, kStyle, kExStyle, scale_);
}

void MainWindow::resize(POINT topLeft) {
    const SIZE outer = outerSize();
    SetWindowPos(window_, nullptr, topLeft.x, topLeft.y, outer.cx, outer.cy, SWP_NOZORDER | SWP_NOACTIVATE);
    // A frame drawn otherwise than the system's measures say (at another scale than the system's
    // own, where per-monitor frames are not drawn): the difference goes to the frame.
    RECT client{};
    GetClientRect(window_, &client);
    const int dx = scale_(window::kClientSize.width) - client.right;
    const int dy = scale_(window::kClientSize.height) - client.bottom;
    if (dx != 0 || dy != 0)
        SetWindowPos(window_, nullptr, 0, 0, outer.cx + dx, outer.cy + dy,
                     SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void MainWindow::buildControls() {
    auto create = [&](const wchar_t* className, DWORD style, int id, const char* caption) {
        CreateWindowExW(0, className, wide(caption).c_str(), WS_CHILD | WS_VISIBLE | style, 0, 0, 0, 0,
                        window_, HMENU(INT_PTR(id)), instance_, nullptr);
    };
    for (const ControlClass& c : kControls) {
        create(c.className, c.style, c.id, window::layoutOf(c.control).caption);
        // Each file label follows its group box, so that it draws inside it.
        if (c.control == window::Control::UpdateGroup || c.control == window::Control::ModGroup)
            create(L"STATIC", SS_LEFT | SS_NOPREFIX,
                   c.control == window::Control::UpdateGroup ? IDC_UPDATE_LABEL : IDC_MOD_LABEL, "");
    }
    CheckDlgButton(window_, IDC_BACKUP, BST_CHECKED);
    create(STATUSCLASSNAMEW, CCS_NOPARENTALIGN | CCS_NORESIZE | CCS_NODIVIDER, IDC_STATUS, "");
    layOut();  // which gives the status bar its panels
    SendMessageW(control(IDC_STATUS), SB_SETTEXTW, 1 | SBT_OWNERDRAW | SBT_NOBORDERS, 0);  // the lamps
}

void MainWindow::layOut() {
    for (const ControlClass& c : kControls) {
        place(control(c.id), within(window::layoutOf(c.control).rect, c.parent, c.control), scale_);
        SendMessageW(control(c.id), WM_SETFONT, WPARAM(font_), TRUE);
    }
    for (const window::FileKind kind : {window::FileKind::Update, window::FileKind::Mod}) {
        const window::Control group =
            kind == window::FileKind::Update ? window::Control::UpdateGroup : window::Control::ModGroup;
        const window::Rect r =
            inGroup(group, {window::kFileLabelPosition.x, window::kFileLabelPosition.y, 0, 0});
        SetWindowPos(label(kind), nullptr, scale_(r.left), scale_(r.top), 0, 0,
                     SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
        SendMessageW(label(kind), WM_SETFONT, WPARAM(font_), TRUE);
    }
    widenToText(control(IDC_BACKUP), window::layoutOf(window::Control::HelpButton).rect);
    HWND status = control(IDC_STATUS);
    place(status, window::layoutOf(window::Control::StatusBar).rect, scale_);
    SendMessageW(status, WM_SETFONT, WPARAM(font_), TRUE);
    int parts[] = {scale_(window::kStatusPanelWidth),
                   scale_(window::kStatusPanelWidth + window::kLampPanelWidth)};
    SendMessageW(status, SB_SETPARTS, 2, LPARAM(parts));
}

void MainWindow::widenToText(HWND box, const window::Rect& leftNeighbour) {
    // A font wider than the one the layout was made for (another face standing in for it at this
    // scale): the box grows to the left as far as its text needs, short of its neighbour there.
    SIZE ideal{};
    RECT r{};
    if (!SendMessageW(box, BCM_GETIDEALSIZE, 0, LPARAM(&ideal)) || !GetWindowRect(box, &r))
        return;
    MapWindowPoints(nullptr, window_, reinterpret_cast<POINT*>(&r), 2);
    const LONG leftmost = scale_(leftNeighbour.left + leftNeighbour.width + kGap);
    const LONG left = std::max(leftmost, std::min(r.left, r.right - ideal.cx));
    if (left < r.left)
        SetWindowPos(box, nullptr, left, r.top, r.right - left, r.bottom - r.top,
                     SWP_NOZORDER | SWP_NOACTIVATE);
}

void MainWindow::rescale(Scale scale) {
    if (scale == scale_)
        return;
    scale_ = scale;
    HFONT old = font_;
    font_ = windowFont(11, scale_);
    layOut();
    if (old)
        DeleteObject(old);
    lamps_.rescale(scale_);
    if (logic_)
        logic_->FontChanged();
    InvalidateRect(window_, nullptr, TRUE);
}

HWND MainWindow::label(window::FileKind kind) const {
    return control(kind == window::FileKind::Update ? IDC_UPDATE_LABEL : IDC_MOD_LABEL);
}

std::string MainWindow::fileName(window::FileKind kind) const {
    return kind == window::FileKind::Update ? UpdateFileName : ModFileName;
}

void MainWindow::setFileName(window::FileKind kind, const std::string& fileName) {
    (kind == window::FileKind::Update ? UpdateFileName : ModFileName) = fileName;
}

void MainWindow::setUpdating(bool updating) {
    Updating = updating;
    if (updating)
        taskbar_.start();
    else
        taskbar_.clear();
    HWND status = control(IDC_STATUS);
    InvalidateRect(status, nullptr, FALSE);
    UpdateWindow(status);  // the lamps show it at once
}

void MainWindow::setProgress(std::int64_t written, std::int64_t total) {
    taskbar_.show(written, total);
}

std::string MainWindow::fileCaption(window::FileKind kind) const {
    HWND l = label(kind);
    std::vector<wchar_t> buffer(std::size_t(GetWindowTextLengthW(l)) + 1, L'\0');
    GetWindowTextW(l, buffer.data(), int(buffer.size()));
    return utf8(buffer.data());
}

void MainWindow::setFileCaption(window::FileKind kind, const std::string& caption) {
    HWND l = label(kind);
    const std::wstring text = wide(caption);
    SetWindowTextW(l, text.c_str());
    // Auto-sized: as wide and as high as its text.
    const SIZE size = textExtent(l, font_, text);
    SetWindowPos(l, nullptr, 0, 0, size.cx, size.cy, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    InvalidateRect(GetParent(l), nullptr, TRUE);
}

int MainWindow::fileCaptionWidth(window::FileKind kind, const std::string& text) const {
    return scale_.unscaled(textExtent(label(kind), font_, wide(text)).cx);
}

bool MainWindow::backupChecked() const {
    return IsDlgButtonChecked(window_, IDC_BACKUP) == BST_CHECKED;
}

void MainWindow::setStatus(const std::string& text) {
    HWND status = control(IDC_STATUS);
    SendMessageW(status, SB_SETTEXTW, 0, LPARAM(wide(text).c_str()));
    UpdateWindow(status);
    if (taskbar_.failed() && !(logic_ && logic_->running()))
        taskbar_.clear();  // the user has gone on since the failed update
}

window::Point MainWindow::position() const {
    RECT r{};
    GetWindowRect(window_, &r);
    return {r.left, r.top};
}

void MainWindow::move(window::Point position) {
    SetWindowPos(window_, nullptr, position.x, position.y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    // On a monitor of other pixels per inch the window was sized anew, perhaps from another corner.
    if (this->position() != position)
        SetWindowPos(window_, nullptr, position.x, position.y, 0, 0,
                     SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

window::Size MainWindow::frameSize() const {
    RECT r{};
    GetWindowRect(window_, &r);
    return {r.right - r.left, r.bottom - r.top};
}

window::Size MainWindow::screenSize() const {
    return {GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
}

void MainWindow::processMessages() {
    MSG message;
    while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
        if (message.message == WM_QUIT) {
            PostQuitMessage(int(message.wParam));  // for the message loop
            return;
        }
        if (!handleDialogKeys(message)) {
            TranslateMessage(&message);
            DispatchMessageW(&message);
        }
    }
}

void MainWindow::requestEnd() {
    PostQuitMessage(0);  // the message loop ends as soon as it starts
}

LRESULT CALLBACK MainWindow::windowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_NCCREATE) {
        auto* self = static_cast<MainWindow*>(reinterpret_cast<CREATESTRUCTW*>(lParam)->lpCreateParams);
        self->window_ = window;
        SetWindowLongPtrW(window, GWLP_USERDATA, LONG_PTR(self));
    }
    auto* self = reinterpret_cast<MainWindow*>(GetWindowLongPtrW(window, GWLP_USERDATA));
    if (!self)
        return DefWindowProcW(window, message, wParam, lParam);
    return self->handle(message, wParam, lParam);
}

void MainWindow::updateButtonClick() {
    logic_->UpdateButtonClick();
    if (Updating)
        taskbar_.fail();  // the run ended without completing, with or without a box
}

void MainWindow::showContextMenu(POINT point) {
    if (const auto command = trackContextMenu(window_, point, logic_->ContextMenuItems()))
        logic_->MenuCommandClick(*command);
}

LRESULT MainWindow::handle(UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == TaskbarProgress::buttonCreatedMessage()) {
        taskbar_.attach(window_);
        return 0;
    }
    switch (message) {
        case WM_DROPFILES: {
            const std::vector<std::string> paths = droppedFiles(HDROP(wParam));
            if (logic_)
                logic_->OpenFiles(paths);
            return 0;
        }
        case WM_CONTEXTMENU: {
            if (!logic_)
                break;
            // The caption and the frame keep their system menu.
            const bool keyboard = GET_X_LPARAM(lParam) == -1 && GET_Y_LPARAM(lParam) == -1;
            if (!keyboard && SendMessageW(window_, WM_NCHITTEST, 0, lParam) != HTCLIENT)
                break;
            statusClick_.reset();
            showContextMenu(contextMenuPoint(window_, lParam));
            return 0;
        }
        case WM_NOTIFY: {
            // The status bar tells of a right click with a notice; some versions of it then send
            // WM_CONTEXTMENU as well, at once. The menu opens once, after the click is handled.
            const auto* notice = reinterpret_cast<const NMHDR*>(lParam);
            if (notice->idFrom == IDC_STATUS && notice->code == NM_RCLICK) {
                const DWORD at = GetMessagePos();
                statusClick_ = POINT{GET_X_LPARAM(at), GET_Y_LPARAM(at)};
                PostMessageW(window_, kStatusMenuMessage, 0, 0);
            }
            break;
        }
        case kStatusMenuMessage:
            if (logic_ && statusClick_) {
                const POINT point = *statusClick_;
                statusClick_.reset();
                showContextMenu(point);
            }
            return 0;
        case WM_COMMAND:
            if (!logic_ || HIWORD(wParam) != BN_CLICKED)
                break;
            switch (LOWORD(wParam)) {
                case IDC_SELECT_UPDATE:
                    logic_->SelectUpdateButtonClick();
                    return 0;
                case IDC_SELECT_MOD:
                    logic_->SelectModButtonClick();
                    return 0;
                case IDC_UPDATE_BUTTON:
                    updateButtonClick();
                    return 0;
                case IDC_ABOUT_BUTTON:
                    logic_->AboutButtonClick();
                    return 0;
                case IDC_HELP_BUTTON:
                    logic_->HelpButtonClick();
                    return 0;
            }
            break;
        case WM_DRAWITEM: {
            const auto* item = reinterpret_cast<const DRAWITEMSTRUCT*>(lParam);
            if (item->CtlID == IDC_STATUS && item->itemID == 1) {
                lamps_.draw(item->hDC, item->rcItem, Updating);
                return TRUE;
            }
            break;
        }
        case WM_DPICHANGED: {
            // Another monitor: the layout at its scale, the client area the layout's size times it,
            // where the system suggests.
            rescale(Scale(HIWORD(wParam)));
            const RECT& suggested = *reinterpret_cast<const RECT*>(lParam);
            resize({suggested.left, suggested.top});
            return 0;
        }
        case WM_CLOSE:
            if (logic_)
                logic_->FormClose();
            DestroyWindow(window_);
            return 0;
        case WM_DESTROY:
            PostQuitMessage(0);
            return 0;
    }
    return DefWindowProcW(window_, message, wParam, lParam);
}

}  // namespace tessel::win32
