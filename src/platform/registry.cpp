#include "platform/registry.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "platform/environment.h"

namespace platform {

namespace {

struct Redirect {
    bool active = false;
    QString userDir;
    QString machineDir;
};

Redirect& redirect() {
    static Redirect r;
    return r;
}

// "Software\Kelmar\Zarvelin\Sub" -> organisation "Kelmar", application "Zarvelin/Sub".
std::pair<QString, QString> splitKey(const QString& keyPath) {
    QStringList parts = keyPath.split(QLatin1Char('\\'), Qt::SkipEmptyParts);
    if (!parts.isEmpty() &&
        parts.first().compare(QLatin1String("Software"), Qt::CaseInsensitive) == 0)
        parts.removeFirst();
    const QString org = parts.isEmpty() ? QStringLiteral("Kelmar") : parts.takeFirst();
    const QString app = parts.isEmpty() ? QStringLiteral("Settings") : parts.join(QLatin1Char('/'));
    return {org, app};
}

[[maybe_unused]] QString rootName(RegistryRoot root) {
    return root == RegistryRoot::CurrentUser ? QStringLiteral("HKEY_CURRENT_USER")
                                             : QStringLiteral("HKEY_LOCAL_MACHINE");
}

}  // namespace

RegistryKey::RegistryKey(RegistryRoot root, const QString& keyPath)
    : root_(root), keyPath_(keyPath) {
    const auto [org, app] = splitKey(keyPath);
    const auto scope =
        root == RegistryRoot::CurrentUser ? QSettings::UserScope : QSettings::SystemScope;
#ifdef Q_OS_WIN
    if (!redirect().active) {
        settings_ = std::make_unique<QSettings>(rootName(root) + QLatin1Char('\\') + keyPath,
                                                QSettings::NativeFormat);
        return;
    }
#endif
    if (redirect().active) {
        // A plain file per key keeps the tests apart from each other and from the machine.
        const QString dir =
            root == RegistryRoot::CurrentUser ? redirect().userDir : redirect().machineDir;
        settings_ = std::make_unique<QSettings>(
            dir + QLatin1Char('/') + org + QLatin1Char('/') + app + QStringLiteral(".ini"),
            QSettings::IniFormat);
    } else {
        settings_ = std::make_unique<QSettings>(QSettings::IniFormat, scope, org, app);
    }
    settings_->setFallbacksEnabled(false);
}

RegistryKey::~RegistryKey() = default;

QString RegistryKey::location() const {
#ifdef Q_OS_WIN
    if (!redirect().active) return rootName(root_) + QLatin1Char('\\') + keyPath_;
#endif
    return QDir::toNativeSeparators(settings_->fileName());
}

bool RegistryKey::damaged() const {
    if (settings_->status() != QSettings::NoError) return true;
#ifdef Q_OS_WIN
    if (!redirect().active) return false;
#endif
    // A settings file that is there but is no readable file.
    const QFileInfo file(settings_->fileName());
    if (!file.exists()) return false;
    if (!file.isFile() || !file.isReadable()) return true;
    QFile probe(file.filePath());
    return !probe.open(QIODevice::ReadOnly);
}

bool RegistryKey::valueExists(const QString& name) const {
    return settings_->contains(name);
}

int RegistryKey::readInteger(const QString& name) const {
    const QVariant v = settings_->value(name);
    bool ok = false;
    const int result = v.toInt(&ok);
    if (!ok)
        throw RegistryError(
            QStringLiteral("Неверный тип данных значения \"%1\" в %2").arg(name, locationPhrase()));
    return result;
}

QString RegistryKey::readString(const QString& name) const {
    const QVariant v = settings_->value(name);
    // An unquoted text with commas in a hand-edited file reads back as a list.
    if (v.typeId() == QMetaType::QStringList) return v.toStringList().join(QLatin1Char(','));
    return v.toString();
}

QByteArray RegistryKey::readBinary(const QString& name) const {
    const QVariant v = settings_->value(name);
    if (v.typeId() == QMetaType::QByteArray) return v.toByteArray();
    return v.toString().toLatin1();
}

bool RegistryKey::holdsBinary(const QString& name) const {
    return settings_->value(name).typeId() == QMetaType::QByteArray;
}

void RegistryKey::writeInteger(const QString& name, int value) {
    settings_->setValue(name, value);
}

void RegistryKey::writeString(const QString& name, const QString& value) {
    settings_->setValue(name, value);
}

void RegistryKey::writeBinary(const QString& name, const QByteArray& value) {
    settings_->setValue(name, value);
}

void RegistryKey::deleteValue(const QString& name) {
    settings_->remove(name);
}

QString RegistryKey::locationPhrase() const {
#ifdef Q_OS_WIN
    if (!redirect().active) return QStringLiteral("разделе реестра ") + location();
#endif
    return QStringLiteral("файле ") + location();
}

void RegistryKey::flush() {
    settings_->sync();
    if (settings_->status() != QSettings::NoError)
        throw RegistryError(
            QStringLiteral("Не удалось записать настройки в %1: отказано в доступе.")
                .arg(locationPhrase()));
}

QString programKeyPath() {
    return QStringLiteral("Software\\Kelmar\\") + programFileBaseName();
}

void setRegistryRootsForTesting(const QString& userDir, const QString& machineDir) {
    redirect() = Redirect{true, userDir, machineDir};
}

}  // namespace platform
