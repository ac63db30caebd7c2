// LZMA (method 14) and XZ (method 95) through liblzma.
//
// An LZMA entry starts with a header of its own: the LZMA SDK version that wrote it (2 bytes),
// the size of the properties (2 bytes, little-endian, 5), and the properties (lc/lp/pb and the
// dictionary size), as in a .lzma file; the raw LZMA1 stream follows, with or without an end
// marker (general purpose flag bit 1). Both forms end at the entry's size.
#include <lzma.h>

#include <algorithm>
#include <cstdlib>

#include "Decoder.h"

namespace tessel::unz {

namespace {

// XZ streams name their dictionary; none that archivers write needs this much.
constexpr std::uint64_t kXzMemoryLimit = std::uint64_t{1} << 30;

struct Stream {
    lzma_stream z = LZMA_STREAM_INIT;
    ~Stream() { lzma_end(&z); }
};

struct Properties {
    lzma_options_lzma* options = nullptr;
    ~Properties() { std::free(options); }
};

// Feeds the stream from `input` until liblzma reports its end.
void run(const char* method, lzma_stream& z, InputBuffer& input, ByteSink& out) {
    std::vector<std::uint8_t> buffer(kPieceSize);
    for (;;) {
        const std::uint8_t* next = input.next();
        z.next_in = next;
        z.avail_in = input.available();
        z.next_out = buffer.data();
        z.avail_out = buffer.size();
        const lzma_ret result = lzma_code(&z, input.ended() ? LZMA_FINISH : LZMA_RUN);
        input.take(input.available() - z.avail_in);
        out.write(buffer.data(), buffer.size() - z.avail_out);
        switch (result) {
            case LZMA_OK:
                break;
            case LZMA_STREAM_END:
                return;
            case LZMA_MEM_ERROR:
                throw DecodeError(UNZ_E_MEMORY, "out of memory");
            case LZMA_MEMLIMIT_ERROR:
                throw DecodeError(UNZ_E_MEMORY,
                                  std::string(method) + " stream needs more than 1 GiB of memory");
            case LZMA_OPTIONS_ERROR:
                throw DecodeError(UNZ_E_UNSUPPORTED, std::string(method) + " settings not supported");
            case LZMA_BUF_ERROR:
                damaged(method, "the stream ends too soon");
            default:
                damaged(method, "invalid data");
        }
    }
}

}  // namespace

void decodeZipLzma(ByteSource& in, ByteSink& out, std::uint64_t size) {
    InputBuffer input(in);
    std::uint8_t header[9];
    for (std::uint8_t& byte : header) {
        const std::uint8_t* next = input.next();
        if (input.available() == 0)
            damaged("LZMA", "the stream ends too soon");
        byte = *next;
        input.take(1);
    }
    if ((header[2] | header[3] << 8) != 5)
        damaged("LZMA", "invalid header");

    lzma_filter filters[2] = {{LZMA_FILTER_LZMA1, nullptr}, {LZMA_VLI_UNKNOWN, nullptr}};
    Properties properties;
    if (lzma_properties_decode(&filters[0], nullptr, header + 4, 5) != LZMA_OK)
        throw DecodeError(UNZ_E_UNSUPPORTED, "LZMA settings not supported");
    properties.options = static_cast<lzma_options_lzma*>(filters[0].options);
    // No match reaches further back than the entry is long: a larger dictionary is never used.
    properties.options->dict_size = static_cast<std::uint32_t>(std::max<std::uint64_t>(
        LZMA_DICT_SIZE_MIN, std::min<std::uint64_t>(size, properties.options->dict_size)));
    filters[0].id = LZMA_FILTER_LZMA1EXT;
    properties.options->ext_flags = LZMA_LZMA1EXT_ALLOW_EOPM;
    properties.options->ext_size_low = static_cast<std::uint32_t>(size);
    properties.options->ext_size_high = static_cast<std::uint32_t>(size >> 32);

    Stream stream;
    const lzma_ret ready = lzma_raw_decoder(&stream.z, filters);
    if (ready == LZMA_MEM_ERROR)
        throw DecodeError(UNZ_E_MEMORY, "out of memory");
    if (ready != LZMA_OK)
        throw DecodeError(UNZ_E_UNSUPPORTED, "LZMA settings not supported");
    run("LZMA", stream.z, input, out);
}

void decodeXz(ByteSource& in, ByteSink& out) {
    Stream stream;
    if (lzma_stream_decoder(&stream.z, kXzMemoryLimit, 0) != LZMA_OK)
        throw DecodeError(UNZ_E_MEMORY, "out of memory");
    InputBuffer input(in);
    run("XZ", stream.z, input, out);
}

}  // namespace tessel::unz
