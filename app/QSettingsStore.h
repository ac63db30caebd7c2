// The window settings kept by QSettings (organisation "Varnholt", application "Tessel"): the same
// value names and types as the registry key on Windows.
#pragma once

#include <QSettings>

#include <memory>

#include "window/Settings.h"

namespace tessel::app {

class QSettingsStore : public window::SettingsStore {
public:
    bool openForReading() override;
    window::StoredValue read(std::string_view name) override;
    bool openForWriting() override;
    bool writeInteger(std::string_view name, std::int32_t value) override;
    bool writeText(std::string_view name, const std::string& text) override;

private:
    QSettings& settings();
    std::unique_ptr<QSettings> settings_;
};

}  // namespace tessel::app
