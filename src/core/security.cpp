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
    if (key.valueExists(kAdmPass)) ScrambledPassword = key.readBinary(kAdmPass);
    return true;
}

bool TSecurity::Save() {
    platform::RegistryKey key(platform::RegistryRoot::LocalMachine, platform::programKeyPath());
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
