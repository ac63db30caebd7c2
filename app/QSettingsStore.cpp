#include "app/QSettingsStore.h"

#include <limits>

#include "app/Paths.h"

namespace tessel::app {

namespace {

QString key(std::string_view name) {
    return QString::fromUtf8(name.data(), qsizetype(name.size()));
}

window::StoredValue number(qlonglong value) {
    if (value < std::numeric_limits<std::int32_t>::min() || value > std::numeric_limits<std::int32_t>::max())
        return window::StoredValue::ofKind(window::StoredValue::Kind::TooLarge);
    return window::StoredValue::ofInteger(static_cast<std::int32_t>(value));
}

}  // namespace

QSettings& QSettingsStore::settings() {
    if (!settings_) {
        settings_ = std::make_unique<QSettings>(QSettings::NativeFormat, QSettings::UserScope,
                                                QStringLiteral("Varnholt"), QStringLiteral("Tessel"));
    }
    return *settings_;
}

bool QSettingsStore::openForReading() {
    return !settings().allKeys().isEmpty();
}

window::StoredValue QSettingsStore::read(std::string_view name) {
    using Kind = window::StoredValue::Kind;
    const QVariant value = settings().value(key(name));
    switch (value.typeId()) {
        case QMetaType::UnknownType:
            return window::StoredValue::ofKind(Kind::Missing);
        case QMetaType::Int:
            return window::StoredValue::ofInteger(value.toInt());
        case QMetaType::UInt:
            return window::StoredValue::ofInteger(
                static_cast<std::int32_t>(value.toUInt()));  // a DWORD, as stored
        case QMetaType::LongLong:
        case QMetaType::ULongLong:
            return window::StoredValue::ofKind(Kind::TooLarge);
        case QMetaType::QString: {
            // Text settings files store numbers as text; only text that is no number is text.
            const QString text = value.toString();
            bool ok = false;
            const qlonglong n = text.trimmed().toLongLong(&ok);
            if (ok)
                return number(n);
            return window::StoredValue::ofText(toCore(text));
        }
        default:
            return window::StoredValue::ofKind(Kind::Other);
    }
}

bool QSettingsStore::openForWriting() {
    return settings().isWritable();
}

bool QSettingsStore::writeInteger(std::string_view name, std::int32_t value) {
    settings().setValue(key(name), value);
    settings().sync();
    return true;
}

bool QSettingsStore::writeText(std::string_view name, const std::string& text) {
    settings().setValue(key(name), fromCore(text));
    settings().sync();
    return true;
}

}  // namespace tessel::app
