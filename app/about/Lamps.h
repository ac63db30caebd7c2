// The two lamps in the status bar: left green while idle, right red while an update runs.
#pragma once

#include <QPixmap>
#include <QRect>

#include "window/Lamps.h"

class QPainter;

namespace tessel::app {

// The lamp images: 0 unlit, 1 green, 2 red; 15 x 15, transparent around the disc.
class TImageList {
public:
    enum Index {
        Unlit = int(window::Lamp::Unlit),
        Green = int(window::Lamp::Green),
        Red = int(window::Lamp::Red)
    };
    static const QPixmap& image(int index);
};

// Registers the program's images (lamps, icon) with Qt's resource system.
void loadResources();

// Draws the lamps at the top of rect, at Left + 5 and Left + 25.
void drawLamps(QPainter& painter, const QRect& rect, bool updating);

}  // namespace tessel::app
