#include "platform/workbook/report.h"

#include "platform/environment.h"
#include "platform/workbook/application.h"

namespace platform::workbook {

QString programTemplate(const QString& name) {
    return platform::programFolder() + QStringLiteral("/Templates/") + name +
           QStringLiteral(".xltx");
}

void runReport(const std::function<void(Application&)>& fill) {
    Application excel = Application::connect();
    try {
        fill(excel);
    } catch (...) {
        try {
            excel.setVisible(true);
        } catch (...) {
            // The report's own failure is the one to tell.
        }
        excel.disconnect();
        throw;
    }
    try {
        excel.setVisible(true);
    } catch (...) {
        excel.disconnect();
        throw;
    }
    excel.disconnect();
}

}  // namespace platform::workbook
