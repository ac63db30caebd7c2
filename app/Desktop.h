// Everything the window asks of the person in front of it or of the desktop: message boxes,
// file dialogs, the password question and the shell's open action. Tests put their own in place.
#pragma once

#include <QString>
#include <QUrl>

#include <optional>

#include "window/PreviewReport.h"
#include "window/Texts.h"

class QDialog;
class QWidget;

namespace tessel::app {

using window::kApplicationTitle;

// An open-file dialog: its title and its filter, pairs of description and pattern separated by "|".
struct FileDialogSpec {
    QString title;
    QString filter;
};

class Desktop {
public:
    virtual ~Desktop() = default;

    // "Warning" box with one OK button.
    virtual void warning(QWidget* parent, const QString& text);
    // Plain box captioned with the application title, one OK button.
    virtual void message(QWidget* parent, const QString& text);
    // The general error report: error icon, captioned with the application title.
    virtual void error(QWidget* parent, const QString& text);
    // Open-file dialog starting in directory with fileName filled in; the chosen full path, or
    // nothing when cancelled.
    virtual std::optional<QString> chooseFile(QWidget* parent, const FileDialogSpec& dialogSpec,
                                              const QString& directory, const QString& fileName);
    virtual std::optional<QString> askPassword(QWidget* parent, const QString& entryName);
    // The shell's open action (a file, a web address or a mailto: link); the result is not checked.
    virtual void open(const QUrl& target);
    // Shows a dialog modally and returns its result.
    virtual int showModal(QDialog* dialog);
    // Yes/No with the question icon, captioned with the application title, No the default; true for Yes.
    virtual bool confirm(QWidget* parent, const QString& text);
    // The preview dialog (TPreviewDialog), modal; returns when it is closed.
    virtual void showPreview(QWidget* parent, const window::PreviewReport& report);
};

// Converts a "description|pattern|..." filter into Qt's form.
QString qtFilter(const QString& filter);

}  // namespace tessel::app
