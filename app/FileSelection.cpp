#include "FileSelection.h"

#include <QFontMetrics>

#include "Paths.h"

namespace tessel::app {

QString ShortenPath(const QString& path, int maxWidth, const QFont& font, PathStyle style) {
    const QFontMetrics metrics(font);
    return fromCore(window::ShortenPath(
        toCore(path), maxWidth,
        [&](const std::string& text) { return metrics.horizontalAdvance(fromCore(text)); }, style));
}

}  // namespace tessel::app
