#pragma once

#include <QByteArray>
#include <QString>
#include <optional>

namespace core {

// A password kept as a salted, slow hash (PBKDF2 with SHA-256): whoever can
// read the machine-wide settings cannot read the password back.
struct PasswordHash {
    int iterations = 0;
    QByteArray salt;
    QByteArray key;

    // "pbkdf2-sha256$<iterations>$<salt>$<key>", salt and key in base64.
    QString toText() const;
    static std::optional<PasswordHash> fromText(const QString& text);
    static PasswordHash make(const QString& password, int iterations);
    bool matches(const QString& password) const;
};

inline constexpr int kPasswordHashIterations = 100000;

// The administrator flag of the run and the stored administrator password.
class TSecurity {
public:
    TSecurity();

    // Reads "AdmPassHash", then "AdmPass". Only missing values mean the
    // default password; an empty or unreadable value, or a settings store
    // that cannot be read, leaves the password damaged.
    bool Load();
    // Writes the hash to "AdmPassHash" and a decoy to "AdmPass"; raises
    // platform::RegistryError when it cannot (for lack of rights).
    bool Save();
    // False for every text while the stored password is damaged.
    bool CheckPassword(const QString& typed) const;
    void SetPassword(const QString& password);

    bool PasswordDamaged() const { return !damage_.isEmpty(); }
    // What the administrator reads at the log-in while the password is
    // damaged: what is wrong, and how to reset it.
    const QString& DamageMessage() const { return damage_; }

    bool IsAdmin = false;
    // The scrambled bytes of "AdmPass" (code page 1251); a byte of value 0 is kept.
    QByteArray ScrambledPassword;
    // When present, it decides instead of ScrambledPassword.
    std::optional<PasswordHash> Hash;

private:
    QString damage_;
};

inline const QString kDefaultAdminPassword = QStringLiteral("kobrid");

// Each byte of the password in code page 1251 lowered by its length plus 3,
// modulo 256. Characters outside the code page scramble as '?'.
QByteArray ScramblePassword(const QString& password);

// Test seam: fewer hash iterations for passwords set from here on.
void SetPasswordHashIterationsForTesting(int iterations);

}  // namespace core
