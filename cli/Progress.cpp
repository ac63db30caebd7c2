#include "Progress.h"

#include <string>

namespace tessel::cli {

namespace {

constexpr auto kShowAfter = std::chrono::seconds(1);
constexpr auto kRedrawEvery = std::chrono::milliseconds(100);

std::string megabytes(std::int64_t bytes) {
    return std::to_string((bytes + (1 << 19)) >> 20);
}

}  // namespace

ProgressLine::ProgressLine(std::ostream& out, std::string label, Clock clock)
    : out_(out), label_(std::move(label)), clock_(std::move(clock)), start_(clock_()) {}

void ProgressLine::show(std::int64_t written, std::int64_t total) {
    const auto now = clock_();
    if (now - start_ < kShowAfter || (shownWidth_ > 0 && now - lastDrawn_ < kRedrawEvery))
        return;
    lastDrawn_ = now;
    std::string text = label_ + " ";
    if (total > 0) {
        text += std::to_string(written * 100 / total) + "% (" + megabytes(written) + " of " +
                megabytes(total) + " MB)";
    } else {
        text += megabytes(written) + " MB written";
    }
    const std::size_t width = text.size();
    if (width < shownWidth_)
        text.append(shownWidth_ - width, ' ');  // covers what the longer line before left
    out_ << '\r' << text << std::flush;
    shownWidth_ = std::max(shownWidth_, width);
}

void ProgressLine::clear() {
    if (shownWidth_ == 0)
        return;
    out_ << '\r' << std::string(shownWidth_, ' ') << '\r' << std::flush;
    shownWidth_ = 0;
}

}  // namespace tessel::cli
