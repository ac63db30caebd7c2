// Reads the Tessel windows on the screen for the window tests under Wine, and asks the main window
// to close. Prints one line per window and per control, coordinates in pixels:
//   window <class>|<title>|<left> <top> <width> <height>|client <width> <height>
//   control <id>|<class>|<text>|<left> <top> <width> <height> (client coordinates)|centre <x> <y> (screen)
// Usage: probe dump | probe close
#include <windows.h>

#include <cstdio>
#include <string>

namespace {

std::string utf8(const wchar_t* text) {
    const int n = WideCharToMultiByte(CP_UTF8, 0, text, -1, nullptr, 0, nullptr, nullptr);
    std::string out(std::size_t(n > 0 ? n - 1 : 0), '\0');
    if (n > 1)
        WideCharToMultiByte(CP_UTF8, 0, text, -1, out.data(), n, nullptr, nullptr);
    return out;
}

std::string textOf(HWND window) {
    wchar_t buffer[1024] = {};
    SendMessageTimeoutW(window, WM_GETTEXT, 1024, LPARAM(buffer), SMTO_ABORTIFHUNG, 2000, nullptr);
    std::string text = utf8(buffer);
    for (char& c : text) {
        if (c == '\n' || c == '\r')
            c = '~';  // one line per control
    }
    return text;
}

std::string classOf(HWND window) {
    wchar_t name[256] = {};
    GetClassNameW(window, name, 256);
    return utf8(name);
}

BOOL CALLBACK printChild(HWND child, LPARAM top) {
    RECT r{};
    GetWindowRect(child, &r);
    POINT centre{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
    MapWindowPoints(nullptr, HWND(top), reinterpret_cast<POINT*>(&r), 2);
    std::printf("control %d|%s|%s|%ld %ld %ld %ld|centre %ld %ld\n", GetDlgCtrlID(child),
                classOf(child).c_str(), textOf(child).c_str(), r.left, r.top, r.right - r.left,
                r.bottom - r.top, centre.x, centre.y);
    return TRUE;
}

BOOL CALLBACK printWindow(HWND window, LPARAM) {
    const std::string name = classOf(window);
    if (!IsWindowVisible(window) || (name != "TesselMainForm" && name != "#32770"))
        return TRUE;
    RECT r{}, client{};
    GetWindowRect(window, &r);
    GetClientRect(window, &client);
    std::printf("window %s|%s|%ld %ld %ld %ld|client %ld %ld\n", name.c_str(), textOf(window).c_str(), r.left,
                r.top, r.right - r.left, r.bottom - r.top, client.right, client.bottom);
    EnumChildWindows(window, printChild, LPARAM(window));
    return TRUE;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
    const std::wstring command = argc > 1 ? argv[1] : L"dump";
    if (command == L"close") {
        HWND main = FindWindowW(L"TesselMainForm", nullptr);
        return main && PostMessageW(main, WM_CLOSE, 0, 0) ? 0 : 1;
    }
    EnumWindows(printWindow, 0);
    return 0;
}
