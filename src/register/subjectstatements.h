#pragma once

#include <QString>

namespace shell {

// The statements that store a subject's particulars. Names and groups go
// in as typed, apostrophes doubled, so no text can change their meaning.
QString InsertSubjectSql(int dbId, const QString& name, int age, const QString& sex,
                         const QString& group);
QString UpdateSubjectSql(int userId, const QString& name, int age, const QString& sex,
                         const QString& group);

}  // namespace shell
