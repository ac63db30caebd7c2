// The two lamps in the status bar: the left one green while idle, the right one red while an update runs.
#pragma once

namespace tessel::window {

// The lamp images: 15 x 15, transparent around the disc.
enum class Lamp { Unlit = 0, Green = 1, Red = 2 };
inline constexpr int kLampSize = 15;

struct LampDrawing {
    Lamp image;
    int offset;  // from the panel's left edge; both sit at its top
};

// The two lamps to draw into the lamp panel.
struct LampPair {
    LampDrawing left;
    LampDrawing right;
};

constexpr LampPair lampsFor(bool updating) {
    return {{updating ? Lamp::Unlit : Lamp::Green, 5}, {updating ? Lamp::Red : Lamp::Unlit, 25}};
}

}  // namespace tessel::window
