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

ProgressLine::ProgressLine(std::ostream& out, std::int64_t total, Clock clock)
    : out_(out), total_(total), clock_(std::move(clock)), start_(clock_()) {}

void ProgressLine::advance(std::int64_t bytes) {
    done_ += bytes;
    const auto now = clock_();
    if (now - start_ < kShowAfter || (shownWidth_ > 0 && now - lastDrawn_ < kRedrawEvery))
        return;
    lastDrawn_ = now;
    std::string text = "Updating... ";
    if (total_ > 0) {
        text += std::to_string(done_ * 100 / total_) + "% (" + megabytes(done_) + " of " + megabytes(total_) +
                " MB)";
    } else {
        text += megabytes(done_) + " MB written";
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

void ProgressOutput::write(const void* data, std::size_t size) {
    inner_->write(data, size);
    line_.advance(static_cast<std::int64_t>(size));
}

std::int64_t ProgressOutput::copyFrom(platform::File& source, std::int64_t offset, std::int64_t length) {
    const std::int64_t copied = inner_->copyFrom(source, offset, length);
    line_.advance(copied);
    return copied;
}

}  // namespace tessel::cli
