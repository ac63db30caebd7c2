#include <iostream>
#include <optional>

#include "CliHost.h"
#include "CliSupport.h"
#include "Verbs.h"
#include "platform/CodePage.h"
#include "update/UpdatePreview.h"

namespace tessel::cli {

int planVerb(const Arguments& args) {
    // --password-file as apply takes it, so that a plan line turns into an apply line and back;
    // listing needs no password.
    const auto [request, password] = updateArguments("plan", args, false);

    CliHost host(password);
    TZipMaster zip(host);
    zip.Unattended = true;  // failures arrive as the error text, printed once
    const std::optional<UpdatePreview> preview = previewRequest(request, zip, host);
    if (!preview)
        return 1;
    for (const PreviewEntry& entry : preview->entries)
        printPlanned(entry.action, entry.length, entry.name);
    std::cout.flush();
    for (const std::string& warning : preview->warnings)
        host.updateWarning(warning);
    // The window's preview names them in one sentence; here each gets a line of its own.
    for (const LeftOutEntry& entry : zip.LeftOut())
        host.updateWarning("Left out of the update, as Tessel puts in files only: the " + entry.kind + " \"" +
                           entry.name + "\".");
    return 0;
}

}  // namespace tessel::cli
