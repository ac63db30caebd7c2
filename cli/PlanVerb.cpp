#include <iostream>

#include "CliSupport.h"
#include "Verbs.h"
#include "container/Error.h"
#include "platform/SystemDirs.h"
#include "update/UpdatePreview.h"

namespace tessel::cli {

int planVerb(const Arguments& args) {
    if (args.size() != 2)
        throw UsageError{};
    const auto update = platform::pathFromText(args[0]), container = platform::pathFromText(args[1]);
    if (!filesExist({update, container}))
        return 1;
    ZipListing listing = listZipArchive(update);
    if (listing.state == ZipListing::State::Damaged) {
        throw Error("The update archive " + args[0] + " cannot be used: " + listing.problem);
    }
    TGOBFile source(container);
    const UpdatePreview preview = previewUpdate(listing.entries, source);
    for (const PreviewEntry& entry : preview.entries) {
        const char* action = entry.action == PlanAction::Replace ? "replace"
                             : entry.action == PlanAction::Add   ? "add"
                                                                 : "keep";
        std::cout << action << '\t' << entry.length << '\t' << shownName(entry.name) << '\n';
    }
    std::cout.flush();
    for (const std::string& warning : preview.warnings)
        std::cerr << "Warning: " << warning << '\n';
    return 0;
}

}  // namespace tessel::cli
