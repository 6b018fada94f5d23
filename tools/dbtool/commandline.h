#pragma once

#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>

#include "platform/errors.h"

namespace dbtool {

// A command line the tools cannot act on; the text says what is wrong.
class UsageError : public platform::Error {
public:
    using Error::Error;
};

struct OptionDef {
    QString longName;  // "host", given as "--host"
    QChar shortName;   // 'h', given as "-h"; null for none
    bool takesValue = false;
};

// The tools' command lines, read as PostgreSQL's own tools read theirs:
// "--name value", "--name=value", "-n value", flags, and plain arguments.
class CommandLine {
public:
    explicit CommandLine(QList<OptionDef> options);

    // The arguments without the program's name.
    void parse(const QStringList& arguments);
    bool isSet(const QString& longName) const { return values_.contains(longName); }
    QString value(const QString& longName) const { return values_.value(longName); }
    const QStringList& positional() const { return positional_; }

private:
    const OptionDef* findLong(const QString& name) const;
    const OptionDef* findShort(QChar name) const;

    QList<OptionDef> options_;
    QMap<QString, QString> values_;
    QStringList positional_;
};

}  // namespace dbtool
