// The window's place on the screen and the last browsed directory, kept across runs under the
// current user's key "\Software\Varnholt\Tessel" (the registry on Windows, the toolkit's settings
// elsewhere).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>

#include "Geometry.h"

namespace tessel::window {

inline constexpr const char* kLeftValue = "Main Form Left";       // 32-bit integer
inline constexpr const char* kTopValue = "Main Form Top";         // 32-bit integer
inline constexpr const char* kDirectoryValue = "Last Directory";  // string

// A value as the store holds it.
struct StoredValue {
    enum class Kind {
        Missing,
        Integer,   // fits 32 bits (REG_DWORD)
        TooLarge,  // a number or data of more than 4 bytes (REG_QWORD, longer binary data)
        Text,      // REG_SZ, REG_EXPAND_SZ
        Other,     // any other type of at most 4 bytes
    };
    Kind kind = Kind::Missing;
    std::int32_t number = 0;
    std::string text;  // UTF-8

    static StoredValue ofKind(Kind kind) { return {kind, 0, {}}; }
    static StoredValue ofInteger(std::int32_t number) { return {Kind::Integer, number, {}}; }
    static StoredValue ofText(std::string text) { return {Kind::Text, 0, std::move(text)}; }
};

// The settings key, as the platform keeps it. Each handler opens its own and lets it go at its end.
class SettingsStore {
public:
    virtual ~SettingsStore() = default;
    // Opens the key for reading without creating it; false when there is no key.
    virtual bool openForReading() = 0;
    virtual StoredValue read(std::string_view name) = 0;
    // Opens the key, creating it and its parents when missing; false when that fails.
    virtual bool openForWriting() = 0;
    // False when the store refuses the value.
    virtual bool writeInteger(std::string_view name, std::int32_t value) = 0;
    virtual bool writeText(std::string_view name, const std::string& text) = 0;
};

// Reads the stored values into position and lastDirectory and places the window: a window placed
// before is clamped onto the screen, a first one centred; an empty lastDirectory becomes
// programDirectory. A value of the wrong type throws Error "Invalid data type for '<name>'" (or
// "Failed to get data for '<name>'" for a position of more than 4 bytes); what was read before it
// stays in position and lastDirectory.
void LoadSettings(SettingsStore& store, Point& position, std::string& lastDirectory, Size window, Size screen,
                  const std::string& programDirectory);

// Writes the three values. Nothing is written, and nothing said, when the key cannot be opened;
// a refused value throws Error "Failed to set data for '<name>'".
void SaveSettings(SettingsStore& store, Point position, const std::string& lastDirectory);

}  // namespace tessel::window
