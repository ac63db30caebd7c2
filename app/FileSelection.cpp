#include "FileSelection.h"

#include <QDir>
#include <QFileInfo>
#include <QFontMetrics>

#include "Paths.h"
#include "platform/FileSystem.h"

namespace tessel::app {

const FileDialogSpec UpdateOpenDialog{QStringLiteral("Select Update File"),
                                      QStringLiteral("ZIP Files (*.zip)|*.zip|All Files (*.*)|*.*")};
const FileDialogSpec ModOpenDialog{
    QStringLiteral("Select Mod File"),
    QStringLiteral("Containers (*.gob, *.goo)|*.gob;*.goo|All Files (*.*)|*.*")};

namespace {

struct Separators {
    QChar separator;
    QString root;      // a directory part that is only the separator
    QString ellipsis;  // "...\" or ".../"
    QString cutRoot;   // "\...\" or "/.../"
};

Separators separatorsOf(PathStyle style) {
    const QChar s = style == PathStyle::Windows ? QLatin1Char('\\') : QLatin1Char('/');
    return {s, QString(s), QStringLiteral("...") + s, s + QStringLiteral("...") + s};
}

// Cuts the first directory off dir, leaving "...\" where it was.
void cutFirstDirectory(QString& dir, const Separators& s) {
    if (dir == s.root) {
        dir.clear();
        return;
    }
    const bool leading = dir.startsWith(s.separator);
    if (leading)
        dir.remove(0, 1);
    if (dir.startsWith(QLatin1Char('.')))
        dir.remove(0, 4);  // the "...\" of an earlier cut
    const qsizetype at = dir.indexOf(s.separator);
    dir = at >= 0 ? s.ellipsis + dir.mid(at + 1) : QString();
    if (leading)
        dir.prepend(s.separator);
}

}  // namespace

QString ShortenPath(const QString& path, int maxWidth, const QFont& font, PathStyle style) {
    const Separators s = separatorsOf(style);
    const QFontMetrics metrics(font);
    QString result = path;

    qsizetype split = path.lastIndexOf(s.separator);
    if (style == PathStyle::Windows)
        split = std::max(split, path.lastIndexOf(QLatin1Char(':')));
    QString dir = path.left(split + 1);
    const QString name = path.mid(split + 1);
    QString drive;
    if (style == PathStyle::Windows && dir.size() >= 2 && dir[1] == QLatin1Char(':')) {
        drive = dir.left(2);
        dir.remove(0, 2);
    }

    while ((!dir.isEmpty() || !drive.isEmpty()) && metrics.horizontalAdvance(result) > maxWidth) {
        if (dir == s.cutRoot) {
            drive.clear();
            dir = s.ellipsis;
        } else if (dir.isEmpty()) {
            drive.clear();
        } else {
            cutFirstDirectory(dir, s);
        }
        result = drive + dir + name;
    }
    return result;
}

QString directoryOf(const QString& fileName) {
    return QDir::toNativeSeparators(QFileInfo(fileName).absolutePath());
}

QString statusAfterChoice(const QString& chosen, const QString& other, const char* otherMissingText) {
    if (chosen.isEmpty() || !platform::fileExists(toPath(chosen)))
        return {};
    if (!other.isEmpty() && platform::fileExists(toPath(other)))
        return QString::fromLatin1(kStatusReady);
    return QString::fromLatin1(otherMissingText);
}

}  // namespace tessel::app
