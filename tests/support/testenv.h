#pragma once

#include <QString>
#include <QTemporaryDir>
#include <memory>

namespace testsupport {

// A private world for one test: settings roots, program folder, common
// application-data folder and clock all point into a temporary folder.
// The program file is <temp>/program/Zarvelin, so the settings key is
// "Software\Kelmar\Zarvelin" as in the real program.
class TestEnvironment {
public:
    TestEnvironment();
    ~TestEnvironment();

    QString root() const { return dir_.path(); }
    QString programFolder() const;  // no trailing separator
    QString commonAppData() const;  // what CSIDL 35 answers
    QString userSettingsDir() const;
    QString machineSettingsDir() const;

    // Creates the "portable" marker beside the program.
    void makePortable() const;
    // Copies the shipped tables into folder (created when missing).
    static void copyShippedTables(const QString& folder);
    // The DB folder of portable mode, filled with the shipped tables.
    QString makePortableDbFolder() const;
    // Points the machine-wide root below a regular file, so no key can be
    // created or written there, as for an ordinary user on the system scope
    // (tests run as root, so permissions alone would not stop a write).
    void makeMachineRootUnwritable() const;

private:
    QTemporaryDir dir_;
};

// The folder of the pristine shipped tables, set by the build.
QString shippedDbFolder();
// The source tree's root.
QString sourceDir();
// The build's runnable program folder (binary, templates, instructions).
QString programDir();

// Makes a test process run as CTest runs it, also when started directly:
// headless, with the program's icon theme. Returns true, so it can
// initialise a static before main.
bool prepareTestProcess();

}  // namespace testsupport
