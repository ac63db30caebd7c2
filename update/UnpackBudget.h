// How much the unpacking of an update may take at once: the memory of each entry's decoder,
// estimated from its method before it starts, and from that and the processor's cores the number
// of threads that unpack.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace tessel {

// Decoder state and buffers of all the unpacking threads together.
inline constexpr std::uint64_t kUnpackMemory = 256u << 20;
// How many bytes of an entry's stored data decoderMemory() looks at.
inline constexpr std::size_t kEntryHeadBytes = 16;

// The most memory the decoder of an entry takes: from its compression method, its unpacked size
// and, where it names them, the first bytes of its stored data (the LZMA dictionary, the PPMd
// model); head is empty when they are not known (an encrypted entry). A dictionary is only ever
// touched as far as the data reaches, so it counts no more than the entry's size.
std::uint64_t decoderMemory(std::uint16_t method, std::int64_t size, const std::vector<std::uint8_t>& head);

// The number of unpacking threads: one per core, no more than there are entries to share out,
// and no more than the budget holds, each thread with its buffers and the smallest decoder of
// the entries. At least one.
int unpackThreads(unsigned cores, std::size_t entries, std::uint64_t budget, std::uint64_t buffersPerThread,
                  std::uint64_t smallestDecoder);

// The cores this process may run on (0 when the system cannot tell).
unsigned availableCores();

}  // namespace tessel
