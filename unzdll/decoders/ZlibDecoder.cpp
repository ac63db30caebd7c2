// Deflate (method 8) through zlib.
#include <zlib.h>

#include "Decoder.h"

namespace tessel::unz {

namespace {

struct Inflater {
    z_stream z{};
    Inflater() {
        if (inflateInit2(&z, -MAX_WBITS) != Z_OK)
            throw DecodeError(UNZ_E_MEMORY, "out of memory");
    }
    ~Inflater() { inflateEnd(&z); }
};

}  // namespace

void inflateZlib(ByteSource& in, ByteSink& out) {
    Inflater inflater;
    z_stream& z = inflater.z;
    InputBuffer input(in);
    std::vector<std::uint8_t> buffer(kPieceSize);
    bool full = false;  // the last round filled the buffer: more may be waiting inside
    for (;;) {
        const std::uint8_t* next = input.next();
        if (input.available() == 0 && !full)
            damaged("Deflate", "the stream ends too soon");
        z.next_in = const_cast<Bytef*>(next);
        z.avail_in = static_cast<uInt>(input.available());
        z.next_out = buffer.data();
        z.avail_out = static_cast<uInt>(buffer.size());
        const int result = inflate(&z, Z_NO_FLUSH);
        input.take(input.available() - z.avail_in);
        if (result == Z_MEM_ERROR)
            throw DecodeError(UNZ_E_MEMORY, "out of memory");
        if (result != Z_OK && result != Z_STREAM_END && result != Z_BUF_ERROR)
            damaged("Deflate", z.msg ? z.msg : "invalid data");
        out.write(buffer.data(), buffer.size() - z.avail_out);
        if (result == Z_STREAM_END)
            return;
        full = z.avail_out == 0;
    }
}

}  // namespace tessel::unz
