#include "app/StatusBar.h"

#include <QPainter>

namespace tessel::app {

TStatusBar::TStatusBar(std::vector<Panel> panels, QWidget* parent)
    : QWidget(parent), panels_(std::move(panels)) {}

void TStatusBar::setPanelText(int panel, const QString& text) {
    panels_.at(std::size_t(panel)).text = text;
    update(panelRect(panel));
}

QRect TStatusBar::panelRect(int panel) const {
    int left = 0;
    for (int i = 0; i < panel; ++i)
        left += panels_[std::size_t(i)].width + 2;
    // Panels sit two pixels below the bar's top edge, like the system's status bars.
    return QRect(left, 2, panels_.at(std::size_t(panel)).width, height() - 2);
}

void TStatusBar::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    for (int i = 0; i < int(panels_.size()); ++i) {
        const Panel& panel = panels_[std::size_t(i)];
        const QRect rect = panelRect(i);
        if (panel.bevel) {
            // A sunken edge: shadow above and left, light below and right.
            painter.setPen(palette().color(QPalette::Dark));
            painter.drawLine(rect.topLeft(), rect.topRight());
            painter.drawLine(rect.topLeft(), rect.bottomLeft());
            painter.setPen(palette().color(QPalette::Light));
            painter.drawLine(rect.bottomLeft(), rect.bottomRight());
            painter.drawLine(rect.topRight(), rect.bottomRight());
        }
        if (panel.ownerDrawn) {
            if (draw_)
                draw_(painter, i, rect);
        } else {
            painter.setPen(palette().color(QPalette::WindowText));
            painter.drawText(rect.adjusted(3, 0, -2, 0), Qt::AlignVCenter | Qt::AlignLeft, panel.text);
        }
    }
}

}  // namespace tessel::app
