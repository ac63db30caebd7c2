// Tessel: the window program.
#include <QApplication>
#include <QIcon>

#include <cstdio>
#include <cstring>

#include "CommandLine.h"
#include "Desktop.h"
#include "MainForm.h"
#include "about/AboutForm.h"
#include "about/Lamps.h"

using namespace tessel::app;

namespace {

const char* const kHelp =
    "Usage: tessel [OPTION]... [FILE]...\n"
    "Tessel - A JK/MOTS Mod Update Tool.\n"
    "\n"
    "Opens the window that puts every file of a ZIP update into a JK/MOTS mod container\n"
    "(.gob, .goo): select the update and the container, then press Update. The old container\n"
    "is kept as a backup (.~go) while \"Create backup file\" is checked.\n"
    "\n"
    "Each FILE is taken as if chosen in the window: a .zip file as the update, a .gob or .goo\n"
    "file as the mod file. Files can also be dropped on the window. Its context menu (right\n"
    "click, or the Menu key) previews what the update will do, writing nothing, and puts the\n"
    "mod file's backup back in its place.\n"
    "\n"
    "  --help     show this help and exit\n"
    "  --version  show the version and exit\n";

// --help and --version are answered before any window exists, so they work without a display.
// Every other argument is left to the window.
bool answeredOption(int argc, char** argv) {
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--help") == 0) {
            std::fputs(kHelp, stdout);
            return true;
        }
        if (std::strcmp(argv[i], "--version") == 0) {
            std::fputs("tessel (Tessel) " TESSEL_VERSION "\n", stdout);
            return true;
        }
    }
    return false;
}

}  // namespace

int main(int argc, char** argv) {
    if (answeredOption(argc, argv))
        return 0;
    QApplication application(argc, argv);
    QApplication::setOrganizationName(QStringLiteral("Varnholt"));
    QApplication::setApplicationName(QStringLiteral("Tessel"));
    QApplication::setApplicationVersion(QStringLiteral(TESSEL_VERSION));
    loadResources();
    // Every size of the icon, the 16-colour 16 x 16 design among them, so task bars and docks stay sharp.
    QApplication::setWindowIcon(QIcon(QStringLiteral(":/icons/tessel.ico")));

    Desktop desktop;
    TMainForm form(TMainForm::Environment::real(desktop));
    TAboutForm about(desktop, &form);  // created hidden
    form.AboutForm = &about;
    if (form.terminationRequested())
        return 0;  // the unzip library is missing
    form.show();
    const QStringList files = filesFromArguments(QApplication::arguments());
    if (!files.isEmpty())
        QMetaObject::invokeMethod(
            &form, [&form, files] { form.OpenFiles(files); }, Qt::QueuedConnection);
    return QApplication::exec();
}
