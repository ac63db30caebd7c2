#include "ErrorReport.h"

#include <exception>
#include <new>

#include "Desktop.h"
#include "Paths.h"
#include "container/Error.h"

namespace tessel::app {

QString errorReportText(const QString& text) {
    if (!text.isEmpty() && text.back().unicode() > u'.')
        return text + QLatin1Char('.');
    return text;
}

void runHandler(Desktop& desktop, QWidget* parent, const std::function<void()>& handler) {
    try {
        handler();
    } catch (const tessel::Error& e) {
        if (!e.alreadyShown())
            desktop.error(parent, errorReportText(fromCore(e.what())));
    } catch (const std::bad_alloc&) {
        desktop.error(parent, errorReportText(QStringLiteral("Out of memory")));
    } catch (const std::exception& e) {
        desktop.error(parent, errorReportText(fromCore(e.what())));
    }
}

}  // namespace tessel::app
