#include "PreviewRun.h"

#include "container/Error.h"
#include "container/LEC_GOB.h"
#include "platform/FileSystem.h"
#include "platform/SystemDirs.h"
#include "update/UpdatePreview.h"

namespace tessel::window {

std::optional<PreviewReport> runPreview(const PreviewRequest& request, TZipMaster& zip, UpdateHost& host) {
    const std::filesystem::path update = platform::pathFromText(request.updateFileName);
    const std::filesystem::path mod = platform::pathFromText(request.modFileName);
    // The same checks, in the same order and words, as an update run.
    if (!platform::fileExists(update)) {
        host.warning("File does not exist\n" + request.updateCaption);
        return std::nullopt;
    }
    if (!platform::fileExists(mod)) {
        host.warning("File does not exist\n" + request.modCaption);
        return std::nullopt;
    }
    zip.SetZipFileName(update);
    if (zip.listingDamaged())
        throw Error(zip.listingProblem(), !zip.Unattended);
    const TGOBFile source(mod);
    return buildPreviewReport(previewUpdate(zip.Entries(), source), request.updateFileName,
                              request.modFileName);
}

}  // namespace tessel::window
