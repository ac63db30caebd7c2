#include "AboutForm.h"

#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QUrl>

#include "Links.h"
#include "app/Desktop.h"
#include "app/MainForm.h"

namespace tessel::app {

namespace {

// A label that reports clicks, for the links.
class LinkLabel : public QLabel {
public:
    LinkLabel(const QString& text, QWidget* parent, std::function<void()> clicked)
        : QLabel(text, parent), clicked_(std::move(clicked)) {
        setCursor(Qt::PointingHandCursor);
        QPalette p = palette();
        p.setColor(QPalette::WindowText, Qt::blue);
        setPalette(p);
    }

protected:
    void mouseReleaseEvent(QMouseEvent* event) override {
        if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
            clicked_();
    }

private:
    std::function<void()> clicked_;
};

}  // namespace

TAboutForm::TAboutForm(Desktop& desktop, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                          Qt::WindowCloseButtonHint),
      desktop_(desktop) {
    setWindowTitle(QStringLiteral("About"));
    setFixedSize(292, 273);
    setAutoFillBackground(true);

    QFont labelFont = windowFont();
    labelFont.setPixelSize(13);
    auto place = [&](QLabel* label, int left, int top, int width, int height, int pixelSize = 13) {
        QFont f = labelFont;
        f.setPixelSize(pixelSize);
        label->setFont(f);
        label->setTextFormat(Qt::PlainText);
        label->setGeometry(left, top, width, height);
        // Auto-sized, as wide as the text needs, centred where the box placed it.
        const int needed = label->sizeHint().width();
        if (needed > width)
            label->setGeometry(left - (needed - width) / 2, top, needed, height);
        return label;
    };
    auto link = [&](const QString& text, const QString& hint, std::function<void()> clicked) {
        auto* label = new LinkLabel(text, this, std::move(clicked));
        label->setToolTip(hint);
        return label;
    };

    Label1 = place(new QLabel(QStringLiteral("TESSEL"), this), 90, 5, 109, 29, 24);
    Label1->setAlignment(Qt::AlignCenter);
    Label4 = place(new QLabel(QStringLiteral("Version 1"), this), 120, 35, 56, 16);
    Label5 = place(new QLabel(QStringLiteral("A JK/MOTS Mod Update Tool"), this), 55, 65, 179, 16);
    Label3 = place(new QLabel(QStringLiteral("Tessel is a Varnholt project"), this), 40, 95, 208, 16);
    VarnholtLabel = place(link(QStringLiteral("Varnholt Website"), QString::fromLatin1(links::kMakerWebsite),
                               [this] { VarnholtLabelClick(); }),
                          75, 115, 137, 16);
    Label6 = place(new QLabel(QStringLiteral("Unzipping by %1, with thanks to its authors")
                                  .arg(QString::fromLatin1(links::kZipComponentName)),
                              this),
                   40, 145, 209, 16);
    ZipComponentLabel =
        place(link(QStringLiteral("libzip.org"), QString::fromLatin1(links::kZipComponentWebsite),
                   [this] { ZipComponentLabelClick(); }),
              85, 165, 114, 16);
    Label2 = place(
        new QLabel(QStringLiteral("Programmed by %1").arg(QString::fromLatin1(links::kAuthorName)), this), 50,
        195, 186, 16);
    EmailLabel = place(link(QString::fromLatin1(links::kAuthorEmail), QStringLiteral("Click to send email"),
                            [this] { EmailLabelClick(); }),
                       75, 215, 138, 16);
    for (QLabel* label :
         {Label4, Label5, Label3, VarnholtLabel, Label6, ZipComponentLabel, Label2, EmailLabel}) {
        label->setAlignment(Qt::AlignHCenter | Qt::AlignVCenter);
    }

    CloseButton = new QPushButton(QStringLiteral("&Close"), this);
    CloseButton->setFont(windowFont());
    CloseButton->setGeometry(107, 240, 75, 25);
    CloseButton->setDefault(true);
    connect(CloseButton, &QPushButton::clicked, this, &QDialog::reject);  // its result is Cancel
}

void TAboutForm::showEvent(QShowEvent* event) {
    // Centred over the main window.
    if (parentWidget())
        move(parentWidget()->frameGeometry().center() - rect().center());
    QDialog::showEvent(event);
}

void TAboutForm::EmailLabelClick() {
    desktop_.open(QUrl(QStringLiteral("mailto:") + QString::fromLatin1(links::kAuthorEmail)));
}

void TAboutForm::ZipComponentLabelClick() {
    desktop_.open(QUrl(QString::fromLatin1(links::kZipComponentWebsite)));
}

void TAboutForm::VarnholtLabelClick() {
    desktop_.open(QUrl(QString::fromLatin1(links::kMakerWebsite)));
}

}  // namespace tessel::app
