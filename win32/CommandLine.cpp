#include "win32/CommandLine.h"

#include <windows.h>

#include <shellapi.h>

#include <memory>

#include "Text.h"
#include "window/Arguments.h"
#include "window/Texts.h"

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

struct HandleCloser {
    void operator()(HANDLE handle) const { CloseHandle(handle); }
};

bool writeTo(HANDLE out, const std::string& text) {
    if (!out || out == INVALID_HANDLE_VALUE)
        return false;
    DWORD mode = 0, written = 0;
    if (GetConsoleMode(out, &mode)) {
        const std::wstring wideText = wide(text);
        return WriteConsoleW(out, wideText.data(), DWORD(wideText.size()), &written, nullptr) != 0;
    }
    return WriteFile(out, text.data(), DWORD(text.size()), &written, nullptr) != 0 && written == text.size();
}

}  // namespace

CommandLine parseCommandLine(const std::vector<std::wstring>& arguments) {
    std::vector<std::string> given;
    for (const std::wstring& argument : arguments)
        given.push_back(utf8(argument));
    const window::Arguments sorted = window::sortArguments(given);
    CommandLine result{sorted.help, sorted.version, {}};
    for (const std::string& file : sorted.files)
        result.files.push_back(utf8(fullPath(wide(file))));
    return result;
}

CommandLine processCommandLine() {
    int count = 0;
    std::unique_ptr<wchar_t*, LocalFreeDeleter> arguments(CommandLineToArgvW(GetCommandLineW(), &count));
    if (!arguments)
        return {};
    return parseCommandLine(
        std::vector<std::wstring>(arguments.get() + std::min(count, 1), arguments.get() + count));
}

std::string commandLineAnswer(const CommandLine& commandLine) {
    return window::optionAnswer({commandLine.help, commandLine.version, {}}, "tessel.exe");
}

void tellUser(const std::string& text) {
    if (writeTo(GetStdHandle(STD_OUTPUT_HANDLE), text))
        return;
    if (AttachConsole(ATTACH_PARENT_PROCESS)) {
        std::unique_ptr<void, HandleCloser> console(CreateFileW(
            L"CONOUT$", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_WRITE, nullptr, OPEN_EXISTING, 0, nullptr));
        if (console.get() != INVALID_HANDLE_VALUE && writeTo(console.get(), text))
            return;
    }
    MessageBoxW(nullptr, wide(text).c_str(), wide(window::kApplicationTitle).c_str(), MB_OK);
}

}  // namespace tessel::win32
