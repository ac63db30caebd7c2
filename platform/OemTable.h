// CP437 (the OEM code page of US and Western European Windows) to CP1252 (its ANSI code page),
// byte for byte as Windows converts it: characters that CP1252 lacks become the look-alikes of the
// system's best-fit mapping (box-drawing lines "+", "-" and broken bar, Greek letters Latin ones).
#pragma once

#include <string>
#include <string_view>

namespace tessel::platform {

// Bytes below 128 stay as they are.
std::string cp437ToCp1252(std::string_view oem);

}  // namespace tessel::platform
