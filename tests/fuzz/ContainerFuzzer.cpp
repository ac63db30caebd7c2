// Feeds arbitrary bytes to the container reader and the update's layout checks.
#include "FuzzInput.h"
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
    try {
        tessel::TGOBFile gob(fuzzInputFile(data, size));
        tessel::planUpdate(listing, gob);
    } catch (const tessel::Error&) {
    }
    return 0;
}
