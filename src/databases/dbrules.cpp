#include "databases/dbrules.h"

#include "platform/text.h"
#include "store/session.h"

namespace databases {

namespace {

bool isBlankOrControl(QChar c) {
    return c.isSpace() || c.category() == QChar::Other_Control;
}

}  // namespace

QString CleanDBName(const QString& typed) {
    qsizetype begin = 0;
    qsizetype end = typed.size();
    while (begin < end && isBlankOrControl(typed[begin])) ++begin;
    while (end > begin && isBlankOrControl(typed[end - 1])) --end;
    return typed.mid(begin, end - begin);
}

std::optional<QString> CheckDBName(const QString& typed, DBNameMode mode,
                                   std::optional<int> takenBy) {
    if (auto problem = platform::CheckFieldText(QStringLiteral("Название базы данных"),
                                                CleanDBName(typed), platform::TextKind::OneLine))
        return problem;
    if (mode == DBNameMode::Add && takenBy)
        return QStringLiteral("База данных с таким именем уже существует!");
    return std::nullopt;
}

std::optional<QString> CheckDBDeletion(int rowId, int openDBId) {
    if (rowId == openDBId) return QStringLiteral("Не могу удалить открытую базу данных!");
    return std::nullopt;
}

std::optional<int> FindDBByName(store::Session& session, const QString& name) {
    // CheckDBName refuses such a name; the server could not even compare it.
    if (name.contains(QChar(0))) return std::nullopt;
    // In the program's dialect, so either engine compares by its Russian
    // rules ignoring letter case.
    const store::FetchResult found = session.fetch(
        QStringLiteral("select ID_DB from DB where NAME = :name COLLATE RUNOCASE order by ID_DB "
                       "LIMIT 1"),
        {{QStringLiteral("name"), name}});
    if (found.rows.empty()) return std::nullopt;
    return found.rows.front().value(0).toInt();
}

}  // namespace databases
