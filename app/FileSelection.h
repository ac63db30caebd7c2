// Shortened paths for the file labels, measured in a Qt font.
#pragma once

#include <QFont>
#include <QString>

#include "window/ShortenPath.h"

namespace tessel::app {

using window::kNativePathStyle;
using window::PathStyle;

// The path shortened, leading directories first, until it fits maxWidth pixels in font; at worst
// the bare file name.
QString ShortenPath(const QString& path, int maxWidth, const QFont& font, PathStyle style = kNativePathStyle);

}  // namespace tessel::app
