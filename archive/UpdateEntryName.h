// The entry name a file of a 7z, RAR or tar archive, or of a folder, gets in the container: its
// path with "\" between folders, in the container's code page (Windows-1252).
#pragma once

#include <string>

#include "container/EntryName.h"

namespace tessel {

struct UpdateEntryName {
    EntryName name;
    std::string refusal;  // not empty: the name cannot go into a container, and why
};

// From the path as the archive gives it, in UTF-8, with "/" (or "\") between folders. Leading
// "./" parts (as tar archives made of "." have them) are dropped.
UpdateEntryName updateEntryName(const std::string& utf8Path);

}  // namespace tessel
