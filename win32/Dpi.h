// Pixel sizes at 96 pixels per inch, scaled when the system runs above that; fonts and text widths.
#pragma once

#include <windows.h>

#include <string>

#include "window/Geometry.h"

namespace tessel::win32 {

// The system's pixels per inch, never below 96.
int systemDpi();
inline int scaled(int pixels) {
    return MulDiv(pixels, systemDpi(), 96);
}
inline int unscaled(int pixels) {
    return MulDiv(pixels, 96, systemDpi());
}
inline RECT scaled(const window::Rect& r) {
    return {scaled(r.left), scaled(r.top), scaled(r.left + r.width), scaled(r.top + r.height)};
}

// "MS Sans Serif" of the given pixel height (at 96 pixels per inch).
HFONT windowFont(int pixelHeight);

// The size of a text drawn in font on control.
SIZE textExtent(HWND control, HFONT font, const std::wstring& text);

// Moves a child to r (in its parent's client area) at the system's scale.
void place(HWND control, const window::Rect& r);

// The outer size of a window with this style whose client area is clientSize (unscaled).
SIZE outerSize(window::Size clientSize, DWORD style, DWORD exStyle);

}  // namespace tessel::win32
