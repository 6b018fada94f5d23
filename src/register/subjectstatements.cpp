#include "register/subjectstatements.h"

#include "store/quote.h"

namespace shell {

QString InsertSubjectSql(int dbId, const QString& name, int age, const QString& sex,
                         const QString& group) {
    return QStringLiteral("insert into user (ID_DBUSER, FIO, AGE, SEX, GROUP) values ( ") +
           QString::number(dbId) + QStringLiteral(" , '") + store::sqlEscape(name) +
           QStringLiteral("' , ") + QString::number(age) + QStringLiteral(" , '") +
           store::sqlEscape(sex) + QStringLiteral("' , '") + store::sqlEscape(group) +
           QStringLiteral("' )");
}

QString UpdateSubjectSql(int userId, const QString& name, int age, const QString& sex,
                         const QString& group) {
    return QStringLiteral("update user set FIO = '") + store::sqlEscape(name) +
           QStringLiteral("' , AGE = ") + QString::number(age) + QStringLiteral(" , SEX = '") +
           store::sqlEscape(sex) + QStringLiteral("', GROUP = '") + store::sqlEscape(group) +
           QStringLiteral("' where ID_USER = ") + QString::number(userId);
}

}  // namespace shell
