// Everything the preview dialog shows, already formatted (UTF-8): a window only lays it out.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "update/UpdatePreview.h"

namespace tessel::window {

struct PreviewRow {
    std::string name;    // the entry's name as it will be stored
    std::string action;  // "replaced", "added" or "kept"
    std::string size;    // in bytes, digits grouped by ","
};

struct PreviewReport {
    std::string title;                  // dialog caption
    std::string summary;                // counts line on top, e.g. "3 replaced, 1 added, 2,040 kept"
    std::vector<std::string> warnings;  // plain sentences, shown above the list when present
    std::vector<std::string> columns;   // column headers: "Name", "Action", "Size"
    std::vector<PreviewRow> rows;       // in the order of the new container
};

// A count or size with its digits grouped in threes by ",": 2040 gives "2,040".
std::string groupedNumber(std::int64_t value);

// The warning about the update's entries that are not put in (links, special files), naming the
// first few: "Left out of the update, as Tessel puts in files only: the link "a/b" and the special
// file "c"."; empty when there are none.
std::string leftOutWarning(const std::vector<LeftOutEntry>& leftOut);

// The report of what applying the update file to the mod file would do. The file names are full
// paths (UTF-8); the dialog's title names their last parts. The warnings end with the one about
// the entries left out.
PreviewReport buildPreviewReport(const UpdatePreview& preview, const std::string& updateFileName,
                                 const std::string& modFileName,
                                 const std::vector<LeftOutEntry>& leftOut = {});

}  // namespace tessel::window
