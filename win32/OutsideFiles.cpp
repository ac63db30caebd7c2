#include "OutsideFiles.h"

#include <memory>

#include "Text.h"

namespace tessel::win32 {

namespace {

// The full path of a name given relative to the current directory; the name itself when the
// system cannot say.
std::wstring fullPath(const std::wstring& name) {
    const DWORD length = GetFullPathNameW(name.c_str(), 0, nullptr, nullptr);
    if (length == 0)
        return name;
    std::wstring path(length, L'\0');
    const DWORD written = GetFullPathNameW(name.c_str(), length, path.data(), nullptr);
    if (written == 0 || written >= length)
        return name;
    path.resize(written);
    return path;
}

struct LocalFreeDeleter {
    void operator()(wchar_t** arguments) const { LocalFree(arguments); }
};

}  // namespace

std::vector<std::string> droppedFiles(HDROP drop) {
    std::vector<std::string> paths;
    const UINT count = DragQueryFileW(drop, 0xFFFFFFFF, nullptr, 0);
    for (UINT i = 0; i < count; ++i) {
        const UINT length = DragQueryFileW(drop, i, nullptr, 0);
        std::wstring path(std::size_t(length) + 1, L'\0');
        if (length == 0 || DragQueryFileW(drop, i, path.data(), length + 1) != length)
            continue;
        path.resize(length);
        paths.push_back(utf8(path));
    }
    DragFinish(drop);
    return paths;
}

std::vector<std::string> commandLineFiles() {
    int count = 0;
    std::unique_ptr<wchar_t*, LocalFreeDeleter> arguments(CommandLineToArgvW(GetCommandLineW(), &count));
    std::vector<std::string> paths;
    if (!arguments)
        return paths;
    for (int i = 1; i < count; ++i) {
        const std::wstring argument = arguments.get()[i];
        if (!argument.empty())
            paths.push_back(utf8(fullPath(argument)));
    }
    return paths;
}

}  // namespace tessel::win32
