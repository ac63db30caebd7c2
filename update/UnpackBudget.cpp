#include "update/UnpackBudget.h"

#include <algorithm>
#include <thread>

#ifdef __linux__
#include <sched.h>
#endif

namespace tessel {

namespace {
constexpr std::uint64_t kMB = 1u << 20;
// Input and output pieces, the engine's own buffers, the tables of the smaller decoders.
constexpr std::uint64_t kBaseMemory = 1 * kMB;

std::uint32_t u32(const std::uint8_t* p) {
    return static_cast<std::uint32_t>(p[0] | p[1] << 8 | p[2] << 16) | static_cast<std::uint32_t>(p[3]) << 24;
}
}  // namespace

std::uint64_t decoderMemory(std::uint16_t method, std::int64_t size, const std::vector<std::uint8_t>& head) {
    const std::uint64_t data = size > 0 ? static_cast<std::uint64_t>(size) : 0;
    switch (method) {
        case 0:  // stored
        case 8:  // Deflate
        case 9:  // Deflate64
            return kBaseMemory;
        case 12:  // BZip2: four bytes for each byte of a block, of 900 kB at most
            return kBaseMemory + 4 * kMB;
        case 14: {  // LZMA: version (2), properties' size (2), lc/lp/pb (1), dictionary (4)
            std::uint64_t dictionary = 0xFFFFFFFFu;
            if (head.size() >= 9)
                dictionary = u32(head.data() + 5);
            // The literal coder's tables: 0x300 entries of 2 bytes for each lc + lp state.
            const unsigned states = head.size() >= 5 ? (head[4] % 9) + (head[4] / 9) % 5 : 12;
            return kBaseMemory + std::min(data, dictionary) + (std::uint64_t{0x600} << std::min(states, 12u));
        }
        case 95:  // XZ: the dictionary, up to 1.5 GB
        case 93:  // Zstandard: the window, up to 2 GB (128 MB unless the decoder is told otherwise)
            return kBaseMemory + std::min<std::uint64_t>(data, 1536 * kMB);
        case 98:  // PPMd: the model's memory in MB less one, bits 4 to 11 of the first two bytes
            if (head.size() >= 2)
                return kBaseMemory + ((((head[0] | head[1] << 8) >> 4) & 0xFFu) + 1) * kMB;
            return kBaseMemory + 256 * kMB;
        default:  // a method unknown here (WinZip AES names the real one elsewhere): the largest
            return kBaseMemory + 256 * kMB;
    }
}

int unpackThreads(unsigned cores, std::size_t entries, std::uint64_t budget, std::uint64_t buffersPerThread,
                  std::uint64_t smallestDecoder) {
    std::uint64_t threads = std::max(1u, cores);
    threads = std::min<std::uint64_t>(threads, std::max<std::size_t>(1, entries));
    const std::uint64_t each = buffersPerThread + smallestDecoder;
    if (each > 0)
        threads = std::min(threads, std::max<std::uint64_t>(1, budget / each));
    return static_cast<int>(threads);
}

unsigned availableCores() {
    unsigned cores = std::thread::hardware_concurrency();
#ifdef __linux__
    cpu_set_t set;
    if (sched_getaffinity(0, sizeof set, &set) == 0) {
        const int allowed = CPU_COUNT(&set);
        if (allowed > 0 && (cores == 0 || static_cast<unsigned>(allowed) < cores))
            cores = static_cast<unsigned>(allowed);
    }
#endif
    return cores;
}

}  // namespace tessel
