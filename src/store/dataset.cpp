#include "store/dataset.h"

#include <QSqlError>
#include <QSqlQuery>

#include "store/collation.h"
#include "store/dialect.h"

namespace store {

namespace {

const QString kRowId = QStringLiteral("__rowid");

bool isNumeric(const QVariant& v) {
    switch (v.typeId()) {
        case QMetaType::Int:
        case QMetaType::UInt:
        case QMetaType::LongLong:
        case QMetaType::ULongLong:
        case QMetaType::Double:
        case QMetaType::Bool:
        case QMetaType::Short:
        case QMetaType::UShort:
            return true;
        default:
            return false;
    }
}

bool sameValue(const QVariant& stored, const QVariant& wanted, Qt::CaseSensitivity cs) {
    if (stored.isNull() || wanted.isNull()) return stored.isNull() && wanted.isNull();
    if (isNumeric(stored) || isNumeric(wanted)) {
        bool okA = false;
        bool okB = false;
        const double a = stored.toDouble(&okA);
        const double b = wanted.toDouble(&okB);
        return okA && okB && a == b;
    }
    const QString a = stored.toString();
    const QString b = wanted.toString();
    if (cs == Qt::CaseSensitive) return a == b;
    return russianCompare(a, b, Qt::CaseInsensitive) == 0;
}

}  // namespace

// ---- Dataset ----------------------------------------------------------

Dataset::Dataset(Session& session, QString componentName, QObject* parent)
    : QObject(parent), session_(session), name_(std::move(componentName)) {
    setObjectName(name_);
}

Dataset::~Dataset() = default;

void Dataset::requireActive() const {
    if (!active())
        throw EngineError(
            QStringLiteral("Набор данных %1 закрыт: операция невозможна.").arg(name_));
}

void Dataset::requireInactive(const char* what) const {
    if (active())
        throw EngineError(QStringLiteral("Набор данных %1 открыт: нельзя %2.")
                              .arg(name_, QString::fromUtf8(what)));
}

void Dataset::requireEditing() const {
    if (state_ != State::Edit && state_ != State::Insert)
        throw EngineError(
            QStringLiteral("Набор данных %1 не находится в режиме редактирования.").arg(name_));
}

QList<FieldDef> Dataset::describeFields(const FetchResult& result, int skipColumn) const {
    QList<FieldDef> defs;
    for (int i = 0; i < result.names.size(); ++i) {
        if (i == skipColumn) continue;
        const QString& name = result.names[i];
        if (const FieldDef* known = findAnyField(name)) {
            FieldDef def = *known;
            def.name = name;
            defs.append(def);
        } else {
            defs.append(FieldDef{name, result.declaredTypes[i], 0, false});
        }
    }
    return defs;
}

QString Dataset::filteredSql() const {
    if (!filtered_ || filter_.trimmed().isEmpty()) return selectSql();
    return QStringLiteral("SELECT * FROM (%1) AS filtered WHERE %2")
        .arg(selectSql(), session_.translate(filter_, place()));
}

void Dataset::load(std::optional<qint64> keepRowId, int fallbackRow) {
    FetchResult result = session_.fetchAll(filteredSql(), parameters(), place());
    const int rowIdColumn = int(result.names.indexOf(kRowId));
    QList<FieldDef> defs = describeFields(result, rowIdColumn);
    std::vector<qint64> ids;
    if (rowIdColumn >= 0) {
        ids.reserve(result.rows.size());
        for (QList<QVariant>& row : result.rows) {
            ids.push_back(row[rowIdColumn].toLongLong());
            row.removeAt(rowIdColumn);
        }
    }
    std::vector<QList<QVariant>> rows = std::move(result.rows);

    if (!pendingReset_) emit aboutToReset();
    fields_ = std::move(defs);
    rows_ = std::move(rows);
    rowIds_ = std::move(ids);
    hasRowIds_ = rowIdColumn >= 0;

    int row = -1;
    if (keepRowId && hasRowIds_) {
        for (size_t i = 0; i < rowIds_.size(); ++i)
            if (rowIds_[i] == *keepRowId) {
                row = int(i);
                break;
            }
    }
    if (row < 0 && !rows_.empty()) row = std::clamp(fallbackRow, 0, int(rows_.size()) - 1);
    current_ = row;
    eof_ = rows_.empty();
    bof_ = true;
    refreshPending_ = false;
    notifyReset();
}

bool Dataset::reloadAfterWrite(std::optional<qint64> keepRowId, int fallbackRow) {
    // Each round already waits out the engine's own lock retries.
    constexpr int kRounds = 3;
    for (int round = 1; round <= kRounds; ++round) {
        try {
            load(keepRowId, fallbackRow);
            return true;
        } catch (const LockError&) {
            if (round == kRounds) return false;
        }
    }
    return false;
}

void Dataset::applyLocally(qint64 rowId, const QList<QVariant>& values, bool inserted) {
    if (!pendingReset_) emit aboutToReset();
    QList<QVariant> row = values;
    for (int i = 0; i < fields_.size() && i < row.size(); ++i)
        if (fields_[i].type == FieldType::AutoInc) row[i] = rowId;
    int at = -1;
    if (!inserted)
        for (size_t i = 0; i < rowIds_.size(); ++i)
            if (rowIds_[i] == rowId) at = int(i);
    if (at < 0) {
        rows_.push_back(row);
        rowIds_.push_back(rowId);
        at = int(rows_.size()) - 1;
    } else {
        rows_[size_t(at)] = row;
    }
    current_ = at;
    eof_ = bof_ = false;
    refreshPending_ = true;
    notifyReset();
}

void Dataset::rowGone() {
    // The list as it is now, and no neighbour made current in the row's place.
    if (!reloadAfterWrite(std::nullopt, -1)) refreshPending_ = true;
    unsetCurrent();
    throw RowGoneError();
}

void Dataset::open() {
    if (active()) return;
    load(std::nullopt, 0);
    state_ = State::Browse;
}

void Dataset::close() {
    if (!active()) return;
    if (!pendingReset_) emit aboutToReset();
    state_ = State::Inactive;
    rows_.clear();
    rowIds_.clear();
    buffer_.clear();
    changed_.clear();
    current_ = -1;
    eof_ = bof_ = true;
    notifyReset();
}

void Dataset::refresh() {
    requireActive();
    const std::optional<qint64> id = hasRowIds_ && current_ >= 0
                                         ? std::optional<qint64>(rowIds_[size_t(current_)])
                                         : std::nullopt;
    load(id, current_);
}

void Dataset::setCurrent(int row) {
    if (row == current_) return;
    current_ = row;
    notifyCurrent();
}

void Dataset::setRecNo(int row) {
    requireActive();
    if (rows_.empty()) return;
    setCurrent(std::clamp(row, 0, int(rows_.size()) - 1));
    eof_ = bof_ = false;
}

void Dataset::unsetCurrent() {
    requireActive();
    setCurrent(-1);
    eof_ = bof_ = true;
}

void Dataset::first() {
    requireActive();
    setCurrent(rows_.empty() ? -1 : 0);
    eof_ = rows_.empty();
    bof_ = true;
}

void Dataset::last() {
    requireActive();
    setCurrent(int(rows_.size()) - 1);
    eof_ = true;
    bof_ = rows_.empty();
}

void Dataset::next() {
    requireActive();
    if (current_ + 1 < int(rows_.size())) {
        setCurrent(current_ + 1);
        bof_ = false;
        eof_ = false;
    } else {
        eof_ = true;
    }
}

void Dataset::prior() {
    requireActive();
    if (current_ > 0) {
        setCurrent(current_ - 1);
        eof_ = false;
        bof_ = false;
    } else {
        bof_ = true;
    }
}

int Dataset::fieldIndex(const QString& field) const {
    for (int i = 0; i < fields_.size(); ++i)
        if (fields_[i].name.compare(field, Qt::CaseInsensitive) == 0) return i;
    return -1;
}

QVariant Dataset::value(int column) const {
    if (state_ == State::Edit || state_ == State::Insert) return buffer_.value(column);
    if (current_ < 0) return {};
    return valueAt(current_, column);
}

QVariant Dataset::value(const QString& field) const {
    const int column = fieldIndex(field);
    if (column < 0)
        throw EngineError(QStringLiteral("%1: поле \"%2\" не найдено.").arg(name_, field));
    return value(column);
}

QVariant Dataset::valueAt(int row, int column) const {
    if (row < 0 || row >= int(rows_.size())) return {};
    return rows_[size_t(row)].value(column);
}

bool Dataset::locate(const QString& field, const QVariant& wanted, Qt::CaseSensitivity cs) {
    requireActive();
    const int column = fieldIndex(field);
    if (column < 0)
        throw EngineError(QStringLiteral("%1: поле \"%2\" не найдено.").arg(name_, field));
    for (size_t i = 0; i < rows_.size(); ++i) {
        if (sameValue(rows_[i].value(column), wanted, cs)) {
            setCurrent(int(i));
            eof_ = bof_ = false;
            return true;
        }
    }
    return false;
}

void Dataset::setFilter(const QString& expression) {
    filter_ = expression;
    if (active() && filtered_) load(std::nullopt, 0);
}

void Dataset::setFiltered(bool on) {
    if (filtered_ == on) return;
    filtered_ = on;
    if (active()) load(std::nullopt, 0);
}

void Dataset::append() {
    requireActive();
    if (writableTable().isEmpty())
        throw EngineError(QStringLiteral("Набор данных %1 только для чтения.").arg(name_));
    buffer_ = QList<QVariant>(fields_.size());
    changed_ = QList<bool>(fields_.size(), false);
    state_ = State::Insert;
}

void Dataset::edit() {
    requireActive();
    if (writableTable().isEmpty())
        throw EngineError(QStringLiteral("Набор данных %1 только для чтения.").arg(name_));
    if (current_ < 0)
        throw EngineError(
            QStringLiteral("Нет записи для изменения: набор данных %1 пуст.").arg(name_));
    buffer_ = rows_[size_t(current_)];
    changed_ = QList<bool>(fields_.size(), false);
    editRowId_ = rowIds_[size_t(current_)];
    state_ = State::Edit;
}

void Dataset::setValue(const QString& field, const QVariant& v) {
    requireEditing();
    const int column = fieldIndex(field);
    if (column < 0)
        throw EngineError(QStringLiteral("%1: поле \"%2\" не найдено.").arg(name_, field));
    buffer_[column] = v;
    changed_[column] = true;
}

Dataset::PostResult Dataset::post() {
    requireEditing();
    const Dialect dialect = session_.dialect(place());
    QStringList names;
    QList<QVariant> values;
    for (int i = 0; i < fields_.size(); ++i) {
        if (!changed_[i] || fields_[i].type == FieldType::AutoInc) continue;
        names.append(nameSql(dialect, fields_[i].name));
        QVariant v = buffer_[i];
        if (v.typeId() == QMetaType::Bool) v = v.toBool() ? 1 : 0;
        values.append(v);
    }
    qint64 keep = 0;
    const bool inserting = state_ == State::Insert;
    if (inserting) {
        QString sql;
        if (names.isEmpty()) {
            sql = QStringLiteral("INSERT INTO %1 DEFAULT VALUES").arg(writableTable());
        } else {
            QStringList marks(names.size(), QStringLiteral("?"));
            sql = QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                      .arg(writableTable(), names.join(QStringLiteral(", ")),
                           marks.join(QStringLiteral(", ")));
        }
        QSqlQuery query = session_.prepareNative(sql, place());
        for (const QVariant& v : values) query.addBindValue(v);
        session_.run(query);
        keep = session_.lastInsertId();
    } else {
        keep = editRowId_;
        if (!names.isEmpty()) {
            QStringList sets;
            for (const QString& n : names) sets.append(n + QStringLiteral(" = ?"));
            QSqlQuery query = session_.prepareNative(
                QStringLiteral("UPDATE %1 SET %2 WHERE %3 = ?")
                    .arg(writableTable(), sets.join(QStringLiteral(", ")), rowIdSql()),
                place());
            for (const QVariant& v : values) query.addBindValue(v);
            query.addBindValue(keep);
            session_.run(query);
            if (query.numRowsAffected() == 0) {
                cancel();
                rowGone();
            }
        }
    }
    // The row is stored from here on: nothing below may report the save as failed.
    const QList<QVariant> stored = buffer_;
    state_ = State::Browse;
    buffer_.clear();
    changed_.clear();
    if (reloadAfterWrite(keep, current_)) return PostResult::Saved;
    applyLocally(keep, stored, inserting);
    return PostResult::RefreshPending;
}

Dataset::PostResult Dataset::postOrCancel() {
    try {
        return post();
    } catch (...) {
        cancel();
        throw;
    }
}

void Dataset::cancel() {
    if (state_ != State::Edit && state_ != State::Insert) return;
    state_ = State::Browse;
    buffer_.clear();
    changed_.clear();
}

void Dataset::remove() {
    requireActive();
    if (writableTable().isEmpty())
        throw EngineError(QStringLiteral("Набор данных %1 только для чтения.").arg(name_));
    if (current_ < 0)
        throw EngineError(
            QStringLiteral("Нет записи для удаления: набор данных %1 пуст.").arg(name_));
    cancel();
    QSqlQuery query = session_.prepareNative(
        QStringLiteral("DELETE FROM %1 WHERE %2 = ?").arg(writableTable(), rowIdSql()), place());
    query.addBindValue(rowIds_[size_t(current_)]);
    session_.run(query);
    if (query.numRowsAffected() == 0) rowGone();
    if (!reloadAfterWrite(std::nullopt, current_)) {
        // Deleted; the rows on screen drop it without reading them again.
        if (!pendingReset_) emit aboutToReset();
        rows_.erase(rows_.begin() + current_);
        rowIds_.erase(rowIds_.begin() + current_);
        current_ = rows_.empty() ? -1 : std::min(current_, int(rows_.size()) - 1);
        eof_ = rows_.empty();
        refreshPending_ = true;
        notifyReset();
    }
}

void Dataset::disableControls() {
    ++disabled_;
}

void Dataset::enableControls() {
    if (disabled_ == 0) return;
    if (--disabled_ > 0) return;
    if (pendingReset_) {
        pendingReset_ = false;
        pendingCurrent_ = false;
        emit reset();
        emit currentChanged(current_);
    } else if (pendingCurrent_) {
        pendingCurrent_ = false;
        emit currentChanged(current_);
    }
}

void Dataset::notifyReset() {
    if (disabled_ > 0) {
        pendingReset_ = true;
        return;
    }
    emit reset();
    emit currentChanged(current_);
}

void Dataset::notifyCurrent() {
    if (disabled_ > 0) {
        pendingCurrent_ = true;
        return;
    }
    emit currentChanged(current_);
}

// ---- Table ------------------------------------------------------------

Table::Table(Session& session, QString componentName, QString tableName, QObject* parent)
    : Dataset(session, std::move(componentName), parent), tableName_(std::move(tableName)) {}

void Table::setTableName(const QString& name) {
    requireInactive("сменить таблицу");
    tableName_ = name;
}

void Table::setIndexName(const QString& indexName) {
    indexName_ = indexName;
    if (active()) refresh();
}

QString Table::selectSql() const {
    const Dialect dialect = session().dialect(place());
    const QString rowId = rowIdSql();
    const TableDef* def = findTable(tableName_);
    QString order = rowId;
    if (!indexName_.isEmpty()) {
        const IndexDef* index = nullptr;
        if (def)
            for (const IndexDef& i : def->indexes)
                if (i.name.compare(indexName_, Qt::CaseInsensitive) == 0) index = &i;
        if (!index)
            throw EngineError(QStringLiteral("Индекс \"%1\" таблицы \"%2\" не найден.")
                                  .arg(indexName_, tableName_));
        order = indexOrderSql(dialect, *index) + QStringLiteral(", ") + rowId;
    }
    // The server's tables may hold more than the program's fields.
    QString columns = QStringLiteral("*");
    if (def && dialect == Dialect::Postgres) {
        QStringList names;
        for (const FieldDef& f : def->fields) names.append(nameSql(dialect, f.name));
        columns = names.join(QStringLiteral(", "));
    }
    return QStringLiteral("SELECT %1 AS \"__rowid\", %2 FROM %3 ORDER BY %4")
        .arg(rowId, columns, writableTable(), order);
}

QString Table::filteredSql() const {
    if (!filtered() || filter().trimmed().isEmpty()) return selectSql();
    // The condition goes inside, so the order by stays the outer order.
    QString sql = selectSql();
    const qsizetype at = sql.lastIndexOf(QStringLiteral(" ORDER BY "));
    return sql.left(at) + QStringLiteral(" WHERE ") + session().translate(filter(), place()) +
           sql.mid(at);
}

QString Table::writableTable() const {
    const TableDef* def = findTable(tableName_);
    return nameSql(session().dialect(place()), def ? def->sqlName : tableName_);
}

QString Table::rowIdSql() const {
    return session().rowIdSql(tableName_, place());
}

Place Table::place() const {
    return findTable(tableName_) ? Place::Store : Place::Memory;
}

QList<FieldDef> Table::describeFields(const FetchResult& result, int skipColumn) const {
    const TableDef* def = findTable(tableName_);
    const QList<FieldDef>& known = def ? def->fields : fieldDefs_;
    if (known.isEmpty()) return Dataset::describeFields(result, skipColumn);
    return known;
}

bool Table::exists() {
    return session().memoryTableExists(tableName_);
}

void Table::createTable() {
    requireInactive("создать таблицу");
    session().createMemoryTable(tableName_, fieldDefs_);
}

void Table::emptyTable() {
    session().emptyMemoryTable(tableName_);
    if (active()) load(std::nullopt, 0);
}

void Table::createOrEmpty(const QList<FieldDef>& defs) {
    close();
    fieldDefs_ = defs;
    if (exists())
        emptyTable();
    else
        createTable();
}

void Table::deleteTable() {
    close();
    session().dropMemoryTable(tableName_);
}

void Table::appendRows(const std::vector<QList<QVariant>>& rows) {
    const TableDef* def = findTable(tableName_);
    const QList<FieldDef>& defs = def ? def->fields : fieldDefs_;
    QStringList names;
    for (const FieldDef& f : defs) names.append(nameSql(session().dialect(place()), f.name));
    const QStringList marks(names.size(), QStringLiteral("?"));
    // One savepoint instead of a transaction per row.
    Session::Savepoint savepoint(session(), place());
    QSqlQuery query = session().prepareNative(QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                                                  .arg(writableTable(),
                                                       names.join(QStringLiteral(", ")),
                                                       marks.join(QStringLiteral(", "))),
                                              place());
    for (const QList<QVariant>& row : rows) {
        for (int i = 0; i < names.size(); ++i) query.bindValue(i, row.value(i));
        session().run(query);
    }
    savepoint.release();
    if (active()) load(std::nullopt, 0);
}

// ---- Query ------------------------------------------------------------

Query::Query(Session& session, QString componentName, QStringList baseSql, QObject* parent)
    : Dataset(session, std::move(componentName), parent),
      baseSql_(baseSql),
      sql_(std::move(baseSql)) {}

void Query::setSql(const QStringList& lines) {
    close();
    sql_ = lines;
}

void Query::addLine(const QString& line) {
    close();
    sql_.append(line);
}

void Query::setParam(const QString& name, const QVariant& value) {
    params_.insert(name, value);
}

QString Query::selectSql() const {
    return session().translate(text());
}

int Query::execSql() {
    close();
    return session().execute(text(), params_);
}

void Query::execSqlForOneRow() {
    if (execSql() == 0) throw RowGoneError();
}

}  // namespace store
