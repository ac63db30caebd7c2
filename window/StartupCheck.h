// Whether the unzip library can be found where the program looks for it.
#pragma once

#include "platform/SystemDirs.h"

namespace tessel::window {

using platform::SystemQueries;

// Looks for UnzDll.dll where the unzip module is loaded from (see unzipLibraryPlaces): the
// program's directory, the Windows directory and the system directory, in that order.
bool CheckUnzipLibrary(const SystemQueries& queries);

}  // namespace tessel::window
