// Hands a fuzzer's bytes to code that reads files: an in-memory file reached through /proc.
#pragma once

#include <sys/mman.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <string>

inline std::string fuzzInputFile(const std::uint8_t* data, std::size_t size) {
    static const int fd = memfd_create("tessel-fuzz", 0);
    if (ftruncate(fd, 0) != 0 || (size > 0 && pwrite(fd, data, size, 0) != static_cast<ssize_t>(size)))
        abort();
    return "/proc/self/fd/" + std::to_string(fd);
}
