#include "archive/EntryHead.h"

#include <algorithm>

namespace tessel {

namespace {
std::uint16_t u16(const std::uint8_t* p) {
    return static_cast<std::uint16_t>(p[0] | p[1] << 8);
}
std::uint32_t u32(const std::uint8_t* p) {
    return static_cast<std::uint32_t>(u16(p)) | static_cast<std::uint32_t>(u16(p + 2)) << 16;
}
std::uint64_t u64(const std::uint8_t* p) {
    return u32(p) | static_cast<std::uint64_t>(u32(p + 4)) << 32;
}
constexpr std::size_t kEndRecord = 22;
constexpr std::size_t kMaxComment = 65535;
constexpr std::uint64_t kMaxDirectory = 256u << 20;  // a larger one is not read for an estimate
}  // namespace

EntryHeads::EntryHeads(const std::filesystem::path& archive) {
    if (!file_.open(archive, platform::File::Mode::ReadShared) || !readDirectory())
        localHeaders_.clear();
}

bool EntryHeads::readDirectory() {
    const std::int64_t size = file_.size();
    if (size < static_cast<std::int64_t>(kEndRecord))
        return false;
    const std::size_t tailSize =
        static_cast<std::size_t>(std::min<std::int64_t>(size, kEndRecord + kMaxComment));
    std::vector<std::uint8_t> tail(tailSize);
    const std::int64_t tailAt = size - static_cast<std::int64_t>(tailSize);
    if (file_.readAt(tail.data(), tailSize, tailAt) != static_cast<std::int64_t>(tailSize))
        return false;
    std::size_t end = tailSize - kEndRecord + 1;
    do {
        --end;
    } while (end > 0 && u32(&tail[end]) != 0x06054b50);
    if (u32(&tail[end]) != 0x06054b50)
        return false;
    std::uint64_t count = u16(&tail[end + 10]);
    std::uint64_t dirSize = u32(&tail[end + 12]);
    std::uint64_t dirAt = u32(&tail[end + 16]);
    if (count == 0xFFFF || dirSize == 0xFFFFFFFF || dirAt == 0xFFFFFFFF) {
        // The ZIP64 end record, named by its locator just before the end record.
        if (end < 20 || u32(&tail[end - 20]) != 0x07064b50)
            return false;
        const std::uint64_t recordAt = u64(&tail[end - 20 + 8]);
        std::uint8_t record[56];
        if (file_.readAt(record, sizeof record, static_cast<std::int64_t>(recordAt)) != sizeof record ||
            u32(record) != 0x06064b50)
            return false;
        count = u64(record + 32);
        dirSize = u64(record + 40);
        dirAt = u64(record + 48);
    }
    if (dirSize > kMaxDirectory || dirAt > static_cast<std::uint64_t>(size) ||
        dirSize > static_cast<std::uint64_t>(size) - dirAt)
        return false;
    std::vector<std::uint8_t> dir(static_cast<std::size_t>(dirSize));
    if (file_.readAt(dir.data(), dir.size(), static_cast<std::int64_t>(dirAt)) !=
        static_cast<std::int64_t>(dir.size()))
        return false;
    std::size_t at = 0;
    for (std::uint64_t i = 0; i < count; ++i) {
        if (dir.size() - at < 46 || u32(&dir[at]) != 0x02014b50)
            return false;
        const std::uint8_t* record = &dir[at];
        const std::size_t nameLength = u16(record + 28);
        const std::size_t extraLength = u16(record + 30);
        const std::size_t commentLength = u16(record + 32);
        if (dir.size() - at - 46 < nameLength + extraLength + commentLength)
            return false;
        std::uint64_t local = u32(record + 42);
        if (local == 0xFFFFFFFF) {
            // In the ZIP64 extra field, after whichever sizes are full as well.
            std::size_t skip =
                (u32(record + 24) == 0xFFFFFFFF ? 8 : 0) + (u32(record + 20) == 0xFFFFFFFF ? 8 : 0);
            const std::uint8_t* extra = record + 46 + nameLength;
            bool found = false;
            for (std::size_t e = 0; e + 4 <= extraLength && !found;) {
                const std::size_t length = u16(extra + e + 2);
                if (u16(extra + e) == 1 && e + 4 + length <= extraLength && skip + 8 <= length) {
                    local = u64(extra + e + 4 + skip);
                    found = true;
                }
                e += 4 + length;
            }
            if (!found)
                return false;
        }
        localHeaders_.push_back(local);
        at += 46 + nameLength + extraLength + commentLength;
    }
    return true;
}

std::vector<std::uint8_t> EntryHeads::head(std::uint64_t index, std::size_t count) {
    if (index >= localHeaders_.size())
        return {};
    std::uint8_t local[30];
    const auto at = static_cast<std::int64_t>(localHeaders_[index]);
    if (file_.readAt(local, sizeof local, at) != sizeof local || u32(local) != 0x04034b50)
        return {};
    std::vector<std::uint8_t> bytes(count);
    const std::int64_t got = file_.readAt(bytes.data(), count, at + 30 + u16(local + 26) + u16(local + 28));
    bytes.resize(got > 0 ? static_cast<std::size_t>(got) : 0);
    return bytes;
}

}  // namespace tessel
