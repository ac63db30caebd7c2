// Zstandard (method 93) through libzstd. The entry holds one or more frames back to back.
#include <zstd.h>
#include <zstd_errors.h>

#include "Decoder.h"

namespace tessel::unz {

namespace {

struct Context {
    ZSTD_DStream* z = ZSTD_createDStream();
    ~Context() { ZSTD_freeDStream(z); }
};

}  // namespace

void decodeZstd(ByteSource& in, ByteSink& out) {
    Context context;
    if (!context.z)
        throw DecodeError(UNZ_E_MEMORY, "out of memory");
    InputBuffer input(in);
    std::vector<std::uint8_t> buffer(ZSTD_DStreamOutSize());
    std::size_t pending = 1;  // 0 once a frame is complete
    bool full = false;        // the last round filled the buffer: more may be waiting inside
    for (;;) {
        const std::uint8_t* next = input.next();
        if (input.available() == 0 && !full) {
            if (pending != 0)
                damaged("Zstandard", "the stream ends too soon");
            return;
        }
        ZSTD_inBuffer from{next, input.available(), 0};
        ZSTD_outBuffer to{buffer.data(), buffer.size(), 0};
        pending = ZSTD_decompressStream(context.z, &to, &from);
        input.take(from.pos);
        if (ZSTD_isError(pending)) {
            if (ZSTD_getErrorCode(pending) == ZSTD_error_memory_allocation)
                throw DecodeError(UNZ_E_MEMORY, "out of memory");
            if (ZSTD_getErrorCode(pending) == ZSTD_error_frameParameter_windowTooLarge)
                throw DecodeError(UNZ_E_MEMORY, "Zstandard stream needs a larger window than allowed");
            damaged("Zstandard", ZSTD_getErrorName(pending));
        }
        out.write(buffer.data(), to.pos);
        full = to.pos == to.size;
    }
}

}  // namespace tessel::unz
