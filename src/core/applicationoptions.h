#pragma once

#include <QString>
#include <QStringList>

namespace core {

// The user options kept between runs in the per-user settings root.
class TApplicationOptions {
public:
    TApplicationOptions();

    bool Load();
    bool Save();

    bool BestFit = true;
    bool IsReqPass = false;
    QStringList SortList;
};

// A sort list item: a column of the subject list, optionally followed by " DESC".
bool IsSortItem(const QString& item);
// The column an item sorts by ("AGE DESC" -> "AGE").
QString SortItemColumn(const QString& item);

// Word functions over texts split by a set of delimiter characters;
// positions and word numbers count from 1.
int CountDelimitedWords(const QString& text, const QString& delimiters);
int FindDelimitedWord(int n, const QString& text, const QString& delimiters);
QString ExtractDelimitedWord(int n, const QString& text, const QString& delimiters);

}  // namespace core
