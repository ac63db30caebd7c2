// The general error report: every handler's failure ends up here.
#pragma once

#include <functional>
#include <string>

namespace tessel::window {

// The error text as shown: "." appended when the last character sorts above ".".
std::string errorReportText(const std::string& text);

// Runs a handler; an error it throws is handed to report (as errorReportText makes it), after which
// the program carries on waiting for input. Errors the zip component has already shown are not
// reported again. True when the handler ran to its end.
bool runHandler(const std::function<void(const std::string& text)>& report,
                const std::function<void()>& handler);

}  // namespace tessel::window
