// The window's icon: every drawn size in one, the 16 x 16 one in 16 colours.
#include <QIcon>
#include <QImage>
#include <QSet>
#include <QTest>

#include "app/about/Lamps.h"

class IconTest : public QObject {
    Q_OBJECT

    static QIcon windowIcon() {
        tessel::app::loadResources();
        return QIcon(QStringLiteral(":/icons/tessel.ico"));
    }

private slots:
    void holdsEveryDrawnSize_data() {
        QTest::addColumn<int>("size");
        for (int size : {16, 24, 32, 48, 64, 128, 256})
            QTest::addRow("%d px", size) << size;
    }

    // Each size is stored as drawn, not scaled from another, and shows the chevrons on a clear ground.
    void holdsEveryDrawnSize() {
        QFETCH(int, size);
        const QIcon icon = windowIcon();
        QVERIFY(icon.availableSizes().contains(QSize(size, size)));
        const QImage image = icon.pixmap(QSize(size, size)).toImage().convertToFormat(QImage::Format_ARGB32);
        QCOMPARE(image.size(), QSize(size, size));
        QCOMPARE(qAlpha(image.pixel(0, size - 1)), 0);  // the lower corners stay clear
        const QRgb middle = image.pixel(size / 2, size * 3 / 4);
        QCOMPARE(qAlpha(middle), 255);
        QVERIFY(qGreen(middle) > qRed(middle) + 60 && qGreen(middle) > qBlue(middle) + 60);  // green
    }

    void smallestSizeHasSixteenColoursAtMost() {
        const QImage image =
            windowIcon().pixmap(QSize(16, 16)).toImage().convertToFormat(QImage::Format_ARGB32);
        QSet<QRgb> colours;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                colours.insert(image.pixel(x, y));
        QVERIFY2(colours.size() <= 16, qPrintable(QString::number(colours.size())));
    }
};

QTEST_MAIN(IconTest)
#include "IconTest.moc"
