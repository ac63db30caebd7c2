#include "win32/Lamps.h"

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

struct Image {
    int width = 0, height = 0;
    std::vector<COLORREF> colours;  // by row
    std::vector<bool> clear;        // transparent pixels
};

// An XPM image's pixels.
Image readXpm(const char* const* xpm) {
    Image image;
    int colours = 0, perPixel = 0;
    if (std::sscanf(xpm[0], "%d %d %d %d", &image.width, &image.height, &colours, &perPixel) != 4)
        return {};
    std::map<std::string, COLORREF> palette;
    std::map<std::string, bool> transparent;
    for (int i = 1; i <= colours; ++i) {
        const std::string line = xpm[i];
        const std::string key = line.substr(0, std::size_t(perPixel));
        const std::size_t hash = line.find('#');
        if (hash == std::string::npos) {
            transparent[key] = true;
        } else {
            const unsigned long rgb = std::strtoul(line.c_str() + hash + 1, nullptr, 16);
            palette[key] = RGB((rgb >> 16) & 0xFF, (rgb >> 8) & 0xFF, rgb & 0xFF);
        }
    }
    for (int y = 0; y < image.height; ++y) {
        const std::string row = xpm[1 + colours + y];
        for (int x = 0; x < image.width; ++x) {
            const std::string key = row.substr(std::size_t(x * perPixel), std::size_t(perPixel));
            image.clear.push_back(transparent.count(key) > 0);
            image.colours.push_back(palette[key]);
        }
    }
    return image;
}

// Fills a colour bitmap and its mask (white where transparent) of size x size pixels with the
// image scaled to it: each pixel the average of 4 x 4 samples, transparent where most samples are.
void paint(const Image& image, int size, HDC colour, HDC mask) {
    constexpr int kSamples = 4;
    if (image.width == 0 || image.height == 0)
        return;
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            int red = 0, green = 0, blue = 0, opaque = 0;
            for (int sy = 0; sy < kSamples; ++sy) {
                for (int sx = 0; sx < kSamples; ++sx) {
                    const int ix = (x * kSamples + sx) * image.width / (size * kSamples);
                    const int iy = (y * kSamples + sy) * image.height / (size * kSamples);
                    const std::size_t at = std::size_t(iy * image.width + ix);
                    if (image.clear[at])
                        continue;
                    ++opaque;
                    red += GetRValue(image.colours[at]);
                    green += GetGValue(image.colours[at]);
                    blue += GetBValue(image.colours[at]);
                }
            }
            const bool clear = opaque * 2 < kSamples * kSamples;
            SetPixel(colour, x, y, clear ? RGB(0, 0, 0) : RGB(red / opaque, green / opaque, blue / opaque));
            SetPixel(mask, x, y, clear ? RGB(255, 255, 255) : RGB(0, 0, 0));
        }
    }
}

}  // namespace

LampImages::LampImages(Scale scale) : scale_(scale) {
    rescale(scale);
}

LampImages::~LampImages() {
    if (list_)
        ImageList_Destroy(list_);
}

void LampImages::rescale(Scale scale) {
    if (list_ && scale == scale_)
        return;
    scale_ = scale;
    const int size = scale(window::kLampSize);
    HIMAGELIST list = ImageList_Create(size, size, ILC_COLOR24 | ILC_MASK, 3, 0);
    HDC screen = GetDC(nullptr);
    for (const char* const* xpm : {xpm::unlit, xpm::green, xpm::red}) {  // in the order of window::Lamp
        HBITMAP colour = CreateCompatibleBitmap(screen, size, size);
        HBITMAP mask = CreateBitmap(size, size, 1, 1, nullptr);
        HDC colourDc = CreateCompatibleDC(screen), maskDc = CreateCompatibleDC(screen);
        HGDIOBJ oldColour = SelectObject(colourDc, colour), oldMask = SelectObject(maskDc, mask);
        paint(readXpm(xpm), size, colourDc, maskDc);
        SelectObject(colourDc, oldColour);
        SelectObject(maskDc, oldMask);
        DeleteDC(colourDc);
        DeleteDC(maskDc);
        ImageList_Add(list, colour, mask);
        DeleteObject(colour);
        DeleteObject(mask);
    }
    ReleaseDC(nullptr, screen);
    if (list_)
        ImageList_Destroy(list_);
    list_ = list;
}

void LampImages::draw(HDC dc, const RECT& panel, bool updating) const {
    const window::LampPair lamps = window::lampsFor(updating);
    for (const window::LampDrawing& lamp : {lamps.left, lamps.right})
        ImageList_Draw(list_, int(lamp.image), dc, panel.left + scale_(lamp.offset), panel.top,
                       ILD_TRANSPARENT);
}

}  // namespace tessel::win32
