#include "platform/workbook/report.h"

#include "platform/cleanup.h"
#include "platform/environment.h"
#include "platform/workbook/application.h"

namespace platform::workbook {

QString programTemplate(const QString& name) {
    return platform::programFolder() + QStringLiteral("/Templates/") + name +
           QStringLiteral(".xltx");
}

void runReport(const std::function<void(Application&)>& fill) {
    Application excel = Application::connect();
    RunThenRelease(
        [&] { fill(excel); },
        [&] { RunThenRelease([&] { excel.setVisible(true); }, [&] { excel.disconnect(); }); });
}

}  // namespace platform::workbook
