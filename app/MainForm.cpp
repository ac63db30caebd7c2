#include "app/MainForm.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QContextMenuEvent>
#include <QCoreApplication>
#include <QDir>
#include <QGroupBox>
#include <QGuiApplication>
#include <QLabel>
#include <QMenu>
#include <QMimeData>
#include <QPainter>
#include <QPushButton>
#include <QScopeGuard>
#include <QScreen>

#include "app/Paths.h"
#include "app/QSettingsStore.h"
#include "app/about/Lamps.h"
#include "window/Layout.h"

namespace tessel::app {

namespace {

QRect rectOf(window::Control control) {
    const window::Rect r = window::layoutOf(control).rect;
    return {r.left, r.top, r.width, r.height};
}

QString captionOf(window::Control control) {
    return QString::fromLatin1(window::layoutOf(control).caption);
}

}  // namespace

// The window's state and widgets as the window logic sees them.
class TMainForm::View : public window::WindowView {
public:
    explicit View(TMainForm& form) : form_(form) {}

    std::string lastDirectory() const override { return toCore(form_.LastDirectory); }
    void setLastDirectory(const std::string& directory) override {
        form_.LastDirectory = fromCore(directory);
    }
    std::string fileName(window::FileKind kind) const override { return toCore(form_.fileNameOf(kind)); }
    void setFileName(window::FileKind kind, const std::string& fileName) override {
        form_.fileNameOf(kind) = fromCore(fileName);
    }
    void setUpdating(bool updating) override {
        form_.Updating = updating;
        form_.StatusBar->repaint();  // the lamps show it at once
    }
    std::string fileCaption(window::FileKind kind) const override {
        return toCore(form_.labelOf(kind)->text());
    }
    void setFileCaption(window::FileKind kind, const std::string& caption) override {
        QLabel* label = form_.labelOf(kind);
        label->setText(fromCore(caption));
        label->adjustSize();
    }
    int fileCaptionWidth(window::FileKind kind, const std::string& text) const override {
        return form_.labelOf(kind)->fontMetrics().horizontalAdvance(fromCore(text));
    }
    bool backupChecked() const override { return form_.BackupBox->isChecked(); }
    void setStatus(const std::string& text) override {
        form_.StatusBar->setPanelText(0, fromCore(text));
        form_.StatusBar->repaint();
    }
    window::Point position() const override { return {form_.x(), form_.y()}; }
    void move(window::Point position) override { form_.move(position.x, position.y); }
    window::Size frameSize() const override {
        const QSize size = form_.frameGeometry().size();
        return {size.width(), size.height()};
    }
    window::Size screenSize() const override {
        const QSize size = form_.environment_.screenSize();
        return {size.width(), size.height()};
    }
    void processMessages() override { QCoreApplication::processEvents(); }
    void requestEnd() override {
        // Ends the program as soon as its event loop starts.
        QMetaObject::invokeMethod(
            QCoreApplication::instance(), [] { QCoreApplication::exit(0); }, Qt::QueuedConnection);
    }

private:
    TMainForm& form_;
};

QFont windowFont() {
    QFont font;
    font.setFamilies({QStringLiteral("MS Sans Serif"), QStringLiteral("Microsoft Sans Serif"),
                      QStringLiteral("Liberation Sans"), QStringLiteral("Arimo"), QStringLiteral("Arial"),
                      QStringLiteral("DejaVu Sans")});
    font.setStyleHint(QFont::SansSerif);
    font.setPixelSize(11);  // 8 points at 96 pixels per inch
    return font;
}

TMainForm::Environment TMainForm::Environment::real(window::Desktop& desktop) {
    return {&desktop, SystemQueries::real(), [] {
                const QScreen* screen = QGuiApplication::primaryScreen();
                return screen ? screen->geometry().size() : QSize(1024, 768);
            }};
}

TMainForm::TMainForm(Environment environment, QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                          Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint),
      environment_(std::move(environment)),
      view_(std::make_unique<View>(*this)) {
    logic_ = std::make_unique<window::MainFormLogic>(
        *view_, *environment_.desktop,
        window::MainFormLogic::Environment{environment_.system,
                                           [] { return std::make_unique<QSettingsStore>(); }});
    buildControls();
    logic_->FormCreate();
}

TMainForm::~TMainForm() = default;

void TMainForm::buildControls() {
    using window::Control;
    setWindowTitle(QString::fromLatin1(window::kMainCaption));
    setFont(windowFont());
    setFixedSize(window::kClientSize.width, window::kClientSize.height);
    setAutoFillBackground(true);
    move(window::kDesignPosition.x, window::kDesignPosition.y);  // the settings replace it

    auto button = [](QWidget* parent, Control control) {
        auto* b = new QPushButton(captionOf(control), parent);
        b->setGeometry(rectOf(control));
        return b;
    };
    auto group = [this](Control control) {
        auto* g = new QGroupBox(captionOf(control), this);
        g->setGeometry(rectOf(control));
        return g;
    };
    auto label = [](QWidget* parent) {
        auto* l = new QLabel(parent);
        l->move(window::kFileLabelPosition.x, window::kFileLabelPosition.y);
        l->setTextFormat(Qt::PlainText);
        return l;
    };

    UpdateGroup = group(Control::UpdateGroup);
    UpdateLabel = label(UpdateGroup);
    SelectUpdateButton = button(UpdateGroup, Control::SelectUpdateButton);
    ModGroup = group(Control::ModGroup);
    ModLabel = label(ModGroup);
    SelectModButton = button(ModGroup, Control::SelectModButton);
    BackupBox = new QCheckBox(captionOf(Control::BackupBox), this);
    BackupBox->setGeometry(rectOf(Control::BackupBox));
    BackupBox->setChecked(true);
    UpdateButton = button(this, Control::UpdateButton);
    AboutButton = button(this, Control::AboutButton);
    HelpButton = button(this, Control::HelpButton);
    StatusBar = new TStatusBar(
        {{window::kStatusPanelWidth, true, false, {}}, {window::kLampPanelWidth, false, true, {}}}, this);
    StatusBar->setGeometry(rectOf(Control::StatusBar));
    StatusBar->setDrawPanel(
        [this](QPainter& p, int panel, const QRect& r) { StatusBarDrawPanel(p, panel, r); });

    setAcceptDrops(true);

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

QLabel* TMainForm::labelOf(window::FileKind kind) const {
    return kind == window::FileKind::Update ? UpdateLabel : ModLabel;
}

QString& TMainForm::fileNameOf(window::FileKind kind) {
    return kind == window::FileKind::Update ? UpdateFileName : ModFileName;
}

void TMainForm::closeEvent(QCloseEvent* event) {
    logic_->FormClose();
    event->accept();
}

namespace {

// The dragged local files as full paths, or nothing when anything else is among them.
QStringList localFiles(const QMimeData* data) {
    QStringList files;
    if (!data || !data->hasUrls())
        return files;
    for (const QUrl& url : data->urls()) {
        if (!url.isLocalFile())
            return {};
        files << QDir::toNativeSeparators(url.toLocalFile());
    }
    return files;
}

}  // namespace

void TMainForm::OpenFiles(const QStringList& paths) {
    std::vector<std::string> files;
    for (const QString& path : paths)
        files.push_back(toCore(path));
    logic_->OpenFiles(files);
}

void TMainForm::dragEnterEvent(QDragEnterEvent* event) {
    if (!running() && !localFiles(event->mimeData()).isEmpty())
        event->acceptProposedAction();
    else
        event->ignore();
}

void TMainForm::dropEvent(QDropEvent* event) {
    const QStringList files = localFiles(event->mimeData());
    if (files.isEmpty()) {
        event->ignore();
        return;
    }
    event->acceptProposedAction();
    // Taken once the drop has ended, so a warning box does not hold up the program it came from.
    QMetaObject::invokeMethod(
        this, [this, files] { OpenFiles(files); }, Qt::QueuedConnection);
}

void TMainForm::contextMenuEvent(QContextMenuEvent* event) {
    QMenu menu(this);
    for (const window::MenuItem& item : logic_->ContextMenuItems()) {
        QAction* action = menu.addAction(fromCore(item.text));
        action->setEnabled(item.enabled);
        action->setData(static_cast<int>(item.command));
    }
    QPoint at = event->globalPos();
    if (event->reason() == QContextMenuEvent::Keyboard) {
        // The Menu key: below the top left corner of the control that has the focus.
        const QWidget* focus = focusWidget() ? focusWidget() : this;
        at = focus->mapToGlobal(QPoint(0, focus->height()));
    }
    event->accept();
    if (const QAction* chosen = menu.exec(at))
        logic_->MenuCommandClick(static_cast<window::MenuCommand>(chosen->data().toInt()));
}

void TMainForm::StatusBarDrawPanel(QPainter& painter, int panel, const QRect& rect) {
    if (panel == 1)
        drawLamps(painter, rect, Updating);
}

}  // namespace tessel::app
