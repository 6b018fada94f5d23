#include "core/security.h"

#include "platform/codepage1251.h"
#include "platform/registry.h"

namespace core {

namespace {
const QString kAdmPass = QStringLiteral("AdmPass");
}

QByteArray ScramblePassword(const QString& password) {
    QByteArray bytes = platform::toCp1251(password).value_or(QByteArray());
    if (bytes.isEmpty() && !password.isEmpty()) {
        // Unencodable characters: keep the length, as the prompt counts characters.
        for (const QChar c : password) bytes.append(platform::toCp1251(QString(c)).value_or(QByteArray("?")));
    }
    const int n = int(bytes.size());
    for (char& b : bytes) {
        const int code = static_cast<unsigned char>(b);
        b = char((code - n - 3) & 0xFF);
    }
    return bytes;
}

TSecurity::TSecurity() : ScrambledPassword(ScramblePassword(kDefaultAdminPassword)) {}

bool TSecurity::Load() {
    platform::RegistryKey key(platform::RegistryRoot::LocalMachine, platform::programKeyPath());
    if (!key.valueExists(kAdmPass)) return true;
    if (key.holdsBinary(kAdmPass)) {
        ScrambledPassword = key.readBinary(kAdmPass);
    } else if (const auto bytes = platform::toCp1251(key.readString(kAdmPass))) {
        // The usual form: a text whose characters are the scrambled bytes in
        // code page 1251.
        ScrambledPassword = *bytes;
    }
    return true;
}

bool TSecurity::Save() {
    platform::RegistryKey key(platform::RegistryRoot::LocalMachine, platform::programKeyPath());
    // A text value, as other tools expect; bytes that no text can carry (0,
    // or a byte the code page leaves unassigned) go in as binary instead.
    const QString text = platform::fromCp1251(ScrambledPassword);
    const auto roundTrip = platform::toCp1251(text);
    if (!ScrambledPassword.contains('\0') && roundTrip && *roundTrip == ScrambledPassword)
        key.writeString(kAdmPass, text);
    else
        key.writeBinary(kAdmPass, ScrambledPassword);
    key.flush();
    return true;
}

bool TSecurity::CheckPassword(const QString& typed) const {
    // A character outside the code page can be in no stored password; scrambled
    // as '?', it would otherwise pass for a real '?'.
    if (!platform::toCp1251(typed)) return false;
    return ScramblePassword(typed) == ScrambledPassword;
}

void TSecurity::SetPassword(const QString& password) { ScrambledPassword = ScramblePassword(password); }

}  // namespace core
