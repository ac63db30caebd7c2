// The about box.
#pragma once

#include <QDialog>

#include "window/Desktop.h"
#include "window/Layout.h"

class QLabel;
class QPushButton;

namespace tessel::app {

class TAboutForm : public QDialog {
    Q_OBJECT
public:
    // desktop opens the links.
    TAboutForm(window::Desktop& desktop, QWidget* parent);

    QLabel* Label1;
    QLabel* Label4;
    QLabel* Label5;
    QLabel* Label3;
    QLabel* VarnholtLabel;
    QLabel* Label6;
    QLabel* ZipComponentLabel;
    QLabel* Label2;
    QLabel* EmailLabel;
    QPushButton* CloseButton;

    void EmailLabelClick();
    void ZipComponentLabelClick();
    void VarnholtLabelClick();

protected:
    void showEvent(QShowEvent* event) override;

private:
    void openLink(window::AboutItem item);

    window::Desktop& desktop_;
};

}  // namespace tessel::app
