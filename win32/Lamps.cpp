#include "Lamps.h"

#include <cstdio>
#include <cstring>
#include <map>
#include <string>
#include <vector>

// The images are XPM sources, shared with the Qt window.
namespace xpm {
#include "resources/green.xpm"
#include "resources/red.xpm"
#include "resources/unlit.xpm"
}  // namespace xpm

namespace tessel::win32 {

namespace {

// Fills a colour bitmap and its mask (white where transparent) from an XPM image.
void paint(const char* const* image, HDC colour, HDC mask) {
    int width = 0, height = 0, colours = 0, perPixel = 0;
    if (std::sscanf(image[0], "%d %d %d %d", &width, &height, &colours, &perPixel) != 4)
        return;
    std::map<std::string, COLORREF> palette;
    std::map<std::string, bool> transparent;
    for (int i = 1; i <= colours; ++i) {
        const std::string line = image[i];
        const std::string key = line.substr(0, std::size_t(perPixel));
        const std::size_t hash = line.find('#');
        if (hash == std::string::npos) {
            transparent[key] = true;
        } else {
            const unsigned long rgb = std::strtoul(line.c_str() + hash + 1, nullptr, 16);
            palette[key] = RGB((rgb >> 16) & 0xFF, (rgb >> 8) & 0xFF, rgb & 0xFF);
        }
    }
    for (int y = 0; y < height; ++y) {
        const std::string row = image[1 + colours + y];
        for (int x = 0; x < width; ++x) {
            const std::string key = row.substr(std::size_t(x * perPixel), std::size_t(perPixel));
            const bool clear = transparent.count(key) > 0;
            SetPixel(colour, x, y, clear ? RGB(0, 0, 0) : palette[key]);
            SetPixel(mask, x, y, clear ? RGB(255, 255, 255) : RGB(0, 0, 0));
        }
    }
}

}  // namespace

LampImages::LampImages() {
    using window::kLampSize;
    list_ = ImageList_Create(kLampSize, kLampSize, ILC_COLOR24 | ILC_MASK, 3, 0);
    HDC screen = GetDC(nullptr);
    for (const char* const* image : {xpm::unlit, xpm::green, xpm::red}) {  // in the order of window::Lamp
        HBITMAP colour = CreateCompatibleBitmap(screen, kLampSize, kLampSize);
        HBITMAP mask = CreateBitmap(kLampSize, kLampSize, 1, 1, nullptr);
        HDC colourDc = CreateCompatibleDC(screen), maskDc = CreateCompatibleDC(screen);
        HGDIOBJ oldColour = SelectObject(colourDc, colour), oldMask = SelectObject(maskDc, mask);
        paint(image, colourDc, maskDc);
        SelectObject(colourDc, oldColour);
        SelectObject(maskDc, oldMask);
        DeleteDC(colourDc);
        DeleteDC(maskDc);
        ImageList_Add(list_, colour, mask);
        DeleteObject(colour);
        DeleteObject(mask);
    }
    ReleaseDC(nullptr, screen);
}

LampImages::~LampImages() {
    if (list_)
        ImageList_Destroy(list_);
}

void LampImages::draw(HDC dc, const RECT& panel, bool updating, int scale96) const {
    const window::LampPair lamps = window::lampsFor(updating);
    for (const window::LampDrawing& lamp : {lamps.left, lamps.right}) {
        ImageList_Draw(list_, int(lamp.image), dc, panel.left + MulDiv(lamp.offset, scale96, 96), panel.top,
                       ILD_TRANSPARENT);
    }
}

}  // namespace tessel::win32
