// The main window, driven headless through its real widgets.
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QSettings>
#include <QStyle>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <zip.h>

#include <memory>

#include "FakeDesktop.h"
#include "app/ErrorReport.h"
#include "app/FileSelection.h"
#include "app/MainForm.h"
#include "app/Paths.h"
#include "app/Settings.h"
#include "platform/SystemDirs.h"
#include "support/GobBuilder.h"
#include "support/TestFiles.h"
#include "support/ZipBuilder.h"

using namespace tessel;
using namespace tessel::app;
using namespace tessel::test;

namespace {

QString native(const QString& path) {
    return QDir::toNativeSeparators(path);
}

// The next widget the Tab key moves to.
QWidget* nextTabStop(QWidget* widget) {
    do {
        widget = widget->nextInFocusChain();
    } while (!(widget->focusPolicy() & Qt::TabFocus));
    return widget;
}

}  // namespace

class MainWindowTest : public QObject {
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> settingsDir_;
    std::unique_ptr<QTemporaryDir> work_;
    FakeDesktop desktop_;
    QSize screen_{1024, 768};
    SystemQueries system_;

    std::unique_ptr<TMainForm> makeForm() {
        TMainForm::Environment environment{&desktop_, system_, [this] { return screen_; }};
        return std::make_unique<TMainForm>(environment);
    }
    QString file(const QString& name) const { return native(work_->filePath(name)); }
    QSettings settings() const {
        return QSettings(QSettings::NativeFormat, QSettings::UserScope, QStringLiteral("Varnholt"),
                         QStringLiteral("Tessel"));
    }
    void writeSettings(const QString& left, const QString& top, const QString& directory) {
        QSettings s = settings();
        if (!left.isNull())
            s.setValue(QLatin1String(kLeftValue), left);
        if (!top.isNull())
            s.setValue(QLatin1String(kTopValue), top);
        if (!directory.isNull())
            s.setValue(QLatin1String(kDirectoryValue), directory);
    }

private slots:
    void init() {
        settingsDir_ = std::make_unique<QTemporaryDir>();
        work_ = std::make_unique<QTemporaryDir>();
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, settingsDir_->path());
        desktop_ = FakeDesktop();
        screen_ = QSize(1024, 768);
        // The unzip module lives next to the test program, as it does next to tessel.
        system_ = {platform::programDirectory(), [] { return std::string(); }, [] { return std::string(); }};
    }

    void startsWithItsControlsInPlace() {
        auto form = makeForm();
        QCOMPARE(form->windowTitle(), QStringLiteral("Tessel"));
        QCOMPARE(form->size(), QSize(417, 179));
        const struct {
            QWidget* widget;
            QRect geometry;
            QString caption;
        } controls[] = {
            {form->UpdateGroup, {5, 5, 406, 51}, "Update File"},
            {form->SelectUpdateButton, {320, 15, 75, 25}, "&Select"},
            {form->ModGroup, {5, 65, 406, 51}, "Mod File"},
            {form->SelectModButton, {320, 15, 75, 25}, "S&elect"},
            {form->BackupBox, {220, 130, 111, 16}, "&Create backup file"},
            {form->UpdateButton, {335, 125, 75, 25}, "&Update"},
            {form->AboutButton, {5, 125, 75, 25}, "&About"},
            {form->HelpButton, {90, 125, 75, 25}, "&Help"},
            {form->StatusBar, {0, 158, 417, 21}, QString()},
        };
        for (const auto& c : controls) {
            QCOMPARE(c.widget->geometry(), c.geometry);
            if (auto* button = qobject_cast<QPushButton*>(c.widget)) {
                QCOMPARE(button->text(), c.caption);
                // No caption may be clipped in the window's font.
                QString shown = c.caption;
                shown.remove(QLatin1Char('&'));
                QVERIFY2(button->fontMetrics().horizontalAdvance(shown) + 8 <= c.geometry.width(),
                         qPrintable(shown));
            }
            if (auto* group = qobject_cast<QGroupBox*>(c.widget))
                QCOMPARE(group->title(), c.caption);
        }
        QCOMPARE(form->BackupBox->text(), QStringLiteral("&Create backup file"));
        const int boxNeeds =
            form->BackupBox->style()->pixelMetric(QStyle::PM_IndicatorWidth) +
            form->BackupBox->style()->pixelMetric(QStyle::PM_CheckBoxLabelSpacing) +
            form->BackupBox->fontMetrics().horizontalAdvance(QStringLiteral("Create backup file"));
        QVERIFY2(boxNeeds <= 111, qPrintable(QString::number(boxNeeds)));
        QCOMPARE(form->UpdateLabel->pos(), QPoint(10, 20));
        QCOMPARE(form->UpdateLabel->text(), QStringLiteral("<none selected>"));
        QCOMPARE(form->ModLabel->text(), QStringLiteral("<none selected>"));
        QVERIFY(form->BackupBox->isChecked());
        QVERIFY(!form->Updating);
        QCOMPARE(form->StatusBar->panelText(0), QStringLiteral("Select an update and a mod file"));
        QCOMPARE(form->StatusBar->panelRect(0).width(), 365);
        QCOMPARE(form->StatusBar->panelRect(1).width(), 50);
        // Tab order: update choice, mod choice, backup box, Update, About, Help.
        const QList<QWidget*> tabOrder{form->SelectUpdateButton, form->SelectModButton, form->BackupBox,
                                       form->UpdateButton,       form->AboutButton,     form->HelpButton};
        for (qsizetype i = 0; i < tabOrder.size(); ++i) {
            QCOMPARE(nextTabStop(tabOrder[i]), tabOrder[(i + 1) % tabOrder.size()]);
        }
        QVERIFY(desktop_.warnings.isEmpty());
        QVERIFY(!form->terminationRequested());
    }

    void findsTheUnzipLibrary_data() {
        QTest::addColumn<QString>("inProgram");
        QTest::addColumn<QString>("inWindows");
        QTest::addColumn<QString>("inSystem");
        QTest::addColumn<bool>("found");
        QTest::newRow("program directory") << "yes"
                                           << ""
                                           << "" << true;
        QTest::newRow("only the system directory") << ""
                                                   << ""
                                                   << "yes" << true;
        QTest::newRow("only the windows directory") << ""
                                                    << "yes"
                                                    << "" << true;
        QTest::newRow("nowhere") << ""
                                 << ""
                                 << "" << false;
    }
    void findsTheUnzipLibrary() {
        QFETCH(QString, inProgram);
        QFETCH(QString, inWindows);
        QFETCH(QString, inSystem);
        QFETCH(bool, found);
        QDir(work_->path()).mkpath(QStringLiteral("program"));
        QDir(work_->path()).mkpath(QStringLiteral("windows"));
        QDir(work_->path()).mkpath(QStringLiteral("system"));
        auto place = [&](const QString& dir, const QString& wanted) {
            if (!wanted.isEmpty())
                writeFile(toPath(work_->filePath(dir + "/UnzDll.dll")), "module");
        };
        place("program", inProgram);
        place("windows", inWindows);
        place("system", inSystem);
        const std::string windows = toPath(work_->filePath("windows/")).string();
        const std::string system = toPath(work_->filePath("system/")).string();
        system_ = {toPath(work_->filePath("program")), [=] { return windows; }, [=] { return system; }};
        QCOMPARE(CheckUnzipLibrary(system_), found);
    }

    void missingUnzipLibraryEndsTheProgramWithoutSavingSettings() {
        system_ = {toPath(work_->path()), [] { return std::string("/nonexistent/"); },
                   [] { return std::string("/nonexistent/"); }};
        auto form = makeForm();
        QCOMPARE(desktop_.warnings, QStringList{"Cannot find required file UnzDll.dll"});
        QVERIFY(form->terminationRequested());
        form->show();
        form->close();
        QVERIFY(settings().allKeys().isEmpty());
    }

    void choosingFilesSetsLabelsDirectoryAndStatus() {
        writeFile(toPath(file("fix.zip")), buildZip({}));
        writeFile(toPath(file("mymod.gob")), buildGob({}));
        auto form = makeForm();
        const QString startDirectory = form->LastDirectory;

        // Cancelling the first dialog changes nothing.
        form->SelectUpdateButton->click();
        QCOMPARE(form->UpdateLabel->text(), QStringLiteral("<none selected>"));
        QCOMPARE(form->StatusBar->panelText(0), QStringLiteral("Select an update and a mod file"));
        QCOMPARE(desktop_.dialogs.back().title, QStringLiteral("Select Update File"));
        QCOMPARE(desktop_.dialogs.back().filter,
                 QStringLiteral("ZIP Files (*.zip)|*.zip|All Files (*.*)|*.*"));
        QCOMPARE(desktop_.dialogDirectories.back(), startDirectory);

        // The mod file alone, then the update.
        desktop_.choices = {file("mymod.gob")};
        form->SelectModButton->click();
        QCOMPARE(desktop_.dialogs.back().title, QStringLiteral("Select Mod File"));
        QCOMPARE(desktop_.dialogs.back().filter,
                 QStringLiteral("Containers (*.gob, *.goo)|*.gob;*.goo|All Files (*.*)|*.*"));
        QCOMPARE(form->ModFileName, file("mymod.gob"));
        QCOMPARE(form->StatusBar->panelText(0), QStringLiteral("Select an update file"));
        QCOMPARE(form->LastDirectory, native(work_->path()));

        desktop_.choices = {file("fix.zip")};
        form->SelectUpdateButton->click();
        QCOMPARE(desktop_.dialogDirectories.back(), native(work_->path()));  // both dialogs share it
        QCOMPARE(form->StatusBar->panelText(0), QStringLiteral("Ready to update"));
        QCOMPARE(form->UpdateLabel->text(), ShortenPath(file("fix.zip"), 300, form->UpdateLabel->font()));
        QVERIFY(form->UpdateLabel->width() <= 300 || !form->UpdateLabel->text().contains(QLatin1Char('/')));

        // The dialog opens on the chosen file; cancelling re-checks the files.
        QFile::remove(file("mymod.gob"));
        form->SelectUpdateButton->click();
        QCOMPARE(desktop_.dialogFileNames.back(), file("fix.zip"));
        QCOMPARE(form->StatusBar->panelText(0), QStringLiteral("Select a mod file"));
        QFile::remove(file("fix.zip"));
        form->SelectModButton->click();  // cancelled, and the update is gone too: no change
        QCOMPARE(form->StatusBar->panelText(0), QStringLiteral("Select a mod file"));
    }

    void shortensPaths_data() {
        QTest::addColumn<int>("style");
        QTest::addColumn<QStringList>("steps");  // the path, then each shorter form in order
        QTest::newRow("windows") << int(PathStyle::Windows)
                                 << QStringList{"C:\\Games\\JK\\Episode\\mymod.gob",
                                                "C:\\...\\JK\\Episode\\mymod.gob",
                                                "C:\\...\\Episode\\mymod.gob",
                                                "C:\\...\\mymod.gob",
                                                "...\\mymod.gob",
                                                "mymod.gob"};
        QTest::newRow("windows root")
            << int(PathStyle::Windows) << QStringList{"C:\\mymod.gob", "C:mymod.gob", "mymod.gob"};
        QTest::newRow("posix") << int(PathStyle::Posix)
                               << QStringList{"/home/kyle/jk/episode/mymod.gob",
                                              "/.../kyle/jk/episode/mymod.gob",
                                              "/.../jk/episode/mymod.gob",
                                              "/.../episode/mymod.gob",
                                              "/.../mymod.gob",
                                              ".../mymod.gob",
                                              "mymod.gob"};
    }
    void shortensPaths() {
        QFETCH(int, style);
        QFETCH(QStringList, steps);
        QFont font(QStringLiteral("Liberation Sans"));
        font.setPixelSize(11);
        const QFontMetrics metrics(font);
        for (const QString& expected : steps) {
            // Just wide enough for this step: every longer form is too wide.
            QCOMPARE(ShortenPath(steps.front(), metrics.horizontalAdvance(expected), font, PathStyle(style)),
                     expected);
        }
        QCOMPARE(ShortenPath(steps.front(), 1, font, PathStyle(style)),
                 steps.back());  // never less than the name
        QCOMPARE(ShortenPath(steps.front(), 10000, font, PathStyle(style)), steps.front());
    }

    void placesTheWindowFromTheSettings_data() {
        QTest::addColumn<QString>("left");
        QTest::addColumn<QString>("top");
        QTest::addColumn<QSize>("screen");
        QTest::addColumn<QPoint>("expected");
        const int w = 417, h = 179;  // no frame on the headless platform
        QTest::newRow("first run: centred")
            << QString() << QString() << QSize(1024, 768) << QPoint((1024 - w) / 2, (768 - h) / 2);
        QTest::newRow("stored place") << "40"
                                      << "50" << QSize(1024, 768) << QPoint(40, 50);
        QTest::newRow("negative: to zero") << "-30"
                                           << "-5" << QSize(1024, 768) << QPoint(0, 0);
        QTest::newRow("beyond a smaller screen") << "1500"
                                                 << "1000" << QSize(800, 600) << QPoint(800 - w, 600 - h);
        QTest::newRow("wider than the screen") << "10"
                                               << "10" << QSize(300, 150) << QPoint(300 - w, 150 - h);
    }
    void placesTheWindowFromTheSettings() {
        QFETCH(QString, left);
        QFETCH(QString, top);
        QFETCH(QSize, screen);
        QFETCH(QPoint, expected);
        if (!left.isNull())
            writeSettings(left, top, QString());
        screen_ = screen;
        auto form = makeForm();
        QCOMPARE(form->pos(), expected);
        QVERIFY(desktop_.errors.isEmpty());
    }

    void centringFollowsTheRulesArithmetic() {
        QCOMPARE(centredPosition(QSize(423, 208), QSize(1024, 768)), QPoint(300, 280));
        QCOMPARE(clampedPosition(QPoint(5, 5), QSize(500, 100), QSize(400, 300)), QPoint(-100, 5));
    }

    void storesAndRestoresPlaceAndDirectory() {
        {
            auto form = makeForm();
            form->move(123, 77);
            form->LastDirectory = QStringLiteral("/no/longer/there");
            form->show();
            form->close();
        }
        auto form = makeForm();
        QCOMPARE(form->pos(), QPoint(123, 77));
        QCOMPARE(form->LastDirectory, QStringLiteral("/no/longer/there"));  // kept even though it is gone
        QCOMPARE(settings().value(QLatin1String(kLeftValue)).toInt(), 123);
    }

    void wrongTypedValueIsReportedAndStopsTheStart_data() {
        QTest::addColumn<QString>("left");
        QTest::addColumn<QString>("error");
        // "'" sorts below ".", so the report adds no full stop.
        QTest::newRow("text") << "left side"
                              << "Invalid data type for 'Main Form Left'";
        QTest::newRow("more than 32 bits") << "99999999999"
                                           << "Failed to get data for 'Main Form Left'";
    }
    void wrongTypedValueIsReportedAndStopsTheStart() {
        QFETCH(QString, left);
        QFETCH(QString, error);
        writeSettings(left, QStringLiteral("10"), QString());
        auto form = makeForm();
        QCOMPARE(desktop_.errors, QStringList{error});
        // The steps after the settings did not run; the window opens regardless.
        QCOMPARE(form->UpdateLabel->text(), QString());
        QCOMPARE(form->StatusBar->panelText(0), QString());
    }

    void errorReportAppendsAFullStop() {
        QCOMPARE(errorReportText(QStringLiteral("Stream read error")), QStringLiteral("Stream read error."));
        QCOMPARE(errorReportText(QStringLiteral("Done.")), QStringLiteral("Done."));
        QCOMPARE(errorReportText(QStringLiteral("Why?")), QStringLiteral("Why?."));  // "?" sorts above "."
        QCOMPARE(errorReportText(QStringLiteral("size (2)")), QStringLiteral("size (2)"));  // ")" sorts below
    }

    void updateRunsThroughTheWindow() {
        const std::string original = buildGob({.items = {{"MAT\\Wall.mat", "old"}, {"keep.txt", "kept"}}});
        writeFile(toPath(file("mymod.gob")), original);
        writeFile(toPath(file("fix.zip")), buildZip({{"mat/wall.MAT", "new wall", kUnix, true}}));
        auto form = makeForm();

        // Nothing chosen yet: the warning names the label's caption.
        form->UpdateButton->click();
        QCOMPARE(desktop_.warnings, QStringList{"File does not exist\n<none selected>"});
        QCOMPARE(form->StatusBar->panelText(0), QStringLiteral("Select an update and a mod file"));

        desktop_.choices = {file("fix.zip"), file("mymod.gob")};
        form->SelectUpdateButton->click();
        form->SelectModButton->click();

        // A second click while the run handles its events does nothing.
        bool clickedDuringRun = false;
        QTimer::singleShot(0, form.get(), [&] {
            clickedDuringRun = form->running();
            form->UpdateButton->click();
        });
        form->UpdateButton->click();
        QVERIFY(clickedDuringRun);
        QCOMPARE(form->StatusBar->panelText(0), QStringLiteral("Update completed"));
        QVERIFY(!form->Updating);
        QCOMPARE(readFile(toPath(file("mymod.~go"))), original);  // one run only
        QCOMPARE(readFile(toPath(file("mymod.gob"))),
                 buildGob({.items = {{"mat\\wall.mat", "new wall"}, {"keep.txt", "kept"}}}));
        QVERIFY(desktop_.errors.isEmpty());
    }

    void failedRunKeepsTheBusyStateUntilTheNextRun() {
        const std::string original = buildGob({.items = {{"a.txt", "A"}}});
        writeFile(toPath(file("mymod.gob")), original);
        writeFile(toPath(file("fix.zip")), "this is no zip archive");
        auto form = makeForm();
        desktop_.choices = {file("fix.zip"), file("mymod.gob")};
        form->SelectUpdateButton->click();
        form->SelectModButton->click();
        form->BackupBox->setChecked(false);

        form->UpdateButton->click();
        // The zip component said it once, in its own box; the general error report stays quiet.
        QCOMPARE(desktop_.warnings.size(), 1);
        QVERIFY(desktop_.warnings.front().contains(QStringLiteral("not a ZIP archive")));
        QVERIFY(desktop_.errors.isEmpty());
        QVERIFY(form->Updating);
        QCOMPARE(form->StatusBar->panelText(0), QStringLiteral("Updating....please wait"));
        QCOMPARE(readFile(toPath(file("mymod.gob"))), original);

        writeFile(toPath(file("fix.zip")), buildZip({{"b.txt", "B"}}));
        form->UpdateButton->click();
        QVERIFY(!form->Updating);
        QCOMPARE(form->StatusBar->panelText(0), QStringLiteral("Update completed"));
        QVERIFY(!QFile::exists(file("mymod.~go")));  // the backup box was cleared
    }

    void encryptedUpdateAsksForThePassword() {
        writeFile(toPath(file("mymod.gob")), buildGob({.items = {{"a.txt", "A"}}}));
        writeFile(toPath(file("fix.zip")),
                  buildEncryptedZip({{"secret.txt", "hidden"}}, "pw", ZIP_EM_AES_256));
        auto form = makeForm();
        desktop_.choices = {file("fix.zip"), file("mymod.gob")};
        desktop_.passwords = {QStringLiteral("pw")};
        form->SelectUpdateButton->click();
        form->SelectModButton->click();
        form->UpdateButton->click();
        QCOMPARE(desktop_.passwordQuestions, QStringList{"secret.txt"});
        QCOMPARE(form->StatusBar->panelText(0), QStringLiteral("Update completed"));
    }
};

QTEST_MAIN(MainWindowTest)
#include "MainWindowTest.moc"
