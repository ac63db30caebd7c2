#include "MainForm.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QDir>
#include <QGroupBox>
#include <QGuiApplication>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QScopeGuard>
#include <QScreen>

#include "ErrorReport.h"
#include "FileSelection.h"
#include "Paths.h"
#include "Settings.h"
#include "about/AboutForm.h"
#include "about/Help.h"
#include "about/Lamps.h"
#include "update/UpdateMerge.h"

namespace tessel::app {

namespace {
constexpr int kClientWidth = 417;
constexpr int kClientHeight = 179;
constexpr int kShortPathWidth = 300;
}  // namespace

QFont windowFont() {
    QFont font;
    font.setFamilies({QStringLiteral("MS Sans Serif"), QStringLiteral("Microsoft Sans Serif"),
                      QStringLiteral("Liberation Sans"), QStringLiteral("Arimo"), QStringLiteral("Arial"),
                      QStringLiteral("DejaVu Sans")});
    font.setStyleHint(QFont::SansSerif);
    font.setPixelSize(11);  // 8 points at 96 pixels per inch
    return font;
}

TMainForm::Environment TMainForm::Environment::real(Desktop& desktop) {
    return {&desktop, SystemQueries::real(), [] {
                const QScreen* screen = QGuiApplication::primaryScreen();
                return screen ? screen->geometry().size() : QSize(1024, 768);
            }};
}

TMainForm::TMainForm(Environment environment, QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                          Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint),
      environment_(std::move(environment)),
      desktop_(*environment_.desktop),
      host_(*this, desktop_),
      ZIP(host_) {
    ZIP.Unattended = false;  // the component shows its own messages
    buildControls();
    FormCreate();
}

TMainForm::~TMainForm() = default;

void TMainForm::buildControls() {
    setWindowTitle(QStringLiteral("Tessel"));
    setFont(windowFont());
    setFixedSize(kClientWidth, kClientHeight);
    setAutoFillBackground(true);
    move(195, 108);  // design position; the settings replace it

    auto button = [](QWidget* parent, const char* caption, QRect geometry) {
        auto* b = new QPushButton(QString::fromLatin1(caption), parent);
        b->setGeometry(geometry);
        return b;
    };
    auto group = [this](const char* caption, QRect geometry) {
        auto* g = new QGroupBox(QString::fromLatin1(caption), this);
        g->setGeometry(geometry);
        return g;
    };
    auto label = [](QWidget* parent) {
        auto* l = new QLabel(parent);
        l->move(10, 20);
        l->setTextFormat(Qt::PlainText);
        return l;
    };

    UpdateGroup = group("Update File", {5, 5, 406, 51});
    UpdateLabel = label(UpdateGroup);
    SelectUpdateButton = button(UpdateGroup, "&Select", {320, 15, 75, 25});
    ModGroup = group("Mod File", {5, 65, 406, 51});
    ModLabel = label(ModGroup);
    SelectModButton = button(ModGroup, "S&elect", {320, 15, 75, 25});
    BackupBox = new QCheckBox(QStringLiteral("&Create backup file"), this);
    BackupBox->setGeometry(220, 130, 111, 16);
    BackupBox->setChecked(true);
    UpdateButton = button(this, "&Update", {335, 125, 75, 25});
    AboutButton = button(this, "&About", {5, 125, 75, 25});
    HelpButton = button(this, "&Help", {90, 125, 75, 25});
    StatusBar = new TStatusBar({{365, true, false, {}}, {50, false, true, {}}}, this);
    StatusBar->setGeometry(0, 158, kClientWidth, 21);
    StatusBar->setDrawPanel(
        [this](QPainter& p, int panel, const QRect& r) { StatusBarDrawPanel(p, panel, r); });

    setTabOrder(SelectUpdateButton, SelectModButton);
    setTabOrder(SelectModButton, BackupBox);
    setTabOrder(BackupBox, UpdateButton);
    setTabOrder(UpdateButton, AboutButton);
    setTabOrder(AboutButton, HelpButton);

    connect(SelectUpdateButton, &QPushButton::clicked, this, [this] { SelectUpdateButtonClick(); });
    connect(SelectModButton, &QPushButton::clicked, this, [this] { SelectModButtonClick(); });
    connect(UpdateButton, &QPushButton::clicked, this, [this] { UpdateButtonClick(); });
    connect(AboutButton, &QPushButton::clicked, this, [this] { AboutButtonClick(); });
    connect(HelpButton, &QPushButton::clicked, this, [this] { HelpButtonClick(); });
}

void TMainForm::FormCreate() {
    if (!CheckUnzipLibrary(environment_.system)) {
        desktop_.warning(this, QStringLiteral("Cannot find required file UnzDll.dll"));
        terminating_ = true;
        // Ends the program as soon as its event loop starts.
        QMetaObject::invokeMethod(
            QCoreApplication::instance(), [] { QCoreApplication::exit(0); }, Qt::QueuedConnection);
    }
    runHandler(desktop_, this, [this] {
        const QString programDirectory =
            QDir::toNativeSeparators(fromPath(environment_.system.programDirectory));
        LoadSettings(*this, LastDirectory, environment_.screenSize(), programDirectory);
        UpdateLabel->setText(QString::fromLatin1(kNoneSelected));
        UpdateLabel->adjustSize();
        ModLabel->setText(QString::fromLatin1(kNoneSelected));
        ModLabel->adjustSize();
        Updating = false;
        StatusBar->setPanelText(0, QString::fromLatin1(kStatusSelectBoth));
    });
}

void TMainForm::FormClose() {
    if (terminating_)
        return;  // ended by the start-up check: nothing is stored
    runHandler(desktop_, this, [this] { SaveSettings(*this, LastDirectory); });
}

void TMainForm::closeEvent(QCloseEvent* event) {
    FormClose();
    event->accept();
}

void TMainForm::selectFile(const FileDialogSpec& dialogSpec, QString& fileName, QLabel* label,
                           const QString& other, const char* otherMissingText) {
    runHandler(desktop_, this, [&] {
        if (std::optional<QString> chosen = desktop_.chooseFile(this, dialogSpec, LastDirectory, fileName)) {
            fileName = QDir::toNativeSeparators(*chosen);
            label->setText(ShortenPath(fileName, kShortPathWidth, label->font()));
            label->adjustSize();
            LastDirectory = directoryOf(fileName);
        }
        const QString status = statusAfterChoice(fileName, other, otherMissingText);
        if (!status.isEmpty())
            StatusBar->setPanelText(0, status);
    });
}

void TMainForm::SelectUpdateButtonClick() {
    selectFile(UpdateOpenDialog, UpdateFileName, UpdateLabel, ModFileName, kStatusSelectMod);
}

void TMainForm::SelectModButtonClick() {
    selectFile(ModOpenDialog, ModFileName, ModLabel, UpdateFileName, kStatusSelectUpdate);
}

void TMainForm::UpdateButtonClick() {
    if (running_)
        return;  // one run at a time; the running one keeps its files and choices
    running_ = true;
    const auto done = qScopeGuard([this] { running_ = false; });
    UpdateRequest request;
    request.UpdateFileName = toPath(UpdateFileName);
    request.ModFileName = toPath(ModFileName);
    request.Backup = BackupBox->isChecked();
    request.UpdateCaption = UpdateLabel->text().toStdString();
    request.ModCaption = ModLabel->text().toStdString();
    runHandler(desktop_, this, [&] { applyUpdate(request, ZIP, host_); });
}

void TMainForm::AboutButtonClick() {
    if (AboutForm)
        desktop_.showModal(AboutForm);
}

void TMainForm::HelpButtonClick() {
    runHandler(desktop_, this, [this] { showHelp(desktop_, this, environment_.system.programDirectory); });
}

void TMainForm::StatusBarDrawPanel(QPainter& painter, int panel, const QRect& rect) {
    if (panel == 1)
        drawLamps(painter, rect, Updating);
}

}  // namespace tessel::app
