// When a file was last changed, for showing to the user.
#pragma once

#include <filesystem>
#include <optional>
#include <string>

namespace tessel::platform {

// The file's last change in local time, "YYYY-MM-DD HH:MM"; nothing when the file cannot be asked.
std::optional<std::string> modifiedTimeText(const std::filesystem::path& path);

}  // namespace tessel::platform
