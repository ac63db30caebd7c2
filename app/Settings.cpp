#include "Settings.h"

#include <QSettings>
#include <QWidget>

#include <limits>

#include "container/Error.h"

namespace tessel::app {

namespace {

QSettings* openSettings() {
    return new QSettings(QSettings::NativeFormat, QSettings::UserScope, QStringLiteral("Varnholt"),
                         QStringLiteral("Tessel"));
}

[[noreturn]] void invalidType(const char* name) {
    throw tessel::Error(std::string("Invalid data type for '") + name + "'");
}

int readPosition(const QSettings& settings, const char* name) {
    const QVariant value = settings.value(QLatin1String(name));
    bool ok = false;
    switch (value.typeId()) {
        case QMetaType::Int:
            return value.toInt();
        case QMetaType::UInt:
            return static_cast<int>(value.toUInt());  // a DWORD, as stored
        case QMetaType::LongLong:
        case QMetaType::ULongLong:
            throw tessel::Error(std::string("Failed to get data for '") + name + "'");
        case QMetaType::QString: {
            // Text settings files store numbers as text.
            const QString text = value.toString().trimmed();
            const int number = text.toInt(&ok);
            if (ok)
                return number;
            text.toLongLong(&ok);
            if (ok)
                throw tessel::Error(std::string("Failed to get data for '") + name + "'");
            invalidType(name);
        }
        default:
            invalidType(name);
    }
}

QString readText(const QSettings& settings, const char* name) {
    const QVariant value = settings.value(QLatin1String(name));
    if (value.typeId() != QMetaType::QString)
        invalidType(name);
    return value.toString();
}

}  // namespace

QPoint clampedPosition(QPoint stored, QSize window, QSize screen) {
    int left = stored.x(), top = stored.y();
    if (left < 0)
        left = 0;
    if (left > screen.width() - window.width())
        left = screen.width() - window.width();
    if (top < 0)
        top = 0;
    if (top > screen.height() - window.height())
        top = screen.height() - window.height();
    return {left, top};
}

QPoint centredPosition(QSize window, QSize screen) {
    return {(screen.width() - window.width()) / 2, (screen.height() - window.height()) / 2};
}

void LoadSettings(QWidget& window, QString& lastDirectory, QSize screen, const QString& programDirectory) {
    std::unique_ptr<QSettings> settings(openSettings());
    const bool placedBefore = !settings->allKeys().isEmpty();
    if (settings->contains(QLatin1String(kLeftValue)))
        window.move(readPosition(*settings, kLeftValue), window.y());
    if (settings->contains(QLatin1String(kTopValue)))
        window.move(window.x(), readPosition(*settings, kTopValue));
    if (settings->contains(QLatin1String(kDirectoryValue)))
        lastDirectory = readText(*settings, kDirectoryValue);

    const QSize size = window.frameGeometry().size();
    window.move(placedBefore ? clampedPosition(window.pos(), size, screen) : centredPosition(size, screen));
    if (lastDirectory.isEmpty())
        lastDirectory = programDirectory;
}

void SaveSettings(const QWidget& window, const QString& lastDirectory) {
    std::unique_ptr<QSettings> settings(openSettings());
    if (!settings->isWritable())
        return;
    settings->setValue(QLatin1String(kLeftValue), window.x());
    settings->setValue(QLatin1String(kTopValue), window.y());
    settings->setValue(QLatin1String(kDirectoryValue), lastDirectory);
    settings->sync();
}

}  // namespace tessel::app
