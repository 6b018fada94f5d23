#pragma once

#include <QDialog>
#include <QList>
#include <QString>
#include <array>

#include "testing/calc_unit.h"
#include "testing/teststore.h"

class QLabel;
class QProgressBar;
class QPushButton;

namespace core {
class TNorvex_DataModule;
}

namespace testing {

// The window in which the subject answers the questionnaire statement by
// statement. It cannot be closed before the last answer; closing it then
// stores the answers.
class TTest_Form : public QDialog {
    Q_OBJECT

public:
    explicit TTest_Form(core::TNorvex_DataModule& dm);

    // Opens the questionnaire and shows its first statement for the subject.
    // An empty or damaged questionnaire raises platform::Error.
    void Start(const TestSubject& subject);

    QList<int> Answers;
    int QuestionCount = 0;
    int StatementIndex = 0;
    bool Finished = false;
    int UserId = 0;  // the row that holds the answers once they are stored

    QLabel* PartQuestions_Label;
    QLabel* Statement_Label;
    QLabel* Label2;
    QLabel* Label3;
    QLabel* Label4;
    QLabel* Label5;
    QPushButton* Answ1_But;
    QPushButton* Answ2_But;
    QPushButton* Answ3_But;
    QPushButton* Answ4_But;
    QPushButton* Back_But;
    // Under the answers: "Утверждение 12 из 56" and a slim bar.
    QLabel* Progress_Label;
    QProgressBar* Progress_Bar;

    void Answ1_ButClick(int answer);
    void Back_ButClick();
    // True when the key was one of the test's keys.
    bool FormKeyPress(const QKeyEvent& event);
    // True when the window may close: the answers are stored.
    bool FormClose();

    void reject() override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void showStatement();
    void showProgress();
    std::array<QPushButton*, 4> answerButtons() const;

    core::TNorvex_DataModule& dm_;
    QList<QuestionRow> rows_;
    TestSubject subject_;
};

// The room the progress row takes under the answers: the window is this
// much taller (and the layout's spacing) than its design size, 686 by 264.
inline constexpr int kProgressRowHeight = 16;

inline const QString kNewPartCaption = QStringLiteral("Начало нового раздела тестирования");
inline const QString kFirstPartText = QStringLiteral(
    "Сейчас Вам предстоит оценивать степень Вашего ЖЕЛАНИЯ заниматься различными видами "
    "деятельности");
inline const QString kSecondPartText = QStringLiteral(
    "А теперь Вам предстоит оценивать степень Вашей СПОСОБНОСТИ к различным видам "
    "деятельности");

// Tests the subject with that ID_USER in the test window, shown modally;
// returns once the answers are stored, with the ID_USER of the row that
// holds them (a new one when another copy deleted the subject meanwhile).
int RunTest(core::TNorvex_DataModule& dm, int subjectId);
int RunTest(int subjectId);

}  // namespace testing
