#include "PreviewRun.h"

#include "platform/CodePage.h"
#include "update/UpdatePreview.h"

namespace tessel::window {

std::optional<PreviewReport> runPreview(const UpdateRequest& request, TZipMaster& zip, UpdateHost& host) {
    const std::optional<UpdatePreview> preview = previewRequest(request, zip, host);
    if (!preview)
        return std::nullopt;
    return buildPreviewReport(*preview, platform::pathText(request.UpdateFileName),
                              platform::pathText(request.ModFileName), zip.LeftOut());
}

}  // namespace tessel::window
