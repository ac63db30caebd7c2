// The lamp images (unlit, green, red) as an image list drawn through its mask.
#pragma once

#include <windows.h>

#include <commctrl.h>

#include "window/Lamps.h"

namespace tessel::win32 {

class LampImages {
public:
    LampImages();
    ~LampImages();
    LampImages(const LampImages&) = delete;
    LampImages& operator=(const LampImages&) = delete;

    // Draws the two lamps at the top of the panel rectangle.
    void draw(HDC dc, const RECT& panel, bool updating, int scale96) const;

private:
    HIMAGELIST list_ = nullptr;
};

}  // namespace tessel::win32
