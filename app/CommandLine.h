// The files named on the window program's command line ("Open with", the desktop entry's %F).
#pragma once

#include <QStringList>

namespace tessel::app {

// The file arguments of a command line (the program's name first), as full paths with the
// system's separators. Arguments starting with "-" are options, not files, up to a "--"; the
// toolkit has already taken its own.
QStringList filesFromArguments(const QStringList& arguments);

}  // namespace tessel::app
