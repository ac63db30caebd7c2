#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "FakeWindow.h"
#include "window/ShortenPath.h"

using namespace tessel;
using window::PathStyle;

namespace {

struct ShortenCase {
    const char* name;
    PathStyle style;
    std::vector<std::string> steps;  // the path, then each shorter form in order
};

class ShortenPathTest : public testing::TestWithParam<ShortenCase> {};

TEST_P(ShortenPathTest, CutsLeadingDirectoriesUntilItFits) {
    const ShortenCase& c = GetParam();
    const std::string& path = c.steps.front();
    for (const std::string& expected : c.steps) {
        // Just wide enough for this step: every longer form is too wide.
        EXPECT_EQ(window::ShortenPath(path, test::fixedWidth(expected), test::fixedWidth, c.style), expected);
    }
    EXPECT_EQ(window::ShortenPath(path, 1, test::fixedWidth, c.style),
              c.steps.back());  // never less than the name
    EXPECT_EQ(window::ShortenPath(path, 10000, test::fixedWidth, c.style), path);
}

INSTANTIATE_TEST_SUITE_P(
    Paths, ShortenPathTest,
    testing::Values(
        ShortenCase{"Windows",
                    PathStyle::Windows,
                    {"C:\\Games\\JK\\Episode\\mymod.gob", "C:\\...\\JK\\Episode\\mymod.gob",
                     "C:\\...\\Episode\\mymod.gob", "C:\\...\\mymod.gob", "...\\mymod.gob", "mymod.gob"}},
        ShortenCase{"WindowsRoot", PathStyle::Windows, {"C:\\mymod.gob", "C:mymod.gob", "mymod.gob"}},
        ShortenCase{"Posix",
                    PathStyle::Posix,
                    {"/home/kyle/jk/mymod.gob", "/.../kyle/jk/mymod.gob", "/.../jk/mymod.gob",
                     "/.../mymod.gob", ".../mymod.gob", "mymod.gob"}},
        // A directory named with letters beyond ASCII is cut whole, never inside a character.
        ShortenCase{"Utf8",
                    PathStyle::Windows,
                    {"C:\\\xC3\xA9t\xC3\xA9\\JK\\mymod.gob", "C:\\...\\JK\\mymod.gob", "C:\\...\\mymod.gob",
                     "...\\mymod.gob", "mymod.gob"}},
        // A directory starting with "." loses its first four characters, as an earlier cut's "...\"
        // would; characters, not bytes.
        ShortenCase{"DotDirectory",
                    PathStyle::Posix,
                    {"/.\xC3\xA9\xC3\xA9/jk/mymod.gob", "/.../mymod.gob", ".../mymod.gob", "mymod.gob"}}),
    [](const testing::TestParamInfo<ShortenCase>& info) { return std::string(info.param.name); });

}  // namespace
