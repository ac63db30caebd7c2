// The preview of an update: a resizable modal dialog with the counts, the warnings when there are
// any, and a report-view list of the new container's entries.
#pragma once

#include <windows.h>

#include "window/PreviewReport.h"

namespace tessel::win32 {

// Shows report modally, centred over owner; returns when the user closes it (Close, Esc).
void showPreviewDialog(HINSTANCE instance, HWND owner, const window::PreviewReport& report);

}  // namespace tessel::win32
