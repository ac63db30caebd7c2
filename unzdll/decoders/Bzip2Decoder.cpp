// bzip2 (method 12) through libbz2.
#include <bzlib.h>

#include "Decoder.h"

namespace tessel::unz {

namespace {

struct Bunzipper {
    bz_stream bz{};
    Bunzipper() {
        if (BZ2_bzDecompressInit(&bz, 0, 0) != BZ_OK)
            throw DecodeError(UNZ_E_MEMORY, "out of memory");
    }
    ~Bunzipper() { BZ2_bzDecompressEnd(&bz); }
};

}  // namespace

void decodeBzip2(ByteSource& in, ByteSink& out) {
    Bunzipper bunzipper;
    bz_stream& bz = bunzipper.bz;
    InputBuffer input(in);
    std::vector<char> buffer(kPieceSize);
    bool full = false;  // the last round filled the buffer: more may be waiting inside
    for (;;) {
        const std::uint8_t* next = input.next();
        if (input.available() == 0 && !full)
            damaged("bzip2", "the stream ends too soon");
        bz.next_in = const_cast<char*>(reinterpret_cast<const char*>(next));
        bz.avail_in = static_cast<unsigned>(input.available());
        bz.next_out = buffer.data();
        bz.avail_out = static_cast<unsigned>(buffer.size());
        const int result = BZ2_bzDecompress(&bz);
        input.take(input.available() - bz.avail_in);
        if (result == BZ_MEM_ERROR)
            throw DecodeError(UNZ_E_MEMORY, "out of memory");
        if (result != BZ_OK && result != BZ_STREAM_END)
            damaged("bzip2", result == BZ_DATA_ERROR_MAGIC ? "no bzip2 stream" : "invalid data");
        out.write(reinterpret_cast<const std::uint8_t*>(buffer.data()), buffer.size() - bz.avail_out);
        if (result == BZ_STREAM_END)
            return;
        full = bz.avail_out == 0;
    }
}

}  // namespace tessel::unz
