// A status bar of fixed panels; a panel without a bevel is drawn by its owner.
#pragma once

#include <QString>
#include <QWidget>

#include <functional>
#include <vector>

namespace tessel::app {

class TStatusBar : public QWidget {
    Q_OBJECT
public:
    struct Panel {
        int width;
        bool bevel;
        bool ownerDrawn;
        QString text;
    };
    using DrawPanel = std::function<void(QPainter& painter, int panel, const QRect& rect)>;

    TStatusBar(std::vector<Panel> panels, QWidget* parent = nullptr);

    QString panelText(int panel) const { return panels_.at(std::size_t(panel)).text; }
    void setPanelText(int panel, const QString& text);
    QRect panelRect(int panel) const;
    void setDrawPanel(DrawPanel draw) { draw_ = std::move(draw); }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    std::vector<Panel> panels_;
    DrawPanel draw_;
};

}  // namespace tessel::app
