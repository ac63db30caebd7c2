#include "app/about/Lamps.h"

#include <QPainter>

#include <array>

#include "window/Lamps.h"

// The images are compiled into the program's library; make sure they are registered before use.
static void registerTesselResources() {
    Q_INIT_RESOURCE(tessel);
}

namespace tessel::app {

void loadResources() {
    static const bool done = (registerTesselResources(), true);
    (void)done;
}

const QPixmap& TImageList::image(int index) {
    loadResources();
    static const std::array<QPixmap, 3> images = {QPixmap(QStringLiteral(":/lamps/unlit.xpm")),
                                                  QPixmap(QStringLiteral(":/lamps/green.xpm")),
                                                  QPixmap(QStringLiteral(":/lamps/red.xpm"))};
    return images.at(std::size_t(index));
}

void drawLamps(QPainter& painter, const QRect& rect, bool updating) {
    const window::LampPair lamps = window::lampsFor(updating);
    for (const window::LampDrawing& lamp : {lamps.left, lamps.right})
        painter.drawPixmap(rect.left() + lamp.offset, rect.top(), TImageList::image(int(lamp.image)));
}

}  // namespace tessel::app
