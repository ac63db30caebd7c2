#include "GobBuilder.h"

#include "TestFiles.h"

namespace tessel::test {

std::string nameField(const std::string& name) {
    std::string field = name.substr(0, 128);
    field.resize(128, '\0');
    return field;
}

std::string buildGob(const GobSpec& layout) {
    const auto count = static_cast<std::int32_t>(layout.items.size());
    std::string out = le32(layout.signature) + le32(layout.directoryMark) + le32(layout.headerWord2) +
                      le32(layout.entryCount.value_or(count));
    std::int32_t cursor = 16 + 136 * count;
    std::string data;
    for (const GobItem& item : layout.items) {
        out += le32(item.offset.value_or(cursor));
        out += le32(item.length.value_or(static_cast<std::int32_t>(item.data.size())));
        out += nameField(item.name);
        cursor += static_cast<std::int32_t>(item.data.size());
        data += item.data;
    }
    return out + data;
}

std::vector<GobItem> readGob(const std::string& bytes) {
    std::vector<GobItem> items;
    const std::int32_t count = wordAt(bytes, 12);
    const std::size_t directory = static_cast<std::size_t>(wordAt(bytes, 4) - 4);
    for (std::int32_t i = 0; i < count; ++i) {
        const std::size_t record = directory + 136 * static_cast<std::size_t>(i);
        const std::string field = bytes.substr(record + 8, 128);
        const auto offset = static_cast<std::size_t>(wordAt(bytes, record));
        const auto length = static_cast<std::size_t>(wordAt(bytes, record + 4));
        items.push_back(
            {field.substr(0, field.find('\0')), bytes.substr(offset, length), std::nullopt, std::nullopt});
    }
    return items;
}

}  // namespace tessel::test
