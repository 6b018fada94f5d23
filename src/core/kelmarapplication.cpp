#include "core/kelmarapplication.h"

#include <QFileInfo>

#include "platform/environment.h"
#include "platform/errors.h"

namespace core {

namespace {

QString withSeparator(const QString& path) {
    return path.endsWith(QLatin1Char('/')) || path.endsWith(QLatin1Char('\\')) ? path : path + QLatin1Char('/');
}

}  // namespace

QString GetSpecialFolderPath(int csidl) {
    const std::optional<QString> path = platform::specialFolderLocation(csidl);
    if (!path) throw platform::Error(QStringLiteral("Could not find special folder location."));
    return *path;
}

TKelmarApplication::TKelmarApplication()
    : ProgramFolder(withSeparator(platform::programFolder())), DataRoot(GetDataRoot()) {
    Options.Load();
    Security.Load();
}

bool TKelmarApplication::IsPortable() const {
    return QFileInfo(withSeparator(platform::programFolder()) + QStringLiteral("portable")).isFile();
}

QString TKelmarApplication::GetDataRoot() const {
    if (IsPortable()) return withSeparator(platform::programFolder());
    return withSeparator(GetSpecialFolderPath(CSIDL_COMMON_APPDATA)) + QStringLiteral("Kelmar/Zarvelin_Rido");
}

QString TKelmarApplication::GetDBFolder() const { return withSeparator(withSeparator(DataRoot) + QStringLiteral("DB")); }

}  // namespace core
