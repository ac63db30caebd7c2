// A loadable module (a DLL on Windows, a shared object elsewhere), closed when the object dies.
#pragma once

#include <filesystem>
#include <string>

namespace tessel::platform {

class Module {
public:
    Module() = default;
    ~Module();
    Module(Module&& other) noexcept;
    Module& operator=(Module&& other) noexcept;
    Module(const Module&) = delete;
    Module& operator=(const Module&) = delete;

    // Loads the module from exactly this file; on failure returns false and error() tells why.
    bool load(const std::filesystem::path& file);
    bool isLoaded() const { return handle_ != nullptr; }
    // The address of an export, or nullptr.
    void* symbol(const char* name) const;
    const std::string& error() const { return error_; }

private:
    void unload() noexcept;

    void* handle_ = nullptr;
    std::string error_;
};

}  // namespace tessel::platform
