// Deflate64 (method 9, "enhanced deflate"): Deflate with a 64 KiB window, length code 285 taking
// 16 extra bits (lengths 3 to 65538) and the distance codes 30 and 31 (up to 65536 back). The
// same inflater reads plain Deflate when asked, with zlib's limits, so it can be compared with
// zlib on any input.
#include <array>

#include "Decoder.h"

namespace tessel::unz {

namespace {

constexpr unsigned kMaxBits = 15;
constexpr std::size_t kWindow = 65536;

constexpr std::array<std::uint16_t, 29> kLengthBase{3,  4,  5,  6,   7,   8,   9,   10,  11, 13,
                                                    15, 17, 19, 23,  27,  31,  35,  43,  51, 59,
                                                    67, 83, 99, 115, 131, 163, 195, 227, 258};
constexpr std::array<std::uint8_t, 29> kLengthExtra{0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 2, 2, 2,
                                                    2, 3, 3, 3, 3, 4, 4, 4, 4, 5, 5, 5, 5, 0};
constexpr std::array<std::uint32_t, 32> kDistanceBase{
    1,   2,   3,   4,   5,    7,    9,    13,   17,   25,   33,   49,    65,    97,    129,   193,
    257, 385, 513, 769, 1025, 1537, 2049, 3073, 4097, 6145, 8193, 12289, 16385, 24577, 32769, 49153};
constexpr std::array<std::uint8_t, 32> kDistanceExtra{
    0, 0, 0, 0, 1, 1, 2, 2, 3, 3, 4, 4, 5, 5, 6, 6, 7, 7, 8, 8, 9, 9, 10, 10, 11, 11, 12, 12, 13, 13, 14, 14};
constexpr std::array<std::uint8_t, 19> kCodeLengthOrder{16, 17, 18, 0, 8,  7, 9,  6, 10, 5,
                                                        11, 4,  12, 3, 13, 2, 14, 1, 15};

[[noreturn]] void bad(bool deflate64, const char* why) {
    damaged(deflate64 ? "Deflate64" : "Deflate", why);
}

// Bits from the least significant end of each byte, as Deflate packs them. Past the end of the
// input it reads zeros, so that a code near the end can be looked up whole; taking one of those
// zeros is an error.
class BitReader {
public:
    BitReader(ByteSource& source, bool deflate64) : input_(source), deflate64_(deflate64) {}

    std::uint32_t peek(unsigned count) {
        while (count_ < count) {
            const std::uint8_t* next = input_.next();
            std::uint64_t byte = 0;
            if (input_.available() > 0) {
                byte = *next;
                input_.take(1);
            } else {
                padding_ += 8;
            }
            bits_ |= byte << count_;
            count_ += 8;
        }
        return static_cast<std::uint32_t>(bits_ & ((std::uint64_t{1} << count) - 1));
    }
    void drop(unsigned count) {
        bits_ >>= count;
        count_ -= count;
        if (count_ < padding_)
            bad(deflate64_, "the stream ends too soon");
    }
    std::uint32_t take(unsigned count) {
        const std::uint32_t value = peek(count);
        drop(count);
        return value;
    }
    // To the next byte boundary, as a stored block starts.
    void align() { drop(count_ % 8); }

private:
    InputBuffer input_;
    bool deflate64_;
    std::uint64_t bits_ = 0;
    unsigned count_ = 0;
    unsigned padding_ = 0;
};

// A canonical Huffman code as one table indexed by the next `bits` input bits: each entry holds the
// symbol and the length of its code, or 0 where no code begins (an incomplete code).
class Huffman {
public:
    enum class Kind { CodeLengths, LiteralLength, Distance };

    // False for lengths that make no usable code: over-subscribed, or incomplete beyond what
    // Deflate allows (a literal/length or distance code of one code of one bit, or none).
    bool build(const std::uint8_t* lengths, unsigned count, Kind kind) {
        std::array<unsigned, kMaxBits + 1> perLength{};
        for (unsigned i = 0; i < count; ++i)
            ++perLength[lengths[i]];
        unsigned longest = kMaxBits;
        while (longest > 0 && perLength[longest] == 0)
            --longest;
        int left = 1;
        for (unsigned len = 1; len <= kMaxBits; ++len) {
            left = left * 2 - static_cast<int>(perLength[len]);
            if (left < 0)
                return false;
        }
        if (left > 0 && (kind == Kind::CodeLengths || longest > 1) && longest > 0)
            return false;
        if (longest == 0 && kind == Kind::CodeLengths)
            return false;
        bits_ = longest == 0 ? 1 : longest;
        table_.assign(std::size_t{1} << bits_, 0);
        // The first code of each length, then each symbol's code, bit-reversed into the table.
        std::array<unsigned, kMaxBits + 1> next{};
        unsigned code = 0;
        for (unsigned len = 1; len <= kMaxBits; ++len) {
            code = (code + (len > 1 ? perLength[len - 1] : 0)) << 1;
            next[len] = code;
        }
        for (unsigned symbol = 0; symbol < count; ++symbol) {
            const unsigned len = lengths[symbol];
            if (len == 0)
                continue;
            const unsigned c = next[len]++;
            unsigned reversed = 0;
            for (unsigned b = 0; b < len; ++b)
                reversed |= ((c >> b) & 1u) << (len - 1 - b);
            const std::uint16_t entry = static_cast<std::uint16_t>(symbol << 4 | len);
            for (std::size_t i = reversed; i < table_.size(); i += std::size_t{1} << len)
                table_[i] = entry;
        }
        return true;
    }

    // The next symbol, or -1 where the input holds no code of this table.
    int decode(BitReader& in) const {
        const std::uint16_t entry = table_[in.peek(bits_)];
        const unsigned len = entry & 15u;
        if (len == 0)
            return -1;
        in.drop(len);
        return entry >> 4;
    }

private:
    std::vector<std::uint16_t> table_;
    unsigned bits_ = 1;
};

class Inflater {
public:
    Inflater(ByteSource& in, ByteSink& out, bool deflate64)
        : in_(in, deflate64), out_(out), deflate64_(deflate64), window_(kWindow) {}

    void run() {
        bool last = false;
        while (!last) {
            last = in_.take(1) != 0;
            switch (in_.take(2)) {
                case 0:
                    storedBlock();
                    break;
                case 1:
                    fixedBlock();
                    break;
                case 2:
                    dynamicBlock();
                    break;
                default:
                    bad(deflate64_, "invalid block type");
            }
        }
        flush();
    }

private:
    void put(std::uint8_t byte) {
        window_[pos_++] = byte;
        ++produced_;
        if (pos_ == kWindow) {
            flush();
            pos_ = 0;
            flushed_ = 0;
        }
    }
    void flush() {
        out_.write(window_.data() + flushed_, pos_ - flushed_);
        flushed_ = pos_;
    }

    void storedBlock() {
        in_.align();
        const std::uint32_t length = in_.take(16);
        const std::uint32_t complement = in_.take(16);
        if ((length ^ 0xFFFFu) != complement)
            bad(deflate64_, "invalid stored block lengths");
        for (std::uint32_t i = 0; i < length; ++i)
            put(static_cast<std::uint8_t>(in_.take(8)));
    }

    void fixedBlock() {
        if (!fixedBuilt_) {
            std::array<std::uint8_t, 288 + 32> lengths{};
            for (unsigned i = 0; i < 288; ++i)
                lengths[i] = i < 144 ? 8 : i < 256 ? 9 : i < 280 ? 7 : 8;
            for (unsigned i = 0; i < 32; ++i)
                lengths[288 + i] = 5;
            fixedLiterals_.build(lengths.data(), 288, Huffman::Kind::LiteralLength);
            fixedDistances_.build(lengths.data() + 288, 32, Huffman::Kind::Distance);
            fixedBuilt_ = true;
        }
        codes(fixedLiterals_, fixedDistances_);
    }

    void dynamicBlock() {
        const unsigned literals = in_.take(5) + 257;
        const unsigned distances = in_.take(5) + 1;
        const unsigned codeLengths = in_.take(4) + 4;
        if (literals > (deflate64_ ? 288u : 286u) || distances > (deflate64_ ? 32u : 30u))
            bad(deflate64_, "too many length or distance symbols");
        std::array<std::uint8_t, 19> lengthLengths{};
        for (unsigned i = 0; i < codeLengths; ++i)
            lengthLengths[kCodeLengthOrder[i]] = static_cast<std::uint8_t>(in_.take(3));
        Huffman lengthCode;
        if (!lengthCode.build(lengthLengths.data(), 19, Huffman::Kind::CodeLengths))
            bad(deflate64_, "invalid code lengths set");

        std::array<std::uint8_t, 288 + 32> lengths{};
        const unsigned total = literals + distances;
        for (unsigned have = 0; have < total;) {
            const int symbol = lengthCode.decode(in_);
            if (symbol < 0)
                bad(deflate64_, "invalid code lengths set");
            if (symbol < 16) {
                lengths[have++] = static_cast<std::uint8_t>(symbol);
                continue;
            }
            std::uint8_t value = 0;
            unsigned repeat = 0;
            if (symbol == 16) {
                if (have == 0)
                    bad(deflate64_, "invalid bit length repeat");
                value = lengths[have - 1];
                repeat = 3 + in_.take(2);
            } else if (symbol == 17) {
                repeat = 3 + in_.take(3);
            } else {
                repeat = 11 + in_.take(7);
            }
            if (have + repeat > total)
                bad(deflate64_, "invalid bit length repeat");
            while (repeat--)
                lengths[have++] = value;
        }
        if (lengths[256] == 0)
            bad(deflate64_, "invalid code -- missing end-of-block");
        Huffman literalCode;
        Huffman distanceCode;
        if (!literalCode.build(lengths.data(), literals, Huffman::Kind::LiteralLength))
            bad(deflate64_, "invalid literal/lengths set");
        if (!distanceCode.build(lengths.data() + literals, distances, Huffman::Kind::Distance))
            bad(deflate64_, "invalid distances set");
        codes(literalCode, distanceCode);
    }

    void codes(const Huffman& literalCode, const Huffman& distanceCode) {
        for (;;) {
            const int symbol = literalCode.decode(in_);
            if (symbol < 0)
                bad(deflate64_, "invalid literal/length code");
            if (symbol < 256) {
                put(static_cast<std::uint8_t>(symbol));
                continue;
            }
            if (symbol == 256)
                return;
            const unsigned index = static_cast<unsigned>(symbol) - 257;
            if (index >= kLengthBase.size())
                bad(deflate64_, "invalid literal/length code");
            std::uint32_t length = 0;
            if (deflate64_ && index == 28)
                length = 3 + in_.take(16);
            else
                length = kLengthBase[index] + in_.take(kLengthExtra[index]);

            const int distanceSymbol = distanceCode.decode(in_);
            if (distanceSymbol < 0 || distanceSymbol >= (deflate64_ ? 32 : 30))
                bad(deflate64_, "invalid distance code");
            const std::uint32_t distance = kDistanceBase[static_cast<unsigned>(distanceSymbol)] +
                                           in_.take(kDistanceExtra[static_cast<unsigned>(distanceSymbol)]);
            if (distance > produced_)
                bad(deflate64_, "invalid distance too far back");
            std::size_t from = (pos_ + kWindow - distance) % kWindow;
            while (length--) {
                put(window_[from]);
                from = (from + 1) % kWindow;
            }
        }
    }

    BitReader in_;
    ByteSink& out_;
    bool deflate64_;
    std::vector<std::uint8_t> window_;
    std::size_t pos_ = 0;
    std::size_t flushed_ = 0;
    std::uint64_t produced_ = 0;
    Huffman fixedLiterals_;
    Huffman fixedDistances_;
    bool fixedBuilt_ = false;
};

}  // namespace

void inflate64(ByteSource& in, ByteSink& out, bool deflate64) {
    Inflater(in, out, deflate64).run();
}

}  // namespace tessel::unz
