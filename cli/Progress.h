// The one-line progress indicator of a long run on a terminal: shown once the run has taken a
// second, redrawn in place at most ten times a second, erased before the result is printed.
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <ostream>
#include <string>

namespace tessel::cli {

class ProgressLine {
public:
    using Clock = std::function<std::chrono::steady_clock::time_point()>;

    explicit ProgressLine(std::ostream& out, Clock clock = std::chrono::steady_clock::now)
        : ProgressLine(out, "Updating...", std::move(clock)) {}
    // A line that starts with label instead of "Updating...".
    ProgressLine(std::ostream& out, std::string label, Clock clock = std::chrono::steady_clock::now);
    ~ProgressLine() { clear(); }
    ProgressLine(const ProgressLine&) = delete;
    ProgressLine& operator=(const ProgressLine&) = delete;

    // written of total bytes are done (total 0: unknown, the line shows the bytes written alone).
    void show(std::int64_t written, std::int64_t total);
    // Erases the line, if it was shown.
    void clear();

private:
    std::ostream& out_;
    std::string label_;
    Clock clock_;
    std::chrono::steady_clock::time_point start_, lastDrawn_;
    std::size_t shownWidth_ = 0;
};

}  // namespace tessel::cli
