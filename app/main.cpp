// Tessel: the window program.
#include <QApplication>
#include <QIcon>

#include "Desktop.h"
#include "MainForm.h"
#include "about/AboutForm.h"
#include "about/Lamps.h"

using namespace tessel::app;

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    QApplication::setOrganizationName(QStringLiteral("Varnholt"));
    QApplication::setApplicationName(QStringLiteral("Tessel"));
    QApplication::setApplicationVersion(QStringLiteral(TESSEL_VERSION));
    loadResources();
    QApplication::setWindowIcon(QIcon(QStringLiteral(":/icons/tessel.xpm")));

    Desktop desktop;
    TMainForm form(TMainForm::Environment::real(desktop));
    TAboutForm about(desktop, &form);  // created hidden
    form.AboutForm = &about;
    if (form.terminationRequested())
        return 0;  // the unzip library is missing
    form.show();
    return QApplication::exec();
}
