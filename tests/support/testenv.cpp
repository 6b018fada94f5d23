#include "testenv.h"

#include <QDir>
#include <QFile>

#include "platform/environment.h"
#include "platform/registry.h"

namespace testsupport {

TestEnvironment::TestEnvironment() {
    QDir(root()).mkpath(QStringLiteral("program"));
    QDir(root()).mkpath(QStringLiteral("common"));
    platform::setRegistryRootsForTesting(userSettingsDir(), machineSettingsDir());
    platform::setProgramFileForTesting(programFolder() + QStringLiteral("/Zarvelin"));
    platform::setSpecialFolderForTesting(35, commonAppData());
    platform::setClockForTesting(std::nullopt);
}

TestEnvironment::~TestEnvironment() = default;

QString TestEnvironment::programFolder() const {
    return root() + QStringLiteral("/program");
}
QString TestEnvironment::commonAppData() const {
    return root() + QStringLiteral("/common");
}
QString TestEnvironment::userSettingsDir() const {
    return root() + QStringLiteral("/hkcu");
}
QString TestEnvironment::machineSettingsDir() const {
    return root() + QStringLiteral("/hklm");
}

void TestEnvironment::makePortable() const {
    QFile marker(programFolder() + QStringLiteral("/portable"));
    marker.open(QIODevice::WriteOnly);
}

void TestEnvironment::copyShippedTables(const QString& folder) {
    QDir().mkpath(folder);
    const QDir shipped(shippedDbFolder());
    for (const QString& name : shipped.entryList(QDir::Files)) {
        QFile::remove(QDir(folder).filePath(name));
        QFile::copy(shipped.filePath(name), QDir(folder).filePath(name));
        QFile(QDir(folder).filePath(name)).setPermissions(QFile::ReadOwner | QFile::WriteOwner);
    }
}

QString TestEnvironment::makePortableDbFolder() const {
    makePortable();
    const QString db = programFolder() + QStringLiteral("/DB");
    copyShippedTables(db);
    return db;
}

void TestEnvironment::makeMachineRootUnwritable() const {
    QFile blocker(root() + QStringLiteral("/blocker"));
    blocker.open(QIODevice::WriteOnly);
    platform::setRegistryRootsForTesting(userSettingsDir(),
                                         blocker.fileName() + QStringLiteral("/hklm"));
}

QString shippedDbFolder() {
    return qEnvironmentVariable("ZARVELIN_SHIPPED_DB");
}
QString sourceDir() {
    return qEnvironmentVariable("ZARVELIN_SOURCE_DIR");
}

}  // namespace testsupport
