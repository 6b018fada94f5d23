#include "core/dataserver.h"

#include <QStringList>
#include <algorithm>
#include <array>

#include "platform/registry.h"

namespace core {

namespace {

const QString kGroup = QStringLiteral("DataServer");

QString valueName(const char* name) {
    return kGroup + QLatin1Char('/') + QLatin1String(name);
}

[[noreturn]] void refuse(const platform::RegistryKey& key, const QString& fault) {
    throw store::ServerUnavailableError(
        QStringLiteral("Не могу открыть базу данных! В настройках сервера базы данных (группа "
                       "«DataServer» в %1) %2. Попросите того, кто обслуживает компьютер, "
                       "исправить настройки (см. справку).")
            .arg(key.locationPhrase(), fault));
}

}  // namespace

std::optional<store::ServerSettings> ReadDataServerSettings() {
    const platform::RegistryKey key(platform::RegistryRoot::LocalMachine,
                                    platform::programKeyPath());
    // Any of the values makes it server mode: half a setting must not send
    // a centre's counsellors to separate DB folders unnoticed.
    constexpr std::array kValues{"Host", "Port", "Database", "User"};
    const bool named = std::any_of(kValues.cbegin(), kValues.cend(), [&key](const char* name) {
        return key.valueExists(valueName(name));
    });
    if (!named) return std::nullopt;

    store::ServerSettings server;
    server.host = key.readString(valueName("Host")).trimmed();
    server.database = key.readString(valueName("Database")).trimmed();
    server.user = key.readString(valueName("User")).trimmed();
    if (server.host.isEmpty()) refuse(key, QStringLiteral("не задано значение «Host»"));
    if (server.database.isEmpty()) refuse(key, QStringLiteral("не задано значение «Database»"));
    if (key.valueExists(valueName("Port"))) {
        const QString text = key.readString(valueName("Port")).trimmed();
        bool ok = false;
        const int port = text.toInt(&ok);
        if (!ok || port < 1 || port > 65535)
            refuse(key, QStringLiteral("значение «Port» равно «%1», а должно быть номером порта "
                                       "от 1 до 65535")
                            .arg(text));
        server.port = port;
    }
    return server;
}

}  // namespace core
