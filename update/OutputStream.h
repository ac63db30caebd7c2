// Where the rebuilt container is written: buffered, with a fast path for copying container
// data from file to file. Writing goes on at the file's position; the merge moves that position
// between flushes to write the entries in the order it chooses.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/File.h"

namespace tessel {

class OutputStream {
public:
    virtual ~OutputStream() = default;
    // Appends data; throws Error "Stream write error" when the file cannot take it.
    virtual void write(const void* data, std::size_t size) = 0;
    // Appends length bytes from offset of source; returns how many there were (fewer when
    // source ends early). Throws Error on read or write errors.
    virtual std::int64_t copyFrom(platform::File& source, std::int64_t offset, std::int64_t length) = 0;
    // Hands everything buffered to the file and starts writing what it has been given to the disk.
    // Afterwards the file's position may be moved; writing goes on from there.
    virtual void flush() = 0;
};

// Writes to an open file through a buffer; small pieces of container data go through the buffer
// too, large ones straight from file to file.
class FileOutput : public OutputStream {
public:
    explicit FileOutput(platform::File& file);
    void write(const void* data, std::size_t size) override;
    std::int64_t copyFrom(platform::File& source, std::int64_t offset, std::int64_t length) override;
    void flush() override;

private:
    [[noreturn]] void writeFailed(const std::error_code& error);
    [[noreturn]] static void readFailed(platform::File& source, const std::error_code& error);
    void drain();
    void written(std::int64_t bytes);
    void startWriteback();

    platform::File& file_;
    std::vector<char> buffer_;
    std::size_t used_ = 0;
    // The bytes handed to the file whose writing to the disk has not been started yet.
    std::int64_t pendingStart_ = 0;
    std::int64_t pendingEnd_ = 0;
};

}  // namespace tessel
