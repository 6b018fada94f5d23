#pragma once

#include <QString>

namespace databases {

// Makes a database the current one: the subject list's DBuser, the data
// module's CurrentDBId and CurrentDBName, and the main window's caption
// (when the main window exists) as captionPrefix followed by the name.
void SetCurrentDB(int id, const QString& name, const QString& captionPrefix);

inline const QString kChosenCaptionPrefix = QStringLiteral("Зарвелин - ");
inline const QString kSavedCaptionPrefix = QStringLiteral("Kelmar Shell - ");

}  // namespace databases
