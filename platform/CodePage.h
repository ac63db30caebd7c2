// The 8-bit code pages of ZIP and container names.
// Windows: the system's OEM and ANSI code pages. Elsewhere: CP437 and CP1252, converted as
// Windows converts them (OemTable.h).
#pragma once

#include <string>
#include <string_view>

namespace tessel::platform {

// OEM to ANSI; bytes below 128 stay as they are.
std::string oemToAnsi(std::string_view oem);

// ANSI to UTF-8, for showing names on screen.
std::string ansiToUtf8(std::string_view ansi);

}  // namespace tessel::platform
