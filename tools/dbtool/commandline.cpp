#include "dbtool/commandline.h"

#include <optional>

namespace dbtool {

CommandLine::CommandLine(QList<OptionDef> options) : options_(std::move(options)) {}

const OptionDef* CommandLine::findLong(const QString& name) const {
    for (const OptionDef& option : options_)
        if (option.longName == name) return &option;
    return nullptr;
}

const OptionDef* CommandLine::findShort(QChar name) const {
    for (const OptionDef& option : options_)
        if (!option.shortName.isNull() && option.shortName == name) return &option;
    return nullptr;
}

void CommandLine::parse(const QStringList& arguments) {
    for (qsizetype i = 0; i < arguments.size(); ++i) {
        const QString& argument = arguments[i];
        const OptionDef* option = nullptr;
        QString written = argument;
        std::optional<QString> inlineValue;
        if (argument.startsWith(QLatin1String("--")) && argument.size() > 2) {
            QString name = argument.mid(2);
            const qsizetype equals = name.indexOf(QLatin1Char('='));
            if (equals >= 0) {
                inlineValue = name.mid(equals + 1);
                name.truncate(equals);
                written = QStringLiteral("--") + name;
            }
            option = findLong(name);
        } else if (argument.startsWith(QLatin1Char('-')) && argument.size() >= 2) {
            option = findShort(argument[1]);
            written = argument.left(2);
            if (argument.size() > 2) inlineValue = argument.mid(2);
        } else {
            positional_.append(argument);
            continue;
        }
        if (!option) throw UsageError(QStringLiteral("Неизвестный параметр %1.").arg(written));
        if (!option->takesValue) {
            if (inlineValue)
                throw UsageError(QStringLiteral("Параметр %1 пишется без значения.").arg(written));
            values_.insert(option->longName, QString());
            continue;
        }
        if (!inlineValue) {
            if (i + 1 >= arguments.size())
                throw UsageError(QStringLiteral("После параметра %1 нужно значение.").arg(written));
            inlineValue = arguments[++i];
        }
        values_.insert(option->longName, *inlineValue);
    }
}

}  // namespace dbtool
