// The 8-bit code pages of ZIP and container names.
// Windows: the system's OEM and ANSI code pages. Elsewhere: CP437 and CP1252, converted as
// Windows converts them (OemTable.h).
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace tessel::platform {

// OEM to ANSI; bytes below 128 stay as they are.
std::string oemToAnsi(std::string_view oem);

// ANSI to UTF-8, for showing names on screen.
std::string ansiToUtf8(std::string_view ansi);

// UTF-8 to ANSI, exactly the reverse of ansiToUtf8: nothing when the text is not valid UTF-8 or has a
// character the ANSI code page lacks (no look-alikes are put in its place).
std::optional<std::string> utf8ToAnsi(std::string_view utf8);

}  // namespace tessel::platform
