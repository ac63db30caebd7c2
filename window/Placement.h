// Where the main window goes on the screen at start.
#pragma once

#include "Geometry.h"

namespace tessel::window {

// A window placed before is brought back onto the screen: each edge first to at least 0, then to
// at most the screen's size less the window's (so a window wider than the screen ends left of 0).
Point clampedPosition(Point stored, Size window, Size screen);

// A first window is centred, each quotient truncated toward zero.
Point centredPosition(Size window, Size screen);

}  // namespace tessel::window
