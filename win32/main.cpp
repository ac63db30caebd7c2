// Tessel: the Windows window program.
#include <windows.h>

#include <commctrl.h>

#include "Desktop.h"
#include "MainWindow.h"
#include "OutsideFiles.h"
#include "RegistryStore.h"
#include "window/StartupCheck.h"

using namespace tessel;

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, PWSTR, int show) {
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
    if (std::vector<std::string> files = win32::commandLineFiles(); !files.empty())
        form.logic().OpenFiles(files);

    MSG message;
    while (GetMessageW(&message, nullptr, 0, 0) > 0) {
        if (!form.handleDialogKeys(message)) {
            TranslateMessage(&message);
            DispatchMessageW(&message);
        }
    }
    return 0;
}
