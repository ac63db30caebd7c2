#include "archive/MergedListing.h"

#include <unordered_set>

#include "container/EntryName.h"
#include "container/LEC_GOB.h"

namespace tessel {

ZipListing mergeListings(const std::vector<ZipListing>& listings) {
    ZipListing merged;
    merged.state = listings.empty() ? ZipListing::State::Missing : ZipListing::State::Complete;
    for (const ZipListing& listing : listings) {
        if (merged.state == ZipListing::State::Complete && listing.state != ZipListing::State::Complete) {
            merged.state = listing.state;
            merged.problem = listing.problem;
        }
    }

    for (const ZipListing& listing : listings)
        merged.leftOut.insert(merged.leftOut.end(), listing.leftOut.begin(), listing.leftOut.end());
    if (!listings.empty())
        merged.format = listings.back().format;

    std::unordered_set<std::string> later;  // names of the archives already taken
    for (std::size_t k = listings.size(); k-- > 0;) {
        std::vector<std::string> names;
        for (ZipDirEntry entry : listings[k].entries) {
            std::string name = entry.fileName.lowered().bytes();
            if (later.count(name) && name.size() < GOBEntry::kNameSize)
                continue;
            entry.archive = k;
            merged.entries.push_back(std::move(entry));
            names.push_back(std::move(name));
        }
        later.insert(names.begin(), names.end());
    }
    return merged;
}

}  // namespace tessel
