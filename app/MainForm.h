// The main window: two file choices, the backup box, the Update, About and Help buttons and the
// status bar with its lamps. Its widgets show what the window logic says.
#pragma once

#include <QSize>
#include <QString>
#include <QWidget>

#include <functional>
#include <memory>

#include "app/StatusBar.h"
#include "window/Desktop.h"
#include "window/MainFormLogic.h"
#include "window/StartupCheck.h"

class QCheckBox;
class QGroupBox;
class QLabel;
class QPushButton;

namespace tessel::app {

using window::SystemQueries;

class TMainForm : public QWidget {
    Q_OBJECT
public:
    // What the window needs from outside; tests put their own in place.
    struct Environment {
        window::Desktop* desktop;
        SystemQueries system;
        std::function<QSize()> screenSize;

        static Environment real(window::Desktop& desktop);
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

    // The start-up check failed: the program ends without saving settings.
    bool terminationRequested() const { return logic_->terminationRequested(); }
    // An update is running in this window right now.
    bool running() const { return logic_->running(); }

    void SelectUpdateButtonClick() { logic_->SelectUpdateButtonClick(); }
    void SelectModButtonClick() { logic_->SelectModButtonClick(); }
    void UpdateButtonClick() { logic_->UpdateButtonClick(); }
    void AboutButtonClick() { logic_->AboutButtonClick(); }
    void HelpButtonClick() { logic_->HelpButtonClick(); }
    void StatusBarDrawPanel(QPainter& painter, int panel, const QRect& rect);
    // Files given from outside (full paths): dropped, or named on the command line.
    void OpenFiles(const QStringList& paths);

protected:
    void closeEvent(QCloseEvent* event) override;
    // Local files dragged over the window are taken when dropped; anything else is not accepted.
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    // Right click or the Menu key: the window's context menu.
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    class View;

    void buildControls();
    QLabel* labelOf(window::FileKind kind) const;
    QString& fileNameOf(window::FileKind kind);

    Environment environment_;
    std::unique_ptr<View> view_;
    std::unique_ptr<window::MainFormLogic> logic_;
};

// The window's font: "MS Sans Serif" 8 pt where the system has it, the closest sans-serif otherwise.
QFont windowFont();

}  // namespace tessel::app
