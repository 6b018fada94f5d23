#include "core/security.h"

#include <QPasswordDigestor>
#include <QRandomGenerator>
#include <QStringList>

#include "platform/codepage1251.h"
#include "platform/registry.h"

namespace core {

namespace {

const QString kAdmPass = QStringLiteral("AdmPass");
const QString kAdmPassHash = QStringLiteral("AdmPassHash");
const QString kHashScheme = QStringLiteral("pbkdf2-sha256");
constexpr int kKeyLength = 32;
constexpr int kSaltLength = 16;
constexpr int kDecoyLength = 20;

int& hashIterations() {
    static int iterations = kPasswordHashIterations;
    return iterations;
}

QByteArray deriveKey(const QString& password, const QByteArray& salt, int iterations) {
    return QPasswordDigestor::deriveKeyPbkdf2(QCryptographicHash::Sha256, password.toUtf8(), salt,
                                              iterations, kKeyLength);
}

// Compares without stopping at the first difference.
bool sameBytes(const QByteArray& a, const QByteArray& b) {
    if (a.size() != b.size()) return false;
    unsigned char difference = 0;
    for (qsizetype i = 0; i < a.size(); ++i) difference |= static_cast<unsigned char>(a[i] ^ b[i]);
    return difference == 0;
}

// A text nobody knows, so the old value leads no reader to a password.
QString randomDecoy() {
    static const QString letters =
        QStringLiteral("abcdefghijkmnopqrstuvwxyzABCDEFGHJKLMNPQRSTUVWXYZ23456789");
    QString text;
    for (int i = 0; i < kDecoyLength; ++i)
        text.append(letters[int(QRandomGenerator::system()->bounded(letters.size()))]);
    return text;
}

QString damageText(const QString& reason, const platform::RegistryKey& key) {
    return QStringLiteral(
               "Сохранённый пароль администратора повреждён (%1), поэтому вход с правами "
               "администратора невозможен. Чтобы восстановить пароль по умолчанию, "
               "удалите значения \"AdmPass\" и \"AdmPassHash\" в %2.")
        .arg(reason, key.locationPhrase());
}

}  // namespace

QString PasswordHash::toText() const {
    return QStringList{kHashScheme, QString::number(iterations),
                       QString::fromLatin1(salt.toBase64()), QString::fromLatin1(key.toBase64())}
        .join(QLatin1Char('$'));
}

std::optional<PasswordHash> PasswordHash::fromText(const QString& text) {
    const QStringList parts = text.split(QLatin1Char('$'));
    if (parts.size() != 4 || parts[0] != kHashScheme) return std::nullopt;
    bool ok = false;
    PasswordHash hash;
    hash.iterations = parts[1].toInt(&ok);
    if (!ok || hash.iterations < 1) return std::nullopt;
    const auto decode = [](const QString& part, QByteArray& out) {
        const auto result = QByteArray::fromBase64Encoding(part.toLatin1(),
                                                           QByteArray::AbortOnBase64DecodingErrors);
        if (!result) return false;
        out = *result;
        return !out.isEmpty();
    };
    if (!decode(parts[2], hash.salt) || !decode(parts[3], hash.key)) return std::nullopt;
    if (hash.key.size() != kKeyLength) return std::nullopt;
    return hash;
}

PasswordHash PasswordHash::make(const QString& password, int iterations) {
    PasswordHash hash;
    hash.iterations = iterations;
    hash.salt.resize(kSaltLength);
    QRandomGenerator::system()->fillRange(reinterpret_cast<quint32*>(hash.salt.data()),
                                          kSaltLength / int(sizeof(quint32)));
    hash.key = deriveKey(password, hash.salt, iterations);
    return hash;
}

bool PasswordHash::matches(const QString& password) const {
    return sameBytes(deriveKey(password, salt, iterations), key);
}

QByteArray ScramblePassword(const QString& password) {
    QByteArray bytes = platform::toCp1251(password).value_or(QByteArray());
    if (bytes.isEmpty() && !password.isEmpty()) {
        // Unencodable characters: keep the length, as the prompt counts characters.
        for (const QChar c : password)
            bytes.append(platform::toCp1251(QString(c)).value_or(QByteArray("?")));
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
    if (key.damaged()) {
        damage_ = damageText(QStringLiteral("файл настроек не читается"), key);
        return true;
    }
    if (key.valueExists(kAdmPassHash)) {
        Hash = PasswordHash::fromText(key.readString(kAdmPassHash));
        if (!Hash)
            damage_ = damageText(QStringLiteral("значение \"AdmPassHash\" не читается"), key);
        return true;
    }
    if (!key.valueExists(kAdmPass)) return true;
    std::optional<QByteArray> stored;
    if (key.holdsBinary(kAdmPass)) {
        stored = key.readBinary(kAdmPass);
    } else {
        // The usual form: a text whose characters are the scrambled bytes in
        // code page 1251.
        stored = platform::toCp1251(key.readString(kAdmPass));
    }
    if (!stored)
        damage_ = damageText(QStringLiteral("значение \"AdmPass\" не читается"), key);
    else if (stored->isEmpty())
        damage_ = damageText(QStringLiteral("значение \"AdmPass\" пустое"), key);
    else
        ScrambledPassword = *stored;
    return true;
}

bool TSecurity::Save() {
    platform::RegistryKey key(platform::RegistryRoot::LocalMachine, platform::programKeyPath());
    if (Hash) key.writeString(kAdmPassHash, Hash->toText());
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
    if (PasswordDamaged()) return false;
    if (Hash) return Hash->matches(typed);
    // A character outside the code page can be in no stored password; scrambled
    // as '?', it would otherwise pass for a real '?'.
    if (!platform::toCp1251(typed)) return false;
    return ScramblePassword(typed) == ScrambledPassword;
}

void TSecurity::SetPassword(const QString& password) {
    Hash = PasswordHash::make(password, hashIterations());
    ScrambledPassword = ScramblePassword(randomDecoy());
    // A new password repairs a damaged one.
    damage_.clear();
}

void SetPasswordHashIterationsForTesting(int iterations) {
    hashIterations() = iterations;
}

}  // namespace core
