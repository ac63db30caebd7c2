// The general error report's text, for Qt texts.
#pragma once

#include <QString>

namespace tessel::app {

// The error text as shown: "." appended when the last character sorts above ".".
QString errorReportText(const QString& text);

}  // namespace tessel::app
