// Shortening a path, leading directories first, until it fits a width in pixels.
#pragma once

#include <functional>
#include <string>

namespace tessel::window {

// How paths are written: Windows ("\" and ":", with drives) or the rest ("/", no drives).
enum class PathStyle { Windows, Posix };
#ifdef _WIN32
inline constexpr PathStyle kNativePathStyle = PathStyle::Windows;
#else
inline constexpr PathStyle kNativePathStyle = PathStyle::Posix;
#endif

// The width in pixels of a text (UTF-8) as the window would draw it.
using TextWidth = std::function<int(const std::string& text)>;

// The path (UTF-8) shortened until it fits maxWidth: C:\Games\JK\mymod.gob becomes C:\...\JK\mymod.gob,
// then C:\...\mymod.gob, ...\mymod.gob and at worst the bare file name.
std::string ShortenPath(const std::string& path, int maxWidth, const TextWidth& width,
                        PathStyle style = kNativePathStyle);

}  // namespace tessel::window
