// What the window probe and its agent share: texts as they print them.
#pragma once

#include <windows.h>

#include <string>

namespace probe {

// UTF-8, a line break shown as "~", so that each item keeps to one line.
inline std::string lineText(const std::wstring& text) {
    const int n =
        WideCharToMultiByte(CP_UTF8, 0, text.data(), int(text.size()), nullptr, 0, nullptr, nullptr);
    std::string out(std::size_t(n > 0 ? n : 0), '\0');
    if (n > 0)
        WideCharToMultiByte(CP_UTF8, 0, text.data(), int(text.size()), out.data(), n, nullptr, nullptr);
    for (char& c : out) {
        if (c == '\n' || c == '\r')
            c = '~';
    }
    return out;
}

inline std::string classOf(HWND window) {
    wchar_t name[256] = {};
    GetClassNameW(window, name, 256);
    return lineText(name);
}

}  // namespace probe
