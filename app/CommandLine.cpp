#include "CommandLine.h"

#include <QDir>
#include <QFileInfo>

namespace tessel::app {

QStringList filesFromArguments(const QStringList& arguments) {
    QStringList files;
    bool options = true;
    for (qsizetype i = 1; i < arguments.size(); ++i) {
        const QString& argument = arguments[i];
        if (options && argument == QLatin1String("--")) {
            options = false;
            continue;
        }
        if ((options && argument.startsWith(QLatin1Char('-'))) || argument.isEmpty())
            continue;
        files << QDir::toNativeSeparators(QFileInfo(argument).absoluteFilePath());
    }
    return files;
}

}  // namespace tessel::app
