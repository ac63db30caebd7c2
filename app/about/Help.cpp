#include "Help.h"

#include <QDir>
#include <QFileInfo>
#include <QUrl>

#include "app/Desktop.h"
#include "app/Paths.h"

namespace tessel::app {

QString helpFilePath(const std::filesystem::path& programDirectory) {
    const QString dir = fromPath(programDirectory);
    return QDir::toNativeSeparators(dir + QLatin1Char('/') + QLatin1String(kHelpFileName));
}

void showHelp(Desktop& desktop, QWidget* parent, const std::filesystem::path& programDirectory) {
    const QString path = helpFilePath(programDirectory);
    if (QFileInfo(path).isFile()) {
        desktop.open(QUrl::fromLocalFile(path));
    } else {
        desktop.message(parent, QStringLiteral("Cannot find help file\n") + path);
    }
}

}  // namespace tessel::app
