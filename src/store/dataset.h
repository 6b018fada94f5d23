#pragma once

#include <QList>
#include <QMap>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <optional>
#include <vector>

#include "store/schema.h"
#include "store/session.h"

namespace store {

// A result set held in memory with a current row, in the manner of the
// data-aware components the windows are written against: navigation with
// end and beginning tests, field access by name, locate, filters, editing
// through a buffer and post, and suspension of the bound grids' updates.
// No statement stays pending while a dataset is open, so the table files
// are not held locked between actions.
class Dataset : public QObject {
    Q_OBJECT

public:
    enum class State { Inactive, Browse, Edit, Insert };

    Dataset(Session& session, QString componentName, QObject* parent = nullptr);
    ~Dataset() override;

    Session& session() const { return session_; }
    const QString& componentName() const { return name_; }

    void open();
    void close();
    bool active() const { return state_ != State::Inactive; }
    State state() const { return state_; }
    // Reads the rows again, keeping the current row where it still exists.
    void refresh();

    int recordCount() const { return int(rows_.size()); }
    bool isEmpty() const { return rows_.empty(); }
    // The current row, 0-based; -1 when there is none.
    int recNo() const { return current_; }
    void setRecNo(int row);
    // Leaves the rows without a current one, so no row stands in for one
    // that is gone.
    void unsetCurrent();
    void first();
    void last();
    void next();
    void prior();
    bool eof() const { return eof_; }
    bool bof() const { return bof_; }

    const QList<FieldDef>& fields() const { return fields_; }
    int fieldIndex(const QString& field) const;
    // Values of the current row (of the edit buffer while editing).
    QVariant value(const QString& field) const;
    QVariant value(int column) const;
    QVariant valueAt(int row, int column) const;
    QString asString(const QString& field) const { return value(field).toString(); }
    int asInteger(const QString& field) const { return value(field).toInt(); }
    bool asBool(const QString& field) const { return value(field).toInt() != 0; }

    // Moves to the first row whose field equals value; false (and the
    // current row kept) when none does.
    bool locate(const QString& field, const QVariant& value,
                Qt::CaseSensitivity cs = Qt::CaseSensitive);

    // Filters of the forms "IsRow = True", "ID_TypeOccupation = 3",
    // "Type_Occupation = 2 AND Class_Occupation = 1" (any SQL condition).
    void setFilter(const QString& expression);
    const QString& filter() const { return filter_; }
    void setFiltered(bool on);
    bool filtered() const { return filtered_; }

    // Editing (writable datasets only).
    void append();
    void edit();
    void setValue(const QString& field, const QVariant& value);
    // What a post that did not fail achieved.
    enum class PostResult {
        Saved,           // stored, and the rows read again
        RefreshPending,  // stored; another program held the file, so the
                         // rows show the change without reading them again
    };
    // Stores the buffer. An edit of a row that another program deleted
    // raises RowGoneError after reading the rows again, with no row current.
    PostResult post();
    // Posts; when the engine refuses, the edit is dropped before the error
    // goes on, so nothing half-made stays in the buffer.
    PostResult postOrCancel();
    void cancel();
    // Deletes the current row; RowGoneError (after reading the rows again,
    // no row current) when another program deleted it first.
    void remove();
    // True while the rows on screen wait to be read again.
    bool refreshPending() const { return refreshPending_; }

    // While disabled, bound grids are not told of changes; enabling tells
    // them once.
    void disableControls();
    void enableControls();
    bool controlsDisabled() const { return disabled_ > 0; }

signals:
    void aboutToReset();
    void reset();
    void currentChanged(int row);

protected:
    // The native SELECT that produces the rows (without the filter).
    virtual QString selectSql() const = 0;
    // Named parameters of the select (name without the colon -> value).
    virtual QMap<QString, QVariant> parameters() const { return {}; }
    // The native table name that edits go to; empty for read-only datasets.
    virtual QString writableTable() const { return {}; }
    // The connection the rows come from and edits go to.
    virtual Place place() const { return Place::Store; }
    // The column that identifies a row in edits.
    virtual QString rowIdSql() const { return QStringLiteral("rowid"); }
    // Field definitions of a result; the defaults come from the schema.
    virtual QList<FieldDef> describeFields(const FetchResult& result, int skipColumn) const;
    // A SELECT with the filter applied.
    virtual QString filteredSql() const;

    void requireInactive(const char* what) const;
    // Runs the select and keeps the given row (by row id) or the row at
    // fallbackRow current.
    void load(std::optional<qint64> keepRowId, int fallbackRow);
    // After a write that is committed: reads the rows again, waiting out
    // locks a few rounds; false when another program still held the file.
    bool reloadAfterWrite(std::optional<qint64> keepRowId, int fallbackRow);

private:
    void setCurrent(int row);
    void notifyReset();
    void notifyCurrent();
    void requireActive() const;
    void requireEditing() const;
    void applyLocally(qint64 rowId, const QList<QVariant>& values, bool inserted);
    [[noreturn]] void rowGone();

    Session& session_;
    QString name_;
    State state_ = State::Inactive;
    QList<FieldDef> fields_;
    bool hasRowIds_ = false;
    std::vector<QList<QVariant>> rows_;
    std::vector<qint64> rowIds_;
    int current_ = -1;
    bool eof_ = true;
    bool bof_ = true;
    QString filter_;
    bool filtered_ = false;
    QList<QVariant> buffer_;
    QList<bool> changed_;
    qint64 editRowId_ = 0;  // the row being edited, whatever the cursor does meanwhile
    int disabled_ = 0;
    bool refreshPending_ = false;
    bool pendingReset_ = false;
    bool pendingCurrent_ = false;
};

// Keeps a dataset's bound grids from hearing of changes while it lives; they
// see the finished rows once, also when the work in between fails.
class DisabledControls {
public:
    explicit DisabledControls(Dataset& dataset) : dataset_(dataset) { dataset_.disableControls(); }
    ~DisabledControls() { dataset_.enableControls(); }
    DisabledControls(const DisabledControls&) = delete;
    DisabledControls& operator=(const DisabledControls&) = delete;

private:
    Dataset& dataset_;
};

// One table: a table file of the DB folder or an in-memory table, listed
// in its natural order or in the order of a named index.
class Table : public Dataset {
    Q_OBJECT

public:
    Table(Session& session, QString componentName, QString tableName, QObject* parent = nullptr);

    const QString& tableName() const { return tableName_; }
    void setTableName(const QString& name);
    // "" lists in natural (insertion) order.
    void setIndexName(const QString& indexName);
    const QString& indexName() const { return indexName_; }

    // In-memory tables: definitions, existence, creation, emptying, deletion.
    void setFieldDefs(const QList<FieldDef>& defs) { fieldDefs_ = defs; }
    const QList<FieldDef>& fieldDefs() const { return fieldDefs_; }
    bool exists();
    void createTable();
    void emptyTable();
    void deleteTable();
    // Appends many rows at once, each with a value for every field of the
    // definition, in order; an open table reads its rows again once.
    void appendRows(const std::vector<QList<QVariant>>& rows);
    // An in-memory table with these fields, created or, when it is left
    // from before, emptied; closed afterwards.
    void createOrEmpty(const QList<FieldDef>& defs);

protected:
    QString selectSql() const override;
    QString filteredSql() const override;
    QString writableTable() const override;
    Place place() const override;
    QString rowIdSql() const override;
    QList<FieldDef> describeFields(const FetchResult& result, int skipColumn) const override;

private:
    QString tableName_;
    QString indexName_;
    QList<FieldDef> fieldDefs_;
};

// A query of the program's dialect with named parameters. The text it runs
// is its base text plus whatever lines a window appends; resetting starts
// again from the base text, so clauses never accumulate.
class Query : public Dataset {
    Q_OBJECT

public:
    Query(Session& session, QString componentName, QStringList baseSql = {},
          QObject* parent = nullptr);

    const QStringList& baseSql() const { return baseSql_; }
    const QStringList& sql() const { return sql_; }
    // Replacing the text closes the query.
    void setSql(const QStringList& lines);
    void resetSql() { setSql(baseSql_); }
    void addLine(const QString& line);
    QString text() const { return sql_.join(QLatin1Char('\n')); }

    void setParam(const QString& name, const QVariant& value);
    QVariant param(const QString& name) const { return params_.value(name); }

    // Runs the text as a statement without a result set; returns the rows
    // it changed.
    int execSql();
    // The same for an UPDATE or DELETE meant for one row: RowGoneError when
    // it changed none.
    void execSqlForOneRow();

protected:
    QString selectSql() const override;
    QMap<QString, QVariant> parameters() const override { return params_; }

private:
    QStringList baseSql_;
    QStringList sql_;
    QMap<QString, QVariant> params_;
};

}  // namespace store
