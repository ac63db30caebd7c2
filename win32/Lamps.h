// The lamp images (unlit, green, red) as an image list drawn through its mask, at a window's scale.
#pragma once

#include <windows.h>

#include <commctrl.h>

#include "Dpi.h"
#include "window/Lamps.h"

namespace tessel::win32 {

class LampImages {
public:
    explicit LampImages(Scale scale);
    ~LampImages();
    LampImages(const LampImages&) = delete;
    LampImages& operator=(const LampImages&) = delete;

    // Makes the images anew for another scale (the window moved to a monitor of other pixels per inch).
    void rescale(Scale scale);
    // Draws the two lamps at the top of the panel rectangle.
    void draw(HDC dc, const RECT& panel, bool updating) const;

private:
    Scale scale_;
    HIMAGELIST list_ = nullptr;
};

}  // namespace tessel::win32
