#include "window/ContextMenu.h"

#include "Texts.h"

namespace tessel::window {

std::vector<MenuItem> contextMenuItems(const std::string& updateFileName, const std::string& modFileName,
                                       bool modBackupExists, bool running) {
    std::vector<MenuItem> items;
    items.push_back({MenuCommand::PreviewUpdate, kPreviewUpdateItem,
                     !updateFileName.empty() && !modFileName.empty() && !running});
    if (modBackupExists)
        items.push_back({MenuCommand::RestoreBackup, kRestoreBackupItem, !running});
    return items;
}

}  // namespace tessel::window
