#include "PreviewRun.h"

#include "container/Error.h"
#include "container/LEC_GOB.h"
#include "platform/SystemDirs.h"
#include "update/UpdatePreview.h"

namespace tessel::window {

std::optional<PreviewReport> runPreview(const UpdateRequest& request, TZipMaster& zip, UpdateHost& host) {
    // The same checks, in the same order and words, as an update run.
    if (warnOfMissingFile(request, host))
        return std::nullopt;
    zip.SetZipFileName(request.UpdateFileName);
    if (zip.listingDamaged())
        throw Error(zip.listingProblem(), !zip.Unattended);
    const TGOBFile source(request.ModFileName);
    return buildPreviewReport(previewUpdate(zip.Entries(), source),
                              platform::pathText(request.UpdateFileName),
                              platform::pathText(request.ModFileName));
}

}  // namespace tessel::window
