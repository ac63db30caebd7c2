// The main window: two file choices, the backup box, the Update, About and Help buttons and the
// status bar with its lamps.
#pragma once

#include <QSize>
#include <QString>
#include <QWidget>

#include <functional>

#include "Desktop.h"
#include "StartupCheck.h"
#include "StatusBar.h"
#include "WindowHost.h"
#include "update/ZipMaster.h"

class QCheckBox;
class QGroupBox;
class QLabel;
class QPushButton;

namespace tessel::app {

class TAboutForm;

class TMainForm : public QWidget {
    Q_OBJECT
public:
    // What the window needs from outside; tests put their own in place.
    struct Environment {
        Desktop* desktop;
        SystemQueries system;
        std::function<QSize()> screenSize;

        static Environment real(Desktop& desktop);
    };

    explicit TMainForm(Environment environment, QWidget* parent = nullptr);
    ~TMainForm() override;

    // State
    QString LastDirectory;
    QString UpdateFileName;
    QString ModFileName;
    bool Updating = false;

    // Controls
    QGroupBox* UpdateGroup;
    QLabel* UpdateLabel;
    QPushButton* SelectUpdateButton;
    QGroupBox* ModGroup;
    QLabel* ModLabel;
    QPushButton* SelectModButton;
    QCheckBox* BackupBox;
    QPushButton* UpdateButton;
    QPushButton* AboutButton;
    QPushButton* HelpButton;
    TStatusBar* StatusBar;

    TAboutForm* AboutForm = nullptr;  // created by the program's entry, after the window

    // The start-up check failed: the program ends without saving settings.
    bool terminationRequested() const { return terminating_; }
    // An update is running in this window right now.
    bool running() const { return running_; }

    void SelectUpdateButtonClick();
    void SelectModButtonClick();
    void UpdateButtonClick();
    void AboutButtonClick();
    void HelpButtonClick();
    void StatusBarDrawPanel(QPainter& painter, int panel, const QRect& rect);

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void buildControls();
    void FormCreate();
    void FormClose();
    void selectFile(const FileDialogSpec& dialogSpec, QString& fileName, QLabel* label, const QString& other,
                    const char* otherMissingText);

    Environment environment_;
    Desktop& desktop_;
    WindowHost host_;
    TZipMaster ZIP;
    bool terminating_ = false;
    bool running_ = false;
};

// The window's font: "MS Sans Serif" 8 pt where the system has it, the closest sans-serif otherwise.
QFont windowFont();

}  // namespace tessel::app
