// The general error report: every handler's failure ends up here.
#pragma once

#include <QString>

#include <functional>

class QWidget;

namespace tessel::app {

class Desktop;

// The error text as shown: "." appended when the last character sorts above ".".
QString errorReportText(const QString& text);

// Runs a handler; an error it throws is shown in the general error report, after which the
// program carries on waiting for input. Errors the zip component has already shown are not
// shown again.
void runHandler(Desktop& desktop, QWidget* parent, const std::function<void()>& handler);

}  // namespace tessel::app
