#pragma once

#include <QString>
#include <QStringList>
#include <optional>

namespace occupations {

// The longest name the catalogue keeps, in whole characters.
inline constexpr int kOccupationNameLength = 200;

// The type list of the occupation dialog: item i is the type number i + 1.
const QStringList& OccupationTypeItems();
// The class group of the dialog: item i is the class number i + 1.
const QStringList& OccupationClassItems();
// The class as the editor's list shows it: "Исполнительные" for 1,
// "Творческие" for 2, the bare number otherwise.
QString OccupationClassText(int occupationClass);

// What the occupation dialog holds when OK or Apply is pressed.
struct OccupationEntry {
    QString name;
    int typeItem = -1;  // item of the type list; -1 when none is chosen
    int classItem = 0;  // item of the class group; -1 when none is chosen
    bool popular = false;
    QString description;
};

enum class OccupationField { Name, Type, Description };

// Why the dialog cannot save: the warning's text and the field that gets
// the focus.
struct OccupationProblem {
    QString message;
    OccupationField field;
    bool operator==(const OccupationProblem&) const = default;
};

// The dialog's checks, in order: the name is filled, a type is chosen, no
// other occupation has the name (nameTaken, as the catalogue answers at the
// moment of saving), then the name fits its field on one line and the
// description holds nothing but text and line breaks.
std::optional<OccupationProblem> CheckOccupation(const OccupationEntry& entry, bool nameTaken);

// Two names are the same occupation when they are equal whole, letter case
// ignored for every alphabet ("ВРАЧ" and "врач", "Ёж" and "ёж").
bool SameOccupationName(const QString& a, const QString& b);

}  // namespace occupations
