// Feeds arbitrary bytes to the reading of 7z, RAR and tar updates: the format told by the content,
// the listing through libarchive and the unpacking of every listed entry. libarchive is fuzzed on
// its own; this is about our code around it: names, sizes, the order of reading, the refusals.
#include <cstdlib>

#include "FuzzInput.h"
#include "archive/ArchiveUnzipper.h"
#include "archive/UpdateListing.h"
#include "unzdll/UnzDll.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::filesystem::path input = fuzzInputFile(data, size);
    const tessel::ZipListing listing = tessel::listUpdate(input);
    if (listing.format == tessel::UpdateFormat::Zip || listing.state != tessel::ZipListing::State::Complete)
        return 0;
    for (const auto& entry : listing.entries) {
        const std::string& name = entry.fileName.bytes();
        if (name.empty() || name.find('/') != std::string::npos || entry.uncompressedSize < 0)
            abort();  // never listed
    }
    tessel::ArchiveUnzipper unzipper;
    try {
        unzipper.open(input);
    } catch (...) {
        return 0;
    }
    for (const auto& entry : listing.entries) {
        std::int64_t delivered = 0;
        const tessel::UnzipResult result = unzipper.extract(entry, nullptr, [&](const char*, std::size_t piece) {
            delivered += static_cast<std::int64_t>(piece);
            if (delivered > entry.uncompressedSize)
                abort();  // never more than listed
        });
        if (result.status != UNZ_OK)
            break;
    }
    unzipper.close();
    return 0;
}
