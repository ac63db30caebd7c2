// Feeds arbitrary bytes to the container reader and the update's layout checks.
#include <algorithm>
#include <string>

#include "container/Error.h"
#include "container/LEC_GOB.h"
#include "update/UpdateMerge.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const std::vector<tessel::ZipDirEntry> listing = [] {
        std::vector<tessel::ZipDirEntry> entries(2);
        entries[0].FileName = "MAT\\wall.mat";
        entries[0].UncompressedSize = 100;
        entries[1].FileName = "new.txt";
        entries[1].UncompressedSize = 3;
        return entries;
    }();
    std::string bytes(reinterpret_cast<const char*>(data), size);
    // A directory the reader takes although it runs past the end of the file is filled with
    // empty records, up to thousands of them; a few already take every branch, and thousands
    // would spend each run on allocating them. Larger counts, which the reader refuses, stay.
    // A header cut short reads as zeros where it ends, and so does the count.
    std::uint8_t header[tessel::GOBHeader::kSize] = {};
    const std::size_t headerBytes = std::min(bytes.size(), sizeof header);
    std::copy_n(bytes.data(), headerBytes, header);
    const std::int32_t count = tessel::getLE32(header + 12);
    const auto fitting = static_cast<std::int32_t>(bytes.size() / tessel::GOBEntry::kSize + 16);
    if (count > fitting && count <= tessel::TGOBFile::kDirectoryCapacity) {
        tessel::putLE32(header + 12, fitting);
        std::copy_n(header, headerBytes, bytes.data());
    }
    try {
        // Straight from memory: no file to create and open for every input.
        tessel::TGOBFile gob("fuzz.gob", bytes);
        tessel::planUpdate(listing, gob);
    } catch (const tessel::Error&) {
    }
    return 0;
}
