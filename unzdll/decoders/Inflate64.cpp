// Deflate64 (method 9, "enhanced deflate"): Deflate with a 64 KiB window, length code 285 taking
// 16 extra bits (lengths 3 to 65538) and the distance codes 30 and 31 (up to 65536 back). The
// same inflater reads plain Deflate when asked, with zlib's limits, so it can be compared with
// zlib on any input.
#include <algorithm>
#include <array>
#include <bit>
#include <cstring>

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

// Bits from the least significant end of each byte, as Deflate packs them, held in a 64-bit
// buffer that is refilled a word at a time. Past the end of the input it reads zeros, so that a
// code near the end can be looked up whole; taking one of those zeros is an error.
class BitReader {
public:
    BitReader(ByteSource& source, bool deflate64) : input_(source), deflate64_(deflate64) {}

    // At least 56 bits in the buffer (zeros past the end of the input).
    void refill() {
        if (count_ >= 56)
            return;
        const std::uint8_t* next = input_.next();
        if (input_.available() >= 8) {
            std::uint64_t word;
            std::memcpy(&word, next, 8);
            if constexpr (std::endian::native == std::endian::big)
                word = byteswap(word);
            bits_ |= word << count_;
            const unsigned bytes = (63 - count_) >> 3;
            input_.take(bytes);
            count_ += bytes * 8;
            return;
        }
        while (count_ <= 56) {
            next = input_.next();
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
    }
    // The next bits, count <= 32, after a refill() that left enough.
    std::uint32_t bits() const { return static_cast<std::uint32_t>(bits_); }
    void drop(unsigned count) {
        bits_ >>= count;
        count_ -= count;
        if (count_ < padding_)
            bad(deflate64_, "the stream ends too soon");
    }
    std::uint32_t take(unsigned count) {
        refill();
        const std::uint32_t value = static_cast<std::uint32_t>(bits_ & ((std::uint64_t{1} << count) - 1));
        drop(count);
        return value;
    }
    // To the next byte boundary, as a stored block starts.
    void align() { drop(count_ % 8); }
    // Whole bytes in the buffer, real ones (not zeros past the end).
    bool buffered() const { return count_ > padding_; }
    InputBuffer& input() { return input_; }

    static std::uint64_t byteswap(std::uint64_t v) {
        std::uint64_t r = 0;
        for (int i = 0; i < 8; ++i, v >>= 8)
            r = r << 8 | (v & 0xFF);
        return r;
    }

    InputBuffer input_;
    bool deflate64_;
    std::uint64_t bits_ = 0;
    unsigned count_ = 0;
    unsigned padding_ = 0;
};

// A canonical Huffman code as a table indexed by the next kRootBits input bits; codes longer than
// that continue in a second table for their first kRootBits bits. Each entry holds the symbol and
// the length of its code, or for a long code's first bits where its second table starts and how
// many bits index it; 0 where no code begins (an incomplete code).
class Huffman {
public:
    enum class Kind { CodeLengths, LiteralLength, Distance };
    static constexpr unsigned kRootBits = 10;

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

        // The first code of each length, then each symbol's code, bit-reversed.
        std::array<unsigned, kMaxBits + 1> next{};
        unsigned code = 0;
        for (unsigned len = 1; len <= kMaxBits; ++len) {
            code = (code + (len > 1 ? perLength[len - 1] : 0)) << 1;
            next[len] = code;
        }
        std::array<std::uint16_t, 320> reversedCode{};
        std::array<unsigned, 1u << kRootBits> subBits{};  // by root index: the longest code's extra bits
        for (unsigned symbol = 0; symbol < count; ++symbol) {
            const unsigned len = lengths[symbol];
            if (len == 0)
                continue;
            const unsigned c = next[len]++;
            unsigned reversed = 0;
            for (unsigned b = 0; b < len; ++b)
                reversed |= ((c >> b) & 1u) << (len - 1 - b);
            reversedCode[symbol] = static_cast<std::uint16_t>(reversed);
            if (len > kRootBits) {
                unsigned& sub = subBits[reversed & kRootMask];
                sub = std::max(sub, len - kRootBits);
            }
        }
        std::size_t size = std::size_t{1} << kRootBits;
        std::array<std::uint32_t, 1u << kRootBits> subStart{};
        for (unsigned root = 0; root < (1u << kRootBits); ++root) {
            if (subBits[root] > 0) {
                subStart[root] = static_cast<std::uint32_t>(size);
                size += std::size_t{1} << subBits[root];
            }
        }
        table_.assign(size, 0);
        for (unsigned root = 0; root < (1u << kRootBits); ++root) {
            if (subBits[root] > 0)
                table_[root] = subStart[root] << 8 | kSubTable | subBits[root];
        }
        for (unsigned symbol = 0; symbol < count; ++symbol) {
            const unsigned len = lengths[symbol];
            if (len == 0)
                continue;
            const unsigned reversed = reversedCode[symbol];
            const std::uint32_t entry = symbol << 8 | len;
            if (len <= kRootBits) {
                for (std::size_t i = reversed; i < (std::size_t{1} << kRootBits); i += std::size_t{1} << len)
                    table_[i] = entry;
            } else {
                const unsigned root = reversed & kRootMask;
                const std::size_t end = std::size_t{1} << subBits[root];
                for (std::size_t i = reversed >> kRootBits; i < end; i += std::size_t{1} << (len - kRootBits))
                    table_[subStart[root] + i] = entry;
            }
        }
        return true;
    }

    // The next symbol, or -1 where the input holds no code of this table. Needs 15 bits in the
    // reader's buffer.
    int decode(BitReader& in) const {
        const std::uint32_t bits = in.bits();
        std::uint32_t entry = table_[bits & kRootMask];
        if (entry & kSubTable)
            entry = table_[(entry >> 8) + ((bits >> kRootBits) & ((1u << (entry & 15u)) - 1))];
        const unsigned len = entry & 31u;
        if (len == 0)
            return -1;
        in.drop(len);
        return static_cast<int>(entry >> 8);
    }
    const std::uint32_t* table() const { return table_.data(); }

    static constexpr unsigned kRootMask = (1u << kRootBits) - 1;
    static constexpr std::uint32_t kSubTable = 0x80;

private:
    std::vector<std::uint32_t> table_;
};

class Inflater {
public:
    Inflater(ByteSource& in, ByteSink& out, bool deflate64)
        : in_(in, deflate64), out_(out), deflate64_(deflate64), buffer_(kBufferSize) {}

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
    // The output: the window of the last 64 KiB before pos_, the data since, and room for the
    // longest match and a word more, so that matches are copied a word at a time without wrapping.
    static constexpr std::size_t kChunk = 256 * 1024;
    static constexpr std::size_t kSlack = 65538 + 32;
    static constexpr std::size_t kBufferSize = kWindow + kChunk + kSlack;
    static constexpr std::size_t kLimit = kWindow + kChunk;

    void flush() {
        out_.write(buffer_.data() + flushed_, pos_ - flushed_);
        flushed_ = pos_;
    }
    // Keeps the window, hands out the rest, when a match might not fit any more.
    void makeRoom() {
        if (pos_ < kLimit)
            return;
        flush();
        slid_ += pos_ - kWindow;
        std::memmove(buffer_.data(), buffer_.data() + pos_ - kWindow, kWindow);
        pos_ = flushed_ = kWindow;
    }

    void storedBlock() {
        in_.align();
        const std::uint32_t length = in_.take(16);
        const std::uint32_t complement = in_.take(16);
        if ((length ^ 0xFFFFu) != complement)
            bad(deflate64_, "invalid stored block lengths");
        std::uint32_t left = length;
        // The bytes already in the bit buffer, then straight from the input.
        while (left > 0 && in_.buffered()) {
            makeRoom();
            buffer_[pos_++] = static_cast<std::uint8_t>(in_.take(8));
            --left;
        }
        InputBuffer& input = in_.input();
        while (left > 0) {
            makeRoom();
            const std::uint8_t* next = input.next();
            const std::size_t piece = std::min<std::size_t>({left, input.available(), kLimit - pos_ + 1});
            if (piece == 0) {
                in_.take(8);  // reads past the end: fails
                continue;
            }
            std::memcpy(buffer_.data() + pos_, next, piece);
            input.take(piece);
            pos_ += piece;
            left -= static_cast<std::uint32_t>(piece);
        }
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
        Huffman& lengthCode = lengthCode_;
        if (!lengthCode.build(lengthLengths.data(), 19, Huffman::Kind::CodeLengths))
            bad(deflate64_, "invalid code lengths set");

        std::array<std::uint8_t, 288 + 32> lengths{};
        const unsigned total = literals + distances;
        for (unsigned have = 0; have < total;) {
            in_.refill();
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
        if (!literalCode_.build(lengths.data(), literals, Huffman::Kind::LiteralLength))
            bad(deflate64_, "invalid literal/lengths set");
        if (!distanceCode_.build(lengths.data() + literals, distances, Huffman::Kind::Distance))
            bad(deflate64_, "invalid distances set");
        codes(literalCode_, distanceCode_);
    }

    // The codes of a block up to its end. The bit buffer, the input and the output position are
    // held in locals here, where the compiler can keep them in registers (the output's bytes could
    // otherwise alias them), and handed back before anything else reads them.
    void codes(const Huffman& literalCode, const Huffman& distanceCode) {
        std::uint8_t* const out = buffer_.data();
        const std::uint32_t* const literals = literalCode.table();
        const std::uint32_t* const distances = distanceCode.table();
        const int distanceSymbols = deflate64_ ? 32 : 30;
        InputBuffer& input = in_.input();
        std::size_t pos = pos_;
        std::uint64_t bits = in_.bits_;
        unsigned count = in_.count_;
        unsigned padding = in_.padding_;
        const std::uint8_t* start = input.next();
        const std::uint8_t* next = start;
        const std::uint8_t* end = start + input.available();

        const auto hand = [&] {
            input.take(static_cast<std::size_t>(next - start));
            in_.bits_ = bits;
            in_.count_ = count;
            pos_ = pos;
        };
        const auto resume = [&] {
            start = next = input.next();
            end = start + input.available();
            bits = in_.bits_;
            count = in_.count_;
            padding = in_.padding_;
        };
        const auto refill = [&] {
            if (end - next >= 8) {
                std::uint64_t word;
                std::memcpy(&word, next, 8);
                if constexpr (std::endian::native == std::endian::big)
                    word = BitReader::byteswap(word);
                bits |= word << count;
                const unsigned bytes = (63 - count) >> 3;
                next += bytes;
                count += bytes * 8;
            } else {
                hand();
                in_.refill();
                resume();
            }
        };
        const auto drop = [&](unsigned n) {
            bits >>= n;
            count -= n;
            if (count < padding)
                bad(deflate64_, "the stream ends too soon");
        };
        const auto take = [&](unsigned n) {
            const auto value = static_cast<std::uint32_t>(bits & ((std::uint64_t{1} << n) - 1));
            drop(n);
            return value;
        };
        const auto decode = [&](const std::uint32_t* table) {
            std::uint32_t entry = table[bits & Huffman::kRootMask];
            if (entry & Huffman::kSubTable) {
                entry = table[(entry >> 8) + ((static_cast<std::uint32_t>(bits) >> Huffman::kRootBits) &
                                              ((1u << (entry & 15u)) - 1))];
            }
            const unsigned len = entry & 31u;
            if (len == 0)
                return -1;
            drop(len);
            return static_cast<int>(entry >> 8);
        };

        for (;;) {
            if (pos >= kLimit) {
                pos_ = pos;
                makeRoom();
                pos = pos_;
            }
            if (count < 32)
                refill();
            const int symbol = decode(literals);
            if (symbol < 256) {
                if (symbol < 0)
                    bad(deflate64_, "invalid literal/length code");
                out[pos++] = static_cast<std::uint8_t>(symbol);
                continue;
            }
            if (symbol == 256)
                break;
            const unsigned index = static_cast<unsigned>(symbol) - 257;
            if (index >= kLengthBase.size())
                bad(deflate64_, "invalid literal/length code");
            std::uint32_t length = 0;
            if (deflate64_ && index == 28)
                length = 3 + take(16);
            else
                length = kLengthBase[index] + take(kLengthExtra[index]);

            if (count < 29)
                refill();
            const int distanceSymbol = decode(distances);
            if (distanceSymbol < 0 || distanceSymbol >= distanceSymbols)
                bad(deflate64_, "invalid distance code");
            const auto d = static_cast<unsigned>(distanceSymbol);
            const std::uint32_t distance = kDistanceBase[d] + take(kDistanceExtra[d]);
            if (distance > slid_ + pos)
                bad(deflate64_, "invalid distance too far back");
            copyMatch(out + pos, distance, length);
            pos += length;
        }
        hand();
    }

    // Copies a match; the buffer has a word of room after its end.
    static void copyMatch(std::uint8_t* to, std::size_t distance, std::size_t length) {
        const std::uint8_t* from = to - distance;
        if (distance >= 16) {
            std::uint8_t* const end = to + length;
            do {
                std::memcpy(to, from, 16);
                to += 16;
                from += 16;
            } while (to < end);
        } else if (distance >= 8) {
            std::uint8_t* const end = to + length;
            do {
                std::memcpy(to, from, 8);
                to += 8;
                from += 8;
            } while (to < end);
        } else if (distance == 1) {
            std::memset(to, *from, length);
        } else {
            for (std::size_t i = 0; i < length; ++i)
                to[i] = from[i];
        }
    }

    BitReader in_;
    ByteSink& out_;
    bool deflate64_;
    std::vector<std::uint8_t> buffer_;
    std::size_t pos_ = 0;
    std::size_t flushed_ = 0;
    std::uint64_t slid_ = 0;  // bytes before the buffer's start
    Huffman fixedLiterals_;
    Huffman fixedDistances_;
    Huffman lengthCode_;
    Huffman literalCode_;
    Huffman distanceCode_;
    bool fixedBuilt_ = false;
};

}  // namespace

void inflate64(ByteSource& in, ByteSink& out, bool deflate64) {
    Inflater(in, out, deflate64).run();
}

}  // namespace tessel::unz
