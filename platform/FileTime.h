// When a file was last changed.
#pragma once

#include <ctime>
#include <filesystem>
#include <optional>
#include <string>

namespace tessel::platform {

// The file's last change in local time, "YYYY-MM-DD HH:MM"; nothing when the file cannot be asked.
std::optional<std::string> modifiedTimeText(const std::filesystem::path& path);

// The file's last change; nothing when the file cannot be asked.
std::optional<std::time_t> modifiedTime(const std::filesystem::path& path);

}  // namespace tessel::platform
