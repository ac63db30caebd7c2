#include <iostream>

#include "CliHost.h"
#include "CliSupport.h"
#include "Verbs.h"
#include "update/UpdatePreview.h"

namespace tessel::cli {

int planVerb(const Arguments& args) {
    for (const std::string& arg : args) {
        if (arg.size() > 1 && arg.starts_with("-"))
            throw unknownOption(arg);
    }
    if (args.size() < 2)
        throw missingArgument("plan", "an UPDATE and a CONTAINER");

    CliHost host(std::nullopt);
    TZipMaster zip(host);
    zip.Unattended = true;  // failures arrive as the error text, printed once
    const std::optional<UpdatePreview> preview = previewRequest(updateRequest(args), zip, host);
    if (!preview)
        return 1;
    for (const PreviewEntry& entry : preview->entries)
        printPlanned(entry.action, entry.length, entry.name);
    std::cout.flush();
    for (const std::string& warning : preview->warnings)
        host.updateWarning(warning);
    return 0;
}

}  // namespace tessel::cli
