// The window settings in the registry: HKEY_CURRENT_USER\Software\Varnholt\Tessel.
#pragma once

#include <windows.h>

#include "window/Settings.h"

namespace tessel::win32 {

inline constexpr const wchar_t* kSettingsKey = L"Software\\Varnholt\\Tessel";

class RegistryStore : public window::SettingsStore {
public:
    RegistryStore() = default;
    ~RegistryStore() override;
    RegistryStore(const RegistryStore&) = delete;
    RegistryStore& operator=(const RegistryStore&) = delete;

    bool openForReading() override;
    window::StoredValue read(std::string_view name) override;
    bool openForWriting() override;
    bool writeInteger(std::string_view name, std::int32_t value) override;
    bool writeText(std::string_view name, const std::string& text) override;

private:
    void close();
    HKEY key_ = nullptr;
};

}  // namespace tessel::win32
