// The window's place on the screen and the last browsed directory, kept across runs in the
// current user's settings: the registry key "\Software\Varnholt\Tessel" on Windows, the user's
// configuration directory elsewhere.
#pragma once

#include <QPoint>
#include <QSize>
#include <QString>

class QWidget;

namespace tessel::app {

inline const char* const kLeftValue = "Main Form Left";
inline const char* const kTopValue = "Main Form Top";
inline const char* const kDirectoryValue = "Last Directory";

// Where a window of size `window` goes on a screen of size `screen`: a window placed before is
// brought back onto the screen, a first one centred.
QPoint clampedPosition(QPoint stored, QSize window, QSize screen);
QPoint centredPosition(QSize window, QSize screen);

// Reads the stored values into the window's position and lastDirectory, then places the window.
// A value of the wrong type throws Error "Invalid data type for '<name>'" (or "Failed to get
// data for '<name>'" for a position too large for 32 bits); what was read before it stays applied.
void LoadSettings(QWidget& window, QString& lastDirectory, QSize screen, const QString& programDirectory);

// Writes the window's position and lastDirectory. Nothing is written, and nothing said, when the
// settings cannot be stored.
void SaveSettings(const QWidget& window, const QString& lastDirectory);

}  // namespace tessel::app
