// The progress line of a long apply: silent for the first second, then one line redrawn in place.
#include <gtest/gtest.h>

#include <sstream>

#include "cli/Progress.h"

using namespace tessel::cli;
using namespace std::chrono_literals;

namespace {

struct FakeClock {
    std::chrono::steady_clock::time_point now{};
    ProgressLine::Clock clock() {
        return [this] { return now; };
    }
};

TEST(ProgressLine, SilentForTheFirstSecondThenRedrawnInPlace) {
    FakeClock time;
    std::ostringstream out;
    {
        ProgressLine line(out, 400 << 20, time.clock());
        line.advance(100 << 20);
        time.now += 900ms;
        line.advance(100 << 20);
        EXPECT_EQ(out.str(), "") << "a short run shows nothing";

        time.now += 200ms;
        line.advance(100 << 20);
        EXPECT_EQ(out.str(), "\rUpdating... 75% (300 of 400 MB)");

        time.now += 50ms;  // too soon for the next drawing
        line.advance(50 << 20);
        EXPECT_EQ(out.str(), "\rUpdating... 75% (300 of 400 MB)");

        time.now += 100ms;
        line.advance(50 << 20);
        EXPECT_EQ(out.str(), "\rUpdating... 75% (300 of 400 MB)\rUpdating... 100% (400 of 400 MB)");
        out.str("");
    }
    // Gone again when the run ends, so the result starts at the line's beginning.
    EXPECT_EQ(out.str(), "\r" + std::string(32, ' ') + "\r");
}

TEST(ProgressLine, UnknownTotalShowsTheBytesWritten) {
    FakeClock time;
    std::ostringstream out;
    ProgressLine line(out, 0, time.clock());
    time.now += 2s;
    line.advance(3 << 20);
    EXPECT_EQ(out.str(), "\rUpdating... 3 MB written");
}

TEST(ProgressLine, NothingToEraseAfterAShortRun) {
    FakeClock time;
    std::ostringstream out;
    {
        ProgressLine line(out, 10, time.clock());
        line.advance(10);
    }
    EXPECT_EQ(out.str(), "");
}

}  // namespace
