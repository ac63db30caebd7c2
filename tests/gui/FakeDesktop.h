// A desktop that records what the window asked and answers from a script, so no dialog blocks.
#pragma once

#include <QStringList>
#include <QUrl>

#include <deque>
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
    std::deque<std::optional<QString>> choices;    // answers of the file dialogs
    std::deque<std::optional<QString>> passwords;  // answers of the password dialog
    QStringList passwordQuestions;
    int modalDialogs = 0;

    void warning(QWidget*, const QString& text) override { warnings << text; }
    void message(QWidget*, const QString& text) override { messages << text; }
    void error(QWidget*, const QString& text) override { errors << text; }
    std::optional<QString> chooseFile(QWidget*, const app::FileDialogSpec& spec, const QString& directory,
                                      const QString& fileName) override {
        dialogs.push_back(spec);
        dialogDirectories << directory;
        dialogFileNames << fileName;
        if (choices.empty()) return std::nullopt;
        auto answer = choices.front();
        choices.pop_front();
        return answer;
    }
    std::optional<QString> askPassword(QWidget*, const QString& entryName) override {
        passwordQuestions << entryName;
        if (passwords.empty()) return std::nullopt;
        auto answer = passwords.front();
        passwords.pop_front();
        return answer;
    }
    void open(const QUrl& target) override { opened << target; }
    int showModal(QDialog*) override { return ++modalDialogs, 0; }
};

}  // namespace tessel::test
