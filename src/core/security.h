#pragma once

#include <QByteArray>
#include <QString>

namespace core {

// The administrator flag of the run and the stored administrator password,
// kept only in scrambled form.
class TSecurity {
public:
    TSecurity();

    bool Load();
    // Writes the scrambled password to the machine-wide settings root; raises
    // platform::RegistryError when it cannot (for lack of rights).
    bool Save();
    bool CheckPassword(const QString& typed) const;
    void SetPassword(const QString& password);

    bool IsAdmin = false;
    // The scrambled bytes (code page 1251); a byte of value 0 is kept.
    QByteArray ScrambledPassword;
};

inline const QString kDefaultAdminPassword = QStringLiteral("kobrid");

// Each byte of the password in code page 1251 lowered by its length plus 3,
// modulo 256. Characters outside the code page scramble as '?'.
QByteArray ScramblePassword(const QString& password);

}  // namespace core
