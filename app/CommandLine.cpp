#include "app/CommandLine.h"

#include <QDir>
#include <QFileInfo>

#include "window/Arguments.h"

namespace tessel::app {

QStringList filesFromArguments(const QStringList& arguments) {
    std::vector<std::string> given;
    for (qsizetype i = 1; i < arguments.size(); ++i)
        given.push_back(arguments[i].toStdString());
    QStringList files;
    for (const std::string& file : window::sortArguments(given).files)
        files << QDir::toNativeSeparators(QFileInfo(QString::fromStdString(file)).absoluteFilePath());
    return files;
}

}  // namespace tessel::app
