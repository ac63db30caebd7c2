// What an update would do to a container, for showing before anything is written: every entry
// of the new container with its fate, the counts, and warnings about updates that look wrong.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "UpdateMerge.h"

namespace tessel {

struct PreviewEntry {
    PlanAction action = PlanAction::Keep;
    std::int64_t length = 0;
    std::string name;  // as it will be stored: ANSI bytes
};

struct UpdatePreview {
    std::vector<PreviewEntry> entries;  // in the order of the new container
    int replaced = 0, added = 0, kept = 0;
    // Plain sentences (UTF-8): the update replaces nothing, its files sit one folder too deep,
    // it carries whole containers.
    std::vector<std::string> warnings;
};

// Lays out the update like the merge does (and throws the same errors) without writing anything.
UpdatePreview previewUpdate(const std::vector<ZipDirEntry>& listing, const TGOBFile& source);

// The warnings alone, from the names of the update and of the container.
std::vector<std::string> updateWarnings(const std::vector<ZipDirEntry>& listing,
                                        const std::vector<GOBEntry>& directory,
                                        const std::string& containerName);

}  // namespace tessel
