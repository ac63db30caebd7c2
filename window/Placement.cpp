#include "Placement.h"

namespace tessel::window {

namespace {
int clamp(int value, int room) {
    if (value < 0)
        value = 0;
    if (value > room)
        value = room;
    return value;
}
}  // namespace

Point clampedPosition(Point stored, Size window, Size screen) {
    return {clamp(stored.x, screen.width - window.width), clamp(stored.y, screen.height - window.height)};
}

Point centredPosition(Size window, Size screen) {
    return {(screen.width - window.width) / 2, (screen.height - window.height) / 2};
}

}  // namespace tessel::window
