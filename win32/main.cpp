// Tessel: the Windows window program.
#include <windows.h>

#include <commctrl.h>
#include <objbase.h>

#include "MainWindow.h"
#include "RegistryStore.h"
#include "Win32Desktop.h"
#include "win32/CommandLine.h"
#include "window/StartupCheck.h"

using namespace tessel;

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, PWSTR, int show) {
    // --help and --version are answered before any window exists.
    const win32::CommandLine commandLine = win32::processCommandLine();
    if (const std::string answer = win32::commandLineAnswer(commandLine); !answer.empty()) {
        win32::tellUser(answer);
        return 0;
    }
    // The shell's objects (the taskbar button, the file dialogs) want a single-threaded apartment.
    struct Com {
        const bool initialised = SUCCEEDED(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED));
        ~Com() {
            if (initialised)
                CoUninitialize();
        }
    } com;
    INITCOMMONCONTROLSEX controls{sizeof controls,
                                  ICC_BAR_CLASSES | ICC_STANDARD_CLASSES | ICC_WIN95_CLASSES};
    InitCommonControlsEx(&controls);

    win32::Win32Desktop desktop(instance);
    win32::MainWindow form(instance, desktop, {window::SystemQueries::real(), [] {
                                                   return std::make_unique<win32::RegistryStore>();
                                               }});
    if (form.logic().terminationRequested())
        return 0;  // the unzip library is missing: nothing shown, nothing stored
    ShowWindow(form.handle(), show);
    UpdateWindow(form.handle());
    // Files named on the command line ("Open with"), taken as if dropped on the window.
    if (!commandLine.files.empty())
        form.logic().OpenFiles(commandLine.files);

    MSG message;
    while (GetMessageW(&message, nullptr, 0, 0) > 0) {
        if (!form.handleDialogKeys(message)) {
            TranslateMessage(&message);
            DispatchMessageW(&message);
        }
    }
    return 0;
}
