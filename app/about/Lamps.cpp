#include "Lamps.h"

#include <QPainter>

#include <array>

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
    painter.drawPixmap(rect.left() + 5, rect.top(),
                       TImageList::image(updating ? TImageList::Unlit : TImageList::Green));
    painter.drawPixmap(rect.left() + 25, rect.top(),
                       TImageList::image(updating ? TImageList::Red : TImageList::Unlit));
}

}  // namespace tessel::app
