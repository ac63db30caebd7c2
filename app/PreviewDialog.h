// The preview of an update: what happens to each entry of the container, the counts on top and
// the warnings above the list. Shows a report of the window logic; writes nothing.
#pragma once

#include <QDialog>

#include "window/PreviewReport.h"

class QLabel;
class QTreeWidget;

namespace tessel::app {

class TPreviewDialog : public QDialog {
    Q_OBJECT
public:
    explicit TPreviewDialog(const window::PreviewReport& report, QWidget* parent = nullptr);

    QLabel* SummaryLabel;
    QLabel* WarningLabel;  // hidden when the report has no warnings
    QTreeWidget* EntryList;
};

}  // namespace tessel::app
