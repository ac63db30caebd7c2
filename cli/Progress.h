// The one-line progress indicator of a long apply on a terminal: shown once the run has taken a
// second, redrawn in place at most ten times a second, erased before the result is printed.
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <ostream>

#include "update/OutputStream.h"

namespace tessel::cli {

class ProgressLine {
public:
    using Clock = std::function<std::chrono::steady_clock::time_point()>;

    // total: the bytes the run will write (0: unknown, the line shows the bytes written alone).
    ProgressLine(std::ostream& out, std::int64_t total, Clock clock = std::chrono::steady_clock::now);
    ~ProgressLine() { clear(); }
    ProgressLine(const ProgressLine&) = delete;
    ProgressLine& operator=(const ProgressLine&) = delete;

    void advance(std::int64_t bytes);
    // Erases the line, if it was shown.
    void clear();

private:
    std::ostream& out_;
    std::int64_t total_;
    Clock clock_;
    std::chrono::steady_clock::time_point start_, lastDrawn_;
    std::int64_t done_ = 0;
    std::size_t shownWidth_ = 0;
};

// Passes everything on to the real output and tells the line how much went through.
class ProgressOutput : public OutputStream {
public:
    ProgressOutput(std::unique_ptr<OutputStream> inner, ProgressLine& line)
        : inner_(std::move(inner)), line_(line) {}
    void write(const void* data, std::size_t size) override;
    std::int64_t copyFrom(platform::File& source, std::int64_t offset, std::int64_t length) override;
    void flush() override { inner_->flush(); }

private:
    std::unique_ptr<OutputStream> inner_;
    ProgressLine& line_;
};

}  // namespace tessel::cli
