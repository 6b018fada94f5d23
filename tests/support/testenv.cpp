#include "testenv.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>

#include "platform/environment.h"
#include "platform/registry.h"
#include "ui/icons.h"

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

namespace {

// A folder the build compiled in, unless the environment names another.
QString buildPath(const char* variable, const char* compiled) {
    const QString fromEnvironment = qEnvironmentVariable(variable);
    return fromEnvironment.isEmpty() ? QString::fromUtf8(compiled) : fromEnvironment;
}

}  // namespace

QString shippedDbFolder() {
    return buildPath("ZARVELIN_SHIPPED_DB", ZARVELIN_SHIPPED_DB_DIR);
}
QString sourceDir() {
    return buildPath("ZARVELIN_SOURCE_DIR", ZARVELIN_SOURCE_TREE);
}
QString programDir() {
    return buildPath("ZARVELIN_PROGRAM_DIR", ZARVELIN_PROGRAM_FOLDER);
}

bool prepareTestProcess() {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    // Tests run in parallel and start copies on purpose: none of them may
    // meet another test, or a copy of the program the developer is running.
    if (qEnvironmentVariableIsEmpty("ZARVELIN_INSTANCE_NAME"))
        qputenv(
            "ZARVELIN_INSTANCE_NAME",
            QByteArray("ZarvelinTest-") + QByteArray::number(QCoreApplication::applicationPid()));
    // The theme takes once the application object exists.
    qAddPreRoutine([] { ui::InstallIconTheme(); });
    return true;
}

}  // namespace testsupport
