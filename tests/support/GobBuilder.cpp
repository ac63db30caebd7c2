#include "GobBuilder.h"

#include "TestFiles.h"

namespace tessel::test {

std::string nameField(const std::string& name) {
    std::string field = name.substr(0, 128);
    field.resize(128, '\0');
    return field;
}

std::string buildGob(const GobSpec& spec) {
    const auto count = static_cast<std::int32_t>(spec.items.size());
    std::string out = le32(spec.signature) + le32(spec.directoryMark) + le32(spec.headerWord2) +
                      le32(spec.entryCount.value_or(count));
    std::int32_t cursor = 16 + 136 * count;
    std::string data;
    for (const GobItem& item : spec.items) {
        out += le32(item.offset.value_or(cursor));
        out += le32(item.length.value_or(static_cast<std::int32_t>(item.data.size())));
        out += nameField(item.name);
        cursor += static_cast<std::int32_t>(item.data.size());
        data += item.data;
    }
    return out + data;
}

}  // namespace tessel::test
