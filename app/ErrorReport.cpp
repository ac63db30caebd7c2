#include "ErrorReport.h"

#include "Paths.h"
#include "window/ErrorReport.h"

namespace tessel::app {

QString errorReportText(const QString& text) {
    return fromCore(window::errorReportText(toCore(text)));
}

}  // namespace tessel::app
