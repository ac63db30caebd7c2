// tessel-cli's text on a Windows console: what std::cout writes there is read back from the
// console's own screen buffer. A console of this process's own (AllocConsole) stands in for the
// one the user started the program from.
#include <gtest/gtest.h>

#include <windows.h>

#include <iostream>
#include <string>

#include "cli/Progress.h"
#include "platform/Console.h"
#include "platform/Terminal.h"

using namespace tessel;

namespace {

class ConsoleTextTest : public ::testing::Test {
protected:
    void SetUp() override {
        FreeConsole();
        ASSERT_TRUE(AllocConsole());
        console_ = CreateFileW(L"CONOUT$", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                               nullptr, OPEN_EXISTING, 0, nullptr);
        ASSERT_NE(console_, INVALID_HANDLE_VALUE);
        oldOut_ = GetStdHandle(STD_OUTPUT_HANDLE);
        SetStdHandle(STD_OUTPUT_HANDLE, console_);
        // A code page without most of these letters: the text must not pass through it.
        oldCodePage_ = GetConsoleOutputCP();
        SetConsoleOutputCP(437);
        CONSOLE_SCREEN_BUFFER_INFO info{};
        ASSERT_TRUE(GetConsoleScreenBufferInfo(console_, &info));
        row_ = info.dwCursorPosition.Y;
    }
    void TearDown() override {
        SetConsoleOutputCP(oldCodePage_);
        SetStdHandle(STD_OUTPUT_HANDLE, oldOut_);
        CloseHandle(console_);
        FreeConsole();
    }

    // What the console shows on the line the test began on, without the blanks after it.
    std::wstring shownLine() const {
        CONSOLE_SCREEN_BUFFER_INFO info{};
        GetConsoleScreenBufferInfo(console_, &info);
        std::wstring line(std::size_t(info.dwSize.X), L' ');
        DWORD read = 0;
        ReadConsoleOutputCharacterW(console_, line.data(), DWORD(line.size()), {0, row_}, &read);
        line.resize(read);
        return line.substr(0, line.find_last_not_of(L' ') + 1);
    }

    HANDLE console_ = INVALID_HANDLE_VALUE;
    HANDLE oldOut_ = nullptr;
    UINT oldCodePage_ = 0;
    SHORT row_ = 0;
};

TEST_F(ConsoleTextTest, ShowsEveryLetterWhateverTheCodePage) {
    const platform::ConsoleText text;
    EXPECT_TRUE(platform::ConsoleText::showsStdout());
    EXPECT_TRUE(platform::stdoutIsUtf8Terminal()) << "names are converted for it";
    // UTF-8 of "café\ÿ–€ Ωmega", one character cut between two writes.
    const std::string utf8 = "caf\xC3\xA9\\\xC3\xBF\xE2\x80\x93\xE2\x82\xAC \xCE\xA9mega";
    std::cout << utf8.substr(0, 4) << std::flush;
    std::cout << utf8.substr(4) << std::flush;
    EXPECT_EQ(shownLine(), L"caf\u00E9\\\u00FF\u2013\u20AC \u03A9mega");
    EXPECT_EQ(GetConsoleOutputCP(), 437u) << "the console's code page is left as it was";
}

TEST_F(ConsoleTextTest, ProgressLineIsRedrawnInPlaceAndErased) {
    const platform::ConsoleText text;
    auto now = std::chrono::steady_clock::time_point{};
    {
        cli::ProgressLine line(std::cout, [&] { return now; });
        now += std::chrono::seconds(2);
        line.show(100 << 20, 1000 << 20);
        EXPECT_EQ(shownLine(), L"Updating... 10% (100 of 1000 MB)");
        now += std::chrono::seconds(1);
        line.show(1000 << 20, 1000 << 20);
        EXPECT_EQ(shownLine(), L"Updating... 100% (1000 of 1000 MB)");
    }
    EXPECT_EQ(shownLine(), L"");
    std::cout << "Update completed\n" << std::flush;
    EXPECT_EQ(shownLine(), L"Update completed");
}

TEST(ConsoleText, RedirectedOutputIsLeftAlone) {
    // The test runs with its output in a pipe, as a redirected tessel-cli does.
    DWORD mode = 0;
    if (GetConsoleMode(GetStdHandle(STD_OUTPUT_HANDLE), &mode))
        GTEST_SKIP() << "run on a console";
    const platform::ConsoleText text;
    EXPECT_FALSE(platform::ConsoleText::showsStdout());
    EXPECT_FALSE(platform::stdoutIsTerminal());
}

}  // namespace
