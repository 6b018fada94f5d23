#pragma once

#include <QDialog>
#include <QString>
#include <memory>

class QPushButton;
class QTextDocument;
class QTextEdit;

namespace testing {

// The instruction the subject reads before the test and before the results.
class TInstrForm : public QDialog {
    Q_OBJECT

public:
    explicit TInstrForm(QWidget* parent = nullptr);

    QTextEdit* InstrRichEdit;
    QPushButton* OKButton;

    void OKButtonClick();

protected:
    void showEvent(QShowEvent* event) override;
};

// Reads an instruction document; a missing or unreadable file raises
// platform::Error naming it.
std::unique_ptr<QTextDocument> ReadInstruction(const QString& path);

// Shows a document read before, with the button bearing the caption; returns
// when the window is closed, by its button or its close box alike.
void ShowInstruction(const QTextDocument& document, const QString& caption,
                     QWidget* owner = nullptr);
// The same for the document at path, read first.
void ShowInstruction(const QString& path, const QString& caption, QWidget* owner = nullptr);

}  // namespace testing
