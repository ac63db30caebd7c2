// Between the window's texts and the core's file names.
#pragma once

#include <QFile>
#include <QString>

#include <filesystem>
#include <string>

#include "platform/CodePage.h"

namespace tessel::app {

inline std::filesystem::path toPath(const QString& text) {
#ifdef _WIN32
    return std::filesystem::path(text.toStdWString());
#else
    return std::filesystem::path(QFile::encodeName(text).toStdString());
#endif
}

inline QString fromPath(const std::filesystem::path& path) {
#ifdef _WIN32
    return QString::fromStdWString(path.wstring());
#else
    return QFile::decodeName(QByteArray::fromStdString(path.string()));
#endif
}

// Texts of the core (UTF-8) for the window.
inline QString fromCore(const std::string& text) {
    return QString::fromUtf8(text.data(), qsizetype(text.size()));
}

// Window texts for the core and the window logic (UTF-8).
inline std::string toCore(const QString& text) {
    return text.toUtf8().toStdString();
}

}  // namespace tessel::app
