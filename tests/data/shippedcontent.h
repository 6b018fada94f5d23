#pragma once

#include <QList>
#include <QString>

namespace contenttest {

struct Statement {
    QString text;
    int part = 0;
    int score = 0;
};

struct Occupation {
    QString name;
    int type = 0;
    int cls = 0;
    bool popular = false;
    QString description;
};

struct Indicator {
    int id = 0;
    QString text;
};

struct ShippedContent {
    QList<Statement> statements;       // natural order, as the test window reads them
    QList<QPair<int, QString>> types;  // id, name in natural order
    QList<Occupation> occupations;
    QList<Indicator> indicators;
};

struct Instructions {
    QString beforeTest;     // TestInstr.rtf
    QString beforeResults;  // ResInstr.rtf
};

// Reads a copy of the shipped tables through the store, so the checks see
// exactly what the program reads.
ShippedContent readShippedContent();

// The plain text of the instruction documents in the program folder.
Instructions readInstructions();

// The prose of the help file beside the program: each page's text without
// its literals (code and key names), and the names of the contents and index.
struct HelpText {
    QString where;
    QString text;
};
QList<HelpText> readHelpTexts();

// Letters with inner hyphens count as one word: "инженер-конструктор".
QStringList wordsOf(const QString& text);

}  // namespace contenttest
