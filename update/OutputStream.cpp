#include "OutputStream.h"

#include <cstring>

#include "container/Error.h"
#include "platform/SystemDirs.h"

namespace tessel {

namespace {
constexpr std::size_t kBufferSize = 1 << 20;
// Container entries up to this size are read into the buffer; larger ones are copied by the kernel.
constexpr std::int64_t kDirectCopyFrom = 256 * 1024;
// The file is synced before it replaces the container; writing behind in pieces of this size lets
// the disk work while the rest is still being written, so that the sync has little left to do.
constexpr std::int64_t kWriteBehind = 32 << 20;
}  // namespace

FileOutput::FileOutput(platform::File& file) : file_(file), buffer_(kBufferSize) {}

void FileOutput::writeFailed(const std::error_code& error) {
    throw Error("Stream write error\n" + platform::describe(error) + " (" + platform::pathText(file_.path()) +
                ")");
}

void FileOutput::readFailed(platform::File& source, const std::error_code& error) {
    throw Error("Stream read error\n" + platform::describe(error) + " (" + platform::pathText(source.path()) +
                ")");
}

void FileOutput::startWriteback() {
    if (pendingEnd_ > pendingStart_)
        file_.startWriteback(pendingStart_, pendingEnd_ - pendingStart_);
    pendingStart_ = pendingEnd_;
}

void FileOutput::written(std::int64_t bytes) {
    if (bytes <= 0)
        return;
    const std::int64_t end = file_.position();
    if (end < 0)
        return;  // only the writing behind is lost; sync() still gets everything to the disk
    if (end - bytes != pendingEnd_) {
        startWriteback();
        pendingStart_ = end - bytes;
    }
    pendingEnd_ = end;
    if (pendingEnd_ - pendingStart_ >= kWriteBehind)
        startWriteback();
}

void FileOutput::drain() {
    if (used_ > 0 && !file_.write(buffer_.data(), used_))
        writeFailed(file_.error());
    written(static_cast<std::int64_t>(used_));
    used_ = 0;
}

void FileOutput::flush() {
    drain();
    startWriteback();
}

void FileOutput::write(const void* data, std::size_t size) {
    if (used_ + size > buffer_.size()) {
        drain();
        if (size >= buffer_.size()) {
            if (!file_.write(data, size))
                writeFailed(file_.error());
            written(static_cast<std::int64_t>(size));
            return;
        }
    }
    std::memcpy(buffer_.data() + used_, data, size);
    used_ += size;
}

std::int64_t FileOutput::copyFrom(platform::File& source, std::int64_t offset, std::int64_t length) {
    if (length <= 0)
        return 0;
    if (length <= kDirectCopyFrom) {
        if (used_ + static_cast<std::size_t>(length) > buffer_.size())
            drain();
        std::int64_t got = source.readAt(buffer_.data() + used_, static_cast<std::size_t>(length), offset);
        if (got < 0)
            readFailed(source, source.error());
        used_ += static_cast<std::size_t>(got);
        return got;
    }
    drain();
    platform::CopyResult result = platform::copyRange(source, offset, file_, length);
    if (result.error) {
        if (result.readFailed)
            readFailed(source, result.error);
        writeFailed(result.error);
    }
    written(result.copied);
    return result.copied;
}

}  // namespace tessel
