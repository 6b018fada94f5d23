#pragma once

#include <QByteArray>
#include <QSettings>
#include <QString>
#include <memory>

#include "platform/errors.h"

namespace platform {

enum class RegistryRoot { CurrentUser, LocalMachine };

class RegistryError : public Error {
public:
    using Error::Error;
};

// One key of the settings store. The per-user root maps onto the user scope
// and the machine-wide root onto the system scope; on Windows both are the
// real registry. Opening creates nothing until a value is written.
class RegistryKey {
public:
    RegistryKey(RegistryRoot root, const QString& keyPath);
    ~RegistryKey();
    RegistryKey(const RegistryKey&) = delete;
    RegistryKey& operator=(const RegistryKey&) = delete;

    // Where the key lives, as a user would look for it: the settings file
    // here, the registry key on Windows.
    QString location() const;
    // A store that exists but cannot be read or parsed: its values cannot
    // be trusted, and a missing value does not mean "never set".
    bool damaged() const;

    bool valueExists(const QString& name) const;
    // Reading a value of another kind than expected raises RegistryError.
    int readInteger(const QString& name) const;
    bool readBool(const QString& name) const { return readInteger(name) != 0; }
    QString readString(const QString& name) const;
    QByteArray readBinary(const QString& name) const;
    // Whether the value was written as binary rather than as text.
    bool holdsBinary(const QString& name) const;

    void writeInteger(const QString& name, int value);
    void writeBool(const QString& name, bool value) { writeInteger(name, value ? 1 : 0); }
    void writeString(const QString& name, const QString& value);
    void writeBinary(const QString& name, const QByteArray& value);
    void deleteValue(const QString& name);

    // Writes pending changes; raises RegistryError when they cannot be stored.
    void flush();

    // "файле /etc/xdg/..." or "разделе реестра HKEY_...", for messages.
    QString locationPhrase() const;

private:
    RegistryRoot root_;
    QString keyPath_;
    std::unique_ptr<QSettings> settings_;
};

// "Software\Kelmar\" followed by the program file's name without extension.
QString programKeyPath();

// Tests point both roots at folders of their own.
void setRegistryRootsForTesting(const QString& userDir, const QString& machineDir);

}  // namespace platform
