#include "Decoder.h"

#include <array>

namespace tessel::unz {

namespace {

void copyStored(ByteSource& in, ByteSink& out) {
    std::vector<std::uint8_t> buffer(kPieceSize);
    while (std::size_t got = in.read(buffer.data(), buffer.size()))
        out.write(buffer.data(), got);
}

}  // namespace

bool isSupportedMethod(std::uint16_t method) {
    static constexpr std::array kMethods{kStored, kDeflate, kDeflate64, kBzip2, kLzma, kZstd, kXz, kPpmd};
    for (Method m : kMethods) {
        if (m == method)
            return true;
    }
    return false;
}

void decode(std::uint16_t method, ByteSource& in, ByteSink& out, std::uint64_t size) {
    switch (method) {
        case kStored:
            return copyStored(in, out);
        case kDeflate:
            return inflateZlib(in, out);
        case kDeflate64:
            return inflate64(in, out, true);
        case kBzip2:
            return decodeBzip2(in, out);
        case kLzma:
            return decodeZipLzma(in, out, size);
        case kZstd:
            return decodeZstd(in, out);
        case kXz:
            return decodeXz(in, out);
        case kPpmd:
            return decodeZipPpmd(in, out, size);
        default:
            throw DecodeError(UNZ_E_UNSUPPORTED, "compression method not supported");
    }
}

void damaged(const char* method, const std::string& why) {
    throw DecodeError(UNZ_E_DATA, std::string(method) + " data: " + why);
}

}  // namespace tessel::unz
