#include "Text.h"

#include <windows.h>

namespace tessel::win32 {

namespace {
std::string narrow(const std::wstring& text, UINT codePage) {
    if (text.empty())
        return {};
    const int n =
        WideCharToMultiByte(codePage, 0, text.data(), int(text.size()), nullptr, 0, nullptr, nullptr);
    std::string out(std::size_t(n > 0 ? n : 0), '\0');
    if (n > 0)
        WideCharToMultiByte(codePage, 0, text.data(), int(text.size()), out.data(), n, nullptr, nullptr);
    return out;
}
}  // namespace

std::wstring wide(const std::string& utf8) {
    if (utf8.empty())
        return {};
    const int n = MultiByteToWideChar(CP_UTF8, 0, utf8.data(), int(utf8.size()), nullptr, 0);
    std::wstring out(std::size_t(n > 0 ? n : 0), L'\0');
    if (n > 0)
        MultiByteToWideChar(CP_UTF8, 0, utf8.data(), int(utf8.size()), out.data(), n);
    return out;
}

std::string utf8(const std::wstring& text) {
    return narrow(text, CP_UTF8);
}

std::string ansi(const std::wstring& text) {
    return narrow(text, CP_ACP);
}

}  // namespace tessel::win32
