// Names from OEM-coded archives: the same bytes whether Tessel runs on Windows or elsewhere.
#include <gtest/gtest.h>

#ifdef _WIN32
#include <windows.h>
#endif

#include "platform/CodePage.h"
#include "platform/OemTable.h"

using namespace tessel::platform;

namespace {

// On Windows these rows check the system's own conversion, elsewhere our table of it.
TEST(CodePage, OemNamesBecomeWhatWindowsMakesOfThem) {
    const struct {
        const char* label;
        std::string oem;
        std::string ansi;
    } rows[] = {
        {"Ascii", "Mat\\Wall_01.mat", "Mat\\Wall_01.mat"},
        {"AccentedLetters", "caf\x82 \x8E\x99\x9A", "caf\xE9 \xC4\xD6\xDC"},
        {"BoxDrawingLines", "\xC9\xCD\xBB\xBA\xB3\xC4\xDA\xC5", "+-+\xA6\xA6-++"},
        {"Blocks", "\xB0\xDB\xDC\xDF", "\xA6\xA6_\xAF"},
        {"GreekAndMathematics", "\xE0\xE1\xE3\xE6\xF7\xFB\xFC", "a\xDFp\xB5\x98vn"},
        {"PesetaAndNoBreakSpace", "\x9E\xFF", "P\xA0"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.label);
        EXPECT_EQ(oemToAnsi(row.oem), row.ansi);
    }
}

#ifdef _WIN32
// The table used elsewhere must be Windows' conversion, byte for byte, for every upper byte.
TEST(CodePage, TableIsTheSystemsConversionForEveryUpperByte) {
    if (GetOEMCP() != 437 || GetACP() != 1252)
        GTEST_SKIP() << "needs the code pages 437 and 1252, has " << GetOEMCP() << " and " << GetACP();
    for (int byte = 0x80; byte <= 0xFF; ++byte) {
        const std::string oem(1, static_cast<char>(byte));
        EXPECT_EQ(static_cast<unsigned char>(cp437ToCp1252(oem)[0]),
                  static_cast<unsigned char>(oemToAnsi(oem)[0]))
            << "CP437 byte 0x" << std::hex << byte;
    }
}
#endif

}  // namespace
