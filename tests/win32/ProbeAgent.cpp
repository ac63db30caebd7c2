// The window probe's agent: loaded into the Tessel process by the probe (tests/win32/WindowProbe.cpp)
// to read what only the process itself can: the items of its popup menus, whether each control's
// text fits it in the control's own font, the windows' pixels per inch, and to send a window a
// message whose parameter points into the process. The probe runs probeAgentRun on a thread of
// its own in the process, with a block of the process's memory holding the request; the answer
// replaces it there, lines as WindowProbe.cpp describes them.
#include <windows.h>

#include <commctrl.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <sstream>
#include <string>
#include <vector>

#include "ProbeText.h"

namespace {

using probe::classOf;
using probe::lineText;

std::wstring textOf(HWND window) {
    std::vector<wchar_t> buffer(std::size_t(GetWindowTextLengthW(window)) + 1, L'\0');
    GetWindowTextW(window, buffer.data(), int(buffer.size()));
    return buffer.data();
}

// This process's visible top-level windows, in the order the system keeps them.
std::vector<HWND> ownWindows() {
    std::vector<HWND> windows;
    EnumWindows(
        [](HWND window, LPARAM found) -> BOOL {
            DWORD process = 0;
            GetWindowThreadProcessId(window, &process);
            if (process == GetCurrentProcessId() && IsWindowVisible(window))
                reinterpret_cast<std::vector<HWND>*>(found)->push_back(window);
            return TRUE;
        },
        LPARAM(&windows));
    return windows;
}

std::vector<HWND> childrenOf(HWND window) {
    std::vector<HWND> children;
    EnumChildWindows(
        window,
        [](HWND child, LPARAM found) -> BOOL {
            reinterpret_cast<std::vector<HWND>*>(found)->push_back(child);
            return TRUE;
        },
        LPARAM(&children));
    return children;
}

// menuitem <index>|<text>|enabled or greyed, for each item of each open popup menu.
void reportMenus(std::ostream& out) {
    for (HWND window : ownWindows()) {
        if (classOf(window) != "#32768")
            continue;
        DWORD_PTR answer = 0;
        if (!SendMessageTimeoutW(window, MN_GETHMENU, 0, 0, SMTO_ABORTIFHUNG, 2000, &answer) || !answer) {
            out << "menu unreadable\n";
            continue;
        }
        const HMENU menu = HMENU(answer);
        const int count = GetMenuItemCount(menu);
        out << "menu " << count << " items\n";
        for (int i = 0; i < count; ++i) {
            wchar_t text[256] = {};
            MENUITEMINFOW item{};
            item.cbSize = sizeof item;
            item.fMask = MIIM_STRING | MIIM_STATE;
            item.dwTypeData = text;
            item.cch = 255;
            if (!GetMenuItemInfoW(menu, UINT(i), TRUE, &item)) {
                out << "menuitem " << i + 1 << "|?|?\n";
                continue;
            }
            out << "menuitem " << i + 1 << "|" << lineText(text) << "|"
                << ((item.fState & MFS_DISABLED) ? "greyed" : "enabled") << "\n";
        }
    }
}

HFONT fontOf(HWND control) {
    const HFONT font = HFONT(SendMessageW(control, WM_GETFONT, 0, 0));
    return font ? font : HFONT(GetStockObject(SYSTEM_FONT));
}

// The size text takes in control's font; wrapped to width when width is not 0.
SIZE textSize(HWND control, const std::wstring& text, UINT format, int width = 0) {
    HDC dc = GetDC(control);
    HGDIOBJ old = SelectObject(dc, fontOf(control));
    RECT r{0, 0, width, 0};
    DrawTextW(dc, text.c_str(), int(text.size()), &r,
              DT_CALCRECT | format | (width > 0 ? DT_WORDBREAK : DT_SINGLELINE));
    SelectObject(dc, old);
    ReleaseDC(control, dc);
    return {r.right - r.left, r.bottom - r.top};
}

void fitLine(std::ostream& out, HWND control, const std::string& what, SIZE need, SIZE have) {
    const bool fits = need.cx <= have.cx && need.cy <= have.cy;
    out << "fit " << GetDlgCtrlID(control) << "|" << classOf(control) << "|" << what << "|need " << need.cx
        << " " << need.cy << "|have " << have.cx << " " << have.cy << "|" << (fits ? "fits" : "CUT") << "\n";
}

// One line for each visible control with a text, and for each status bar panel:
//   fit <id>|<class>|<text>|need <w> <h>|have <w> <h>|fits or CUT
// Buttons and check boxes say themselves what they need (BCM_GETIDEALSIZE, common controls 6).
void reportFit(std::ostream& out) {
    for (HWND window : ownWindows()) {
        const std::string windowClass = classOf(window);
        if (windowClass != "TesselMainForm" && windowClass != "#32770")
            continue;
        for (HWND control : childrenOf(window)) {
            if (!IsWindowVisible(control))
                continue;
            const std::string name = classOf(control);
            const std::wstring text = textOf(control);
            RECT client{};
            GetClientRect(control, &client);
            const SIZE have{client.right, client.bottom};
            const LONG style = GetWindowLongW(control, GWL_STYLE);
            if (_stricmp(name.c_str(), "Button") == 0) {
                const LONG kind = style & BS_TYPEMASK;
                if (kind == BS_GROUPBOX) {
                    // The caption sits on the frame, inset from its left and right end.
                    const SIZE caption = textSize(control, text, 0);
                    const SIZE average = textSize(control, L"x", 0);
                    fitLine(out, control, lineText(text), {caption.cx + 2 * average.cx, caption.cy}, have);
                    continue;
                }
                SIZE ideal{};
                if (SendMessageW(control, BCM_GETIDEALSIZE, 0, LPARAM(&ideal)))
                    fitLine(out, control, lineText(text), ideal, have);
                else
                    out << "fit " << GetDlgCtrlID(control) << "|Button|" << lineText(text)
                        << "|no ideal size\n";
                continue;
            }
            if (_stricmp(name.c_str(), "Static") == 0) {
                if ((style & SS_TYPEMASK) == SS_ICON || text.empty())
                    continue;
                const UINT prefix = (style & SS_NOPREFIX) ? DT_NOPREFIX : 0;
                const bool wraps = (style & SS_TYPEMASK) != SS_LEFTNOWORDWRAP &&
                                   textSize(control, L"X", prefix).cy * 2 <= have.cy;
                fitLine(out, control, lineText(text), textSize(control, text, prefix, wraps ? have.cx : 0),
                        have);
                continue;
            }
            if (name == "msctls_statusbar32") {
                const int parts = int(SendMessageW(control, SB_GETPARTS, 0, 0));
                for (int part = 0; part < parts; ++part) {
                    const int length = LOWORD(SendMessageW(control, SB_GETTEXTLENGTHW, WPARAM(part), 0));
                    std::vector<wchar_t> buffer(std::size_t(length) + 1, L'\0');
                    SendMessageW(control, SB_GETTEXTW, WPARAM(part), LPARAM(buffer.data()));
                    RECT panel{};
                    SendMessageW(control, SB_GETRECT, WPARAM(part), LPARAM(&panel));
                    if (length == 0)
                        continue;
                    int borders[3] = {};
                    SendMessageW(control, SB_GETBORDERS, 0, LPARAM(borders));
                    const SIZE need = textSize(control, buffer.data(), DT_NOPREFIX);
                    fitLine(out, control, "panel " + std::to_string(part) + " " + lineText(buffer.data()),
                            {need.cx + 2 * borders[1], need.cy},
                            {panel.right - panel.left, panel.bottom - panel.top});
                }
            }
        }
    }
}

using AwarenessContextOf = DPI_AWARENESS_CONTEXT(WINAPI*)(HWND);
using ContextsEqual = BOOL(WINAPI*)(DPI_AWARENESS_CONTEXT, DPI_AWARENESS_CONTEXT);
using DpiOf = UINT(WINAPI*)(HWND);

template <typename Function>
Function user32Function(const char* name) {
    return reinterpret_cast<Function>(
        reinterpret_cast<void*>(GetProcAddress(GetModuleHandleW(L"user32.dll"), name)));
}

// dpi <class>|<pixels per inch>|<awareness>, for each of the process's windows.
void reportDpi(std::ostream& out) {
    const auto contextOf = user32Function<AwarenessContextOf>("GetWindowDpiAwarenessContext");
    const auto equal = user32Function<ContextsEqual>("AreDpiAwarenessContextsEqual");
    const auto dpiOf = user32Function<DpiOf>("GetDpiForWindow");
    for (HWND window : ownWindows()) {
        std::string awareness = "unknown";
        if (contextOf && equal) {
            const DPI_AWARENESS_CONTEXT context = contextOf(window);
            const std::pair<DPI_AWARENESS_CONTEXT, const char*> known[] = {
                {DPI_AWARENESS_CONTEXT_PER_MONITOR_AWARE_V2, "per-monitor-v2"},
                {DPI_AWARENESS_CONTEXT_PER_MONITOR_AWARE, "per-monitor"},
                {DPI_AWARENESS_CONTEXT_SYSTEM_AWARE, "system"},
                {DPI_AWARENESS_CONTEXT_UNAWARE, "unaware"},
            };
            for (const auto& [value, name] : known) {
                if (equal(context, value)) {
                    awareness = name;
                    break;
                }
            }
        }
        out << "dpi " << classOf(window) << "|" << (dpiOf ? dpiOf(window) : 0) << "|" << awareness << "\n";
    }
}

// Tells the main window it now stands at dpi pixels per inch, as the system does when it moves to
// another monitor: WM_DPICHANGED with the suggested rectangle, the window scaled about its top left.
void changeDpi(std::ostream& out, int dpi) {
    const HWND main = FindWindowW(L"TesselMainForm", nullptr);
    const auto dpiOf = user32Function<DpiOf>("GetDpiForWindow");
    RECT r{};
    if (!main || !GetWindowRect(main, &r)) {
        out << "dpichange no window\n";
        return;
    }
    const int from = dpiOf ? int(dpiOf(main)) : 96;  // the system's idea; the window may think otherwise
    RECT suggested{r.left, r.top, r.left + MulDiv(r.right - r.left, dpi, from),
                   r.top + MulDiv(r.bottom - r.top, dpi, from)};
    // Waits for the answer however long it takes: the window reads the rectangle from this stack.
    SendMessageW(main, WM_DPICHANGED, MAKEWPARAM(dpi, dpi), LPARAM(&suggested));
    out << "dpichange " << from << " to " << dpi << "\n";
}

}  // namespace

// The request and the answer: a size (the block's bytes after it), then text ending in a zero.
extern "C" __declspec(dllexport) DWORD WINAPI probeAgentRun(void* block) {
    auto* capacity = static_cast<std::uint32_t*>(block);
    char* text = static_cast<char*>(block) + sizeof(std::uint32_t);
    const std::string request(text, strnlen(text, *capacity));
    std::ostringstream out;
    if (request == "menu")
        reportMenus(out);
    else if (request == "fit")
        reportFit(out);
    else if (request == "dpi")
        reportDpi(out);
    else if (request.rfind("dpichange ", 0) == 0)
        changeDpi(out, std::atoi(request.c_str() + 10));
    else
        out << "unknown request " << request << "\n";
    const std::string answer = out.str();
    const std::size_t length = std::min<std::size_t>(answer.size(), *capacity - 1);
    std::memcpy(text, answer.data(), length);
    text[length] = '\0';
    return 0;
}
