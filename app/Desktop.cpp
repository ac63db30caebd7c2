#include "Desktop.h"

#include <QDesktopServices>
#include <QDialog>
#include <QFileDialog>
#include <QInputDialog>
#include <QMessageBox>
#include <QStringList>

#include "PreviewDialog.h"

namespace tessel::app {

void Desktop::warning(QWidget* parent, const QString& text) {
    QMessageBox::warning(parent, QString::fromLatin1(window::kWarningTitle), text, QMessageBox::Ok);
}

void Desktop::message(QWidget* parent, const QString& text) {
    QMessageBox box(QMessageBox::NoIcon, QString::fromLatin1(kApplicationTitle), text, QMessageBox::Ok,
                    parent);
    box.exec();
}

void Desktop::error(QWidget* parent, const QString& text) {
    QMessageBox::critical(parent, QString::fromLatin1(kApplicationTitle), text, QMessageBox::Ok);
}

QString qtFilter(const QString& filter) {
    // Qt reads a filter's patterns from the parentheses at the end of its description, separated
    // by spaces; the description's own parenthesised list is replaced by the real patterns.
    const QStringList parts = filter.split(QLatin1Char('|'));
    QStringList out;
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
        QString description = parts[i];
        QString patterns = parts[i + 1];
#ifndef _WIN32
        // "*.*" means every file on Windows; elsewhere it would hide names without a dot.
        if (patterns == QLatin1String("*.*"))
            patterns = QStringLiteral("*");
#endif
        patterns.replace(QLatin1Char(';'), QLatin1Char(' '));
        const qsizetype open = description.lastIndexOf(QLatin1Char('('));
        if (open > 0 && description.endsWith(QLatin1Char(')')))
            description.truncate(open);
        out << description.trimmed() + QLatin1String(" (") + patterns + QLatin1Char(')');
    }
    return out.join(QLatin1String(";;"));
}

std::optional<QString> Desktop::chooseFile(QWidget* parent, const FileDialogSpec& dialogSpec,
                                           const QString& directory, const QString& fileName) {
    QFileDialog dialog(parent, dialogSpec.title, directory, qtFilter(dialogSpec.filter));
    dialog.setFileMode(QFileDialog::ExistingFile);  // the chosen file must exist
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    if (!fileName.isEmpty())
        dialog.selectFile(fileName);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return std::nullopt;
    return dialog.selectedFiles().constFirst();
}

std::optional<QString> Desktop::askPassword(QWidget* parent, const QString& entryName) {
    bool ok = false;
    QString password = QInputDialog::getText(
        parent, QString::fromLatin1(window::kPasswordTitle),
        QString::fromLatin1(window::kPasswordQuestion).arg(entryName) + QStringLiteral("\nPassword:"),
        QLineEdit::Password, QString(), &ok);
    if (!ok)
        return std::nullopt;
    return password;
}

void Desktop::open(const QUrl& target) {
    QDesktopServices::openUrl(target);
}

int Desktop::showModal(QDialog* dialog) {
    return dialog->exec();
}

bool Desktop::confirm(QWidget* parent, const QString& text) {
    return QMessageBox::question(parent, QString::fromLatin1(kApplicationTitle), text,
                                 QMessageBox::Yes | QMessageBox::No, QMessageBox::No) == QMessageBox::Yes;
}

void Desktop::showPreview(QWidget* parent, const window::PreviewReport& report) {
    TPreviewDialog dialog(report, parent);
    dialog.exec();
}

}  // namespace tessel::app
