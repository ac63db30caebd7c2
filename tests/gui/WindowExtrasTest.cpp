// What reaches the main window besides its buttons, driven headless through the real widgets: files
// dropped on it or named on the command line, its context menu with the update's preview and the
// backup's restore, and the password question of an encrypted update.
#include <QApplication>
#include <QDialogButtonBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QMimeData>
#include <QPushButton>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>

#include <functional>
#include <memory>
#include <optional>

#include "app/CommandLine.h"
#include "app/MainForm.h"
#include "app/Paths.h"
#include "app/PreviewDialog.h"
#include "app/QtDesktop.h"
#include "gui/QtPaths.h"
#include "platform/SystemDirs.h"
#include "support/GobBuilder.h"
#include "support/TestFiles.h"
#include "support/ZipBuilder.h"
#include "window/FakeWindow.h"
#include "window/FileSelection.h"

using namespace tessel;
using namespace tessel::app;
using namespace tessel::test;

namespace {

// Runs act on the first visible top-level widget of type W, from inside the event loop that shows
// it (a menu's or a modal dialog's), as long as the returned watch lives. After five seconds without
// one, whatever popup or modal box is open is closed, so a failing test ends, and *missed is set.
template <class W>
[[nodiscard]] std::unique_ptr<QTimer> whenShown(std::function<void(W*)> act, bool* missed) {
    auto timer = std::make_unique<QTimer>();
    timer->setInterval(10);
    QObject::connect(timer.get(), &QTimer::timeout, [timer = timer.get(), act, missed, tries = 0]() mutable {
        for (QWidget* top : QApplication::topLevelWidgets()) {
            if (auto* widget = qobject_cast<W*>(top); widget && widget->isVisible()) {
                timer->stop();
                act(widget);
                return;
            }
        }
        if (++tries < 500)
            return;
        timer->stop();
        *missed = true;
        if (QWidget* popup = QApplication::activePopupWidget())
            popup->close();
        if (QWidget* modal = QApplication::activeModalWidget())
            modal->close();
    });
    timer->start();
    return timer;
}

struct ShownItem {
    QString text;
    bool enabled;
    bool operator==(const ShownItem&) const = default;
};

QList<ShownItem> itemsOf(const QMenu* menu) {
    QList<ShownItem> items;
    for (const QAction* action : menu->actions())
        items.append({action->text(), action->isEnabled()});
    return items;
}

QAction* actionNamed(const QMenu* menu, const QString& text) {
    for (QAction* action : menu->actions()) {
        if (action->text() == text)
            return action;
    }
    return nullptr;
}

// The fake desktop, but with the real preview dialog and Yes/No box, which these tests drive.
class DialogDesktop : public FakeDesktop {
public:
    void showPreview(const window::PreviewReport& report) override { real_.showPreview(report); }
    bool confirm(const std::string& text) override { return real_.confirm(text); }

private:
    QtDesktop real_;
};

}  // namespace

Q_DECLARE_METATYPE(QContextMenuEvent::Reason)

class WindowExtrasTest : public QObject {
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> settingsDir_;
    std::unique_ptr<QTemporaryDir> work_;
    DialogDesktop desktop_;
    SystemQueries system_;

    std::unique_ptr<TMainForm> makeForm() {
        TMainForm::Environment environment{&desktop_, system_, [] { return QSize(1024, 768); }};
        auto form = std::make_unique<TMainForm>(environment);
        form->show();
        return form;
    }
    QString file(const QString& name) const { return QDir::toNativeSeparators(work_->filePath(name)); }

    static bool sendDrop(TMainForm& form, const QList<QUrl>& urls) {
        QMimeData data;
        data.setUrls(urls);
        const QPointF at(100, 100);
        QDragEnterEvent enter(at.toPoint(), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(&form, &enter);
        if (!enter.isAccepted())
            return false;
        QDropEvent drop(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(&form, &drop);
        return drop.isAccepted();
    }
    // Opens the context menu as the platform reports it: a right click on the window, or the Menu
    // key, which goes to the control with the focus and on to the window.
    static void openContextMenu(TMainForm& form, QContextMenuEvent::Reason reason) {
        QWidget* target = &form;
        if (reason == QContextMenuEvent::Keyboard) {
            form.UpdateButton->setFocus();
            target = form.UpdateButton;
        }
        const QPoint at = reason == QContextMenuEvent::Keyboard ? target->rect().center() : QPoint(20, 10);
        QContextMenuEvent event(reason, at, target->mapToGlobal(at));
        QApplication::sendEvent(target, &event);
    }
    // Chooses a command from the context menu with the mouse.
    void choose(TMainForm& form, const QString& text, bool* missed) {
        const auto watch = whenShown<QMenu>(
            [text](QMenu* menu) {
                QAction* action = actionNamed(menu, text);
                QVERIFY(action);
                QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(action).center());
            },
            missed);
        openContextMenu(form, QContextMenuEvent::Mouse);
    }

private slots:
    void init() {
        settingsDir_ = std::make_unique<QTemporaryDir>();
        work_ = std::make_unique<QTemporaryDir>();
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, settingsDir_->path());
        desktop_ = DialogDesktop();
        system_ = {platform::programDirectory(), [] { return std::string(); }, [] { return std::string(); }};
    }

    void droppedFilesAreTakenAsChosen() {
        writeFile(toPath(file("mymod.gob")), buildGob({}));
        writeFile(toPath(file("fix.zip")), buildZip({}));
        writeFile(toPath(file("readme.txt")), "text");
        auto form = makeForm();

        // Only local files are accepted.
        QVERIFY(!sendDrop(*form, {QUrl(QStringLiteral("https://varnholt.example/fix.zip"))}));
        QVERIFY(!sendDrop(*form, {QUrl::fromLocalFile(file("fix.zip")),
                                  QUrl(QStringLiteral("https://varnholt.example/mymod.gob"))}));
        QCoreApplication::processEvents();
        QVERIFY(form->UpdateFileName.isEmpty());

        QVERIFY(sendDrop(*form, {QUrl::fromLocalFile(file("fix.zip")), QUrl::fromLocalFile(file("mymod.gob")),
                                 QUrl::fromLocalFile(file("readme.txt"))}));
        QTRY_COMPARE(form->UpdateFileName, file("fix.zip"));
        QCOMPARE(form->ModFileName, file("mymod.gob"));
        QVERIFY(form->UpdateLabel->text().endsWith(QStringLiteral("fix.zip")));
        QVERIFY(form->ModLabel->text().endsWith(QStringLiteral("mymod.gob")));
        QCOMPARE(form->LastDirectory, QDir::toNativeSeparators(work_->path()));
        QCOMPARE(form->StatusBar->panelText(0), QStringLiteral("Ready to update"));
        QCOMPARE(desktop_.warnings,
                 std::vector<std::string>{
                     "Tessel takes one update (a .zip, .7z, .rar or tar archive, or a folder) "
                     "and one mod file (.gob or .goo) at a time. Not taken:\n" +
                     toCore(file("readme.txt"))});

        // A folder is an update too, dropped as a file manager drops it: its URL ends with "/".
        QVERIFY(QDir(work_->path()).mkpath(QStringLiteral("fixes/mat")));
        writeFile(toPath(file("fixes/mat/wall.mat")), "new wall");
        QVERIFY(sendDrop(*form,
                         {QUrl::fromLocalFile(work_->filePath(QStringLiteral("fixes")) + QLatin1Char('/'))}));
        QTRY_COMPARE(form->UpdateFileName, file("fixes"));
        QVERIFY(form->UpdateLabel->text().endsWith(QStringLiteral("fixes")));
        QCOMPARE(form->StatusBar->panelText(0), QStringLiteral("Ready to update"));
        QCOMPARE(desktop_.warnings.size(), std::size_t(1));
    }

    // The update's dialog as Qt shows it: ZIP archives first, the other update archives next, each
    // pattern on its own, then every file (also those without a dot).
    void updateDialogOffersEveryUpdateArchive() {
        QtDesktop desktop;
        QStringList filters;
        bool missed = false;
        const auto watch = whenShown<QFileDialog>(
            [&](QFileDialog* dialog) {
                filters = dialog->nameFilters();
                dialog->reject();
            },
            &missed);
        QCOMPARE(desktop.chooseFile(window::UpdateOpenDialog, toCore(work_->path()), {}), std::nullopt);
        QVERIFY(!missed);
        QCOMPARE(filters,
                 (QStringList{QStringLiteral("ZIP Files (*.zip)"),
                              QStringLiteral("Other Update Archives (*.7z *.rar *.tar *.tgz *.tar.gz *.tbz "
                                             "*.tbz2 *.tar.bz2 *.txz *.tar.xz *.tzst *.tar.zst)"),
                              QStringLiteral("All Files (*)")}));
    }

    void commandLineFilesAreTakenAsChosen() {
        writeFile(toPath(file("MyMod.GOO")), buildGob({}));
        writeFile(toPath(file("-fix.zip")), buildZip({}));
        const QString previous = QDir::currentPath();
        QDir::setCurrent(work_->path());
        const QStringList files = filesFromArguments({QStringLiteral("tessel"), QStringLiteral("MyMod.GOO"),
                                                      QStringLiteral("--ignored-option"),
                                                      QStringLiteral("--"), QStringLiteral("-fix.zip")});
        QDir::setCurrent(previous);
        QCOMPARE(files, (QStringList{file("MyMod.GOO"), file("-fix.zip")}));

        auto form = makeForm();
        form->OpenFiles(files);
        QCOMPARE(form->ModFileName, file("MyMod.GOO"));
        QCOMPARE(form->UpdateFileName, file("-fix.zip"));
        QCOMPARE(form->StatusBar->panelText(0), QStringLiteral("Ready to update"));
        QVERIFY(desktop_.warnings.empty());
    }

    void contextMenuShowsWhatCanBeDone_data() {
        QTest::addColumn<QContextMenuEvent::Reason>("reason");
        QTest::addColumn<bool>("chosen");
        QTest::addColumn<bool>("backup");
        QTest::addColumn<QList<ShownItem>>("expected");
        const ShownItem preview{QStringLiteral("&Preview update..."), true};
        const ShownItem noPreview{QStringLiteral("&Preview update..."), false};
        const ShownItem restore{QStringLiteral("&Restore backup..."), true};
        QTest::newRow("right click, nothing chosen")
            << QContextMenuEvent::Mouse << false << false << QList<ShownItem>{noPreview};
        QTest::newRow("right click, both chosen")
            << QContextMenuEvent::Mouse << true << false << QList<ShownItem>{preview};
        QTest::newRow("Menu key, both chosen and a backup")
            << QContextMenuEvent::Keyboard << true << true << QList<ShownItem>{preview, restore};
    }

    void contextMenuShowsWhatCanBeDone() {
        QFETCH(QContextMenuEvent::Reason, reason);
        QFETCH(bool, chosen);
        QFETCH(bool, backup);
        QFETCH(QList<ShownItem>, expected);
        writeFile(toPath(file("mymod.gob")), buildGob({}));
        writeFile(toPath(file("fix.zip")), buildZip({}));
        if (backup)
            writeFile(toPath(file("mymod.~go")), buildGob({}));
        auto form = makeForm();
        if (chosen)
            form->OpenFiles({file("fix.zip"), file("mymod.gob")});

        QList<ShownItem> shown;
        QRect menuPlace;
        bool missed = false;
        const auto watch = whenShown<QMenu>(
            [&](QMenu* menu) {
                shown = itemsOf(menu);
                menuPlace = menu->geometry();
                menu->close();
            },
            &missed);
        openContextMenu(*form, reason);
        QVERIFY(!missed);
        QCOMPARE(shown, expected);
        // The Menu key puts the menu at the control with the focus.
        const QWidget* at = reason == QContextMenuEvent::Keyboard ? static_cast<QWidget*>(form->UpdateButton)
                                                                  : static_cast<QWidget*>(form.get());
        const QRect near(at->mapToGlobal(QPoint(0, 0)), at->size() + QSize(40, 40));
        QVERIFY2(near.contains(menuPlace.topLeft()), "the menu opens where it was asked for");
    }

    void previewShowsTheNewContainerAndWritesNothing() {
        const std::string container = buildGob({.items = {{"MAT\\Wall.mat", "old"}, {"keep.txt", "kept"}}});
        writeFile(toPath(file("mymod.gob")), container);
        writeFile(toPath(file("fix.zip")),
                  buildZip({{"MyMod/mat/wall.mat", "new wall"}, {"MyMod/new.txt", std::string(1234, 'n')}}));
        auto form = makeForm();
        form->OpenFiles({file("fix.zip"), file("mymod.gob")});

        bool missed = false;
        QString title, summary, warnings;
        bool warningsShown = false;
        QList<QStringList> rows;
        QStringList headers;
        QList<QSize> iconSizes;
        const auto watch = whenShown<TPreviewDialog>(
            [&](TPreviewDialog* dialog) {
                title = dialog->windowTitle();
                iconSizes = dialog->windowIcon().availableSizes();
                summary = dialog->SummaryLabel->text();
                warnings = dialog->WarningLabel->text();
                warningsShown = dialog->WarningLabel->isVisible();
                const QTreeWidgetItem* header = dialog->EntryList->headerItem();
                for (int c = 0; c < header->columnCount(); ++c)
                    headers << header->text(c);
                for (int r = 0; r < dialog->EntryList->topLevelItemCount(); ++r) {
                    const QTreeWidgetItem* item = dialog->EntryList->topLevelItem(r);
                    rows << QStringList{item->text(0), item->text(1), item->text(2)};
                }
                QPushButton* close = dialog->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Close);
                QVERIFY(close);
                QTest::mouseClick(close, Qt::LeftButton);
            },
            &missed);
        choose(*form, QStringLiteral("&Preview update..."), &missed);
        QVERIFY(!missed);
        QCOMPARE(title, QStringLiteral("Preview update - fix.zip into mymod.gob"));
        QVERIFY2(iconSizes.contains(QSize(16, 16)), "Tessel's icon, not the default one");
        QCOMPARE(summary, QStringLiteral("0 replaced, 2 added, 2 kept"));
        QVERIFY(warningsShown);
        QVERIFY(warnings.contains(QStringLiteral("inside the folder \"MyMod\\\"")));
        QCOMPARE(headers, (QStringList{"Name", "Action", "Size"}));
        QCOMPARE(rows, (QList<QStringList>{{"mymod\\mat\\wall.mat", "added", "8"},
                                           {"mymod\\new.txt", "added", "1,234"},
                                           {"MAT\\Wall.mat", "kept", "3"},
                                           {"keep.txt", "kept", "4"}}));
        QCOMPARE(readFile(toPath(file("mymod.gob"))), container);
        QVERIFY(!QFile::exists(file("mymod.tmp")));
        QVERIFY(desktop_.errors.empty());
    }

    void restoreAsksAndPutsTheBackupInPlace_data() {
        QTest::addColumn<bool>("yes");
        QTest::newRow("Yes") << true;
        QTest::newRow("No") << false;
    }

    void restoreAsksAndPutsTheBackupInPlace() {
        QFETCH(bool, yes);
        const std::string updated = buildGob({.items = {{"new.txt", "updated"}}});
        const std::string backup = buildGob({.items = {{"old.txt", "before"}}});
        writeFile(toPath(file("mymod.gob")), updated);
        writeFile(toPath(file("mymod.~go")), backup);
        auto form = makeForm();
        form->OpenFiles({file("mymod.gob")});

        bool missed = false;
        QString question, caption;
        bool noIsDefault = false;
        const auto watch = whenShown<QMessageBox>(
            [&](QMessageBox* box) {
                question = box->text();
                caption = box->windowTitle();
                noIsDefault = box->defaultButton() == box->button(QMessageBox::No);
                QTest::mouseClick(box->button(yes ? QMessageBox::Yes : QMessageBox::No), Qt::LeftButton);
            },
            &missed);
        choose(*form, QStringLiteral("&Restore backup..."), &missed);
        QVERIFY(!missed);
        QVERIFY(question.contains(QStringLiteral("mymod.~go")));
        QVERIFY(question.contains(QStringLiteral("mymod.gob")));
        QCOMPARE(caption, QStringLiteral("Tessel - A JK/MOTS Mod Update Tool"));
        QVERIFY(noIsDefault);
        if (yes) {
            QCOMPARE(readFile(toPath(file("mymod.gob"))), backup);
            QVERIFY(!QFile::exists(file("mymod.~go")));
            QCOMPARE(form->StatusBar->panelText(0), QStringLiteral("Backup restored"));
        } else {
            QCOMPARE(readFile(toPath(file("mymod.gob"))), updated);
            QCOMPARE(readFile(toPath(file("mymod.~go"))), backup);
            QCOMPARE(form->StatusBar->panelText(0), QStringLiteral("Select an update file"));
        }
        QVERIFY(desktop_.errors.empty());
    }

    // Which file, and a label that says what the field is for, its letter jumping there; an "&"
    // in the file's name shows as it is.
    void passwordQuestionSaysWhatToType() {
        QtDesktop desktop;
        QString label;
        bool labelledField = false, hidden = false, missed = false;
        const auto watch = whenShown<QInputDialog>(
            [&](QInputDialog* dialog) {
                const QLabel* text = dialog->findChild<QLabel*>();
                QLineEdit* field = dialog->findChild<QLineEdit*>();
                QVERIFY(text && field);
                label = text->text();
                labelledField = text->buddy() == field;
                hidden = field->echoMode() == QLineEdit::Password;
                QTest::keyClicks(field, QStringLiteral("pw"));
                dialog->accept();
            },
            &missed);
        const std::optional<std::string> password = desktop.askPassword(
            "The password is wrong.\nThe file \"R&D.txt\" of the update is protected by a password.");
        QVERIFY(!missed);
        QCOMPARE(password, std::optional<std::string>("pw"));
        QCOMPARE(label, QStringLiteral("The password is wrong.\n"
                                       "The file \"R&&D.txt\" of the update is protected by a password.\n"
                                       "&Password:"));
        QVERIFY(labelledField);
        QVERIFY(hidden);
    }
};

QTEST_MAIN(WindowExtrasTest)
#include "WindowExtrasTest.moc"
