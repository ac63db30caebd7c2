// A desktop that records what the window asked and answers from a script, so no dialog blocks.
#pragma once

#include <QStringList>
#include <QUrl>

#include <functional>
#include <optional>
#include <vector>

#include "app/Desktop.h"

namespace tessel::test {

class FakeDesktop : public app::Desktop {
public:
    QStringList warnings, messages, errors;
    QList<QUrl> opened;
    std::vector<app::FileDialogSpec> dialogs;
    QStringList dialogDirectories, dialogFileNames;
    QStringList choices;    // answers of the file dialogs, in order; a null text or none left cancels
    QStringList passwords;  // answers of the password dialog, likewise
    QStringList passwordQuestions;
    int modalDialogs = 0;

    void warning(QWidget*, const QString& text) override { warnings << text; }
    void message(QWidget*, const QString& text) override { messages << text; }
    void error(QWidget*, const QString& text) override { errors << text; }
    std::optional<QString> chooseFile(QWidget*, const app::FileDialogSpec& dialogSpec, const QString& directory,
                                      const QString& fileName) override {
        dialogs.push_back(dialogSpec);
        dialogDirectories << directory;
        dialogFileNames << fileName;
        return next(choices);
    }
    std::optional<QString> askPassword(QWidget*, const QString& entryName) override {
        passwordQuestions << entryName;
        return next(passwords);
    }
    void open(const QUrl& target) override { opened << target; }
    int showModal(QDialog*) override { return ++modalDialogs, 0; }

private:
    static std::optional<QString> next(QStringList& answers) {
        if (answers.isEmpty())
            return std::nullopt;
        const QString answer = answers.takeFirst();
        if (answer.isNull())
            return std::nullopt;
        return answer;
    }
};

}  // namespace tessel::test
