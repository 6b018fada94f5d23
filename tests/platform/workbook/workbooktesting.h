#pragma once

#include <QJsonObject>
#include <QString>
#include <QTemporaryDir>
#include <optional>

namespace workbooktesting {

// The built template of that name ("Zarvelin", "Zarvelin_DB").
QString templatePath(const QString& name);

// Copies the built templates into <programFolder>/Templates, where the
// reports look for them.
void installTemplates(const QString& programFolder);

// Reads a workbook back with openpyxl; nullopt (and a warning with the
// reader's output) when it cannot.
std::optional<QJsonObject> readBack(const QString& path);

// While one lives, handed-over workbooks go to a private folder, shell opens
// are recorded and the clock stands at 05.03.2025 14:30.
class HandOverSandbox {
public:
    HandOverSandbox();
    ~HandOverSandbox();
    QString folder() const { return dir_.path() + QStringLiteral("/reports"); }
    QString root() const { return dir_.path(); }

private:
    QTemporaryDir dir_;
};

}  // namespace workbooktesting
