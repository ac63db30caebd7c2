// Between the window logic's texts (UTF-8) and the Windows API's (UTF-16), and the code page.
#pragma once

#include <string>

namespace tessel::win32 {

std::wstring wide(const std::string& utf8);
std::string utf8(const std::wstring& text);
// The text in the system's ANSI code page, as archive passwords are written there.
std::string ansi(const std::wstring& text);

}  // namespace tessel::win32
