#include "testing/ui/testform.h"

#include <QCloseEvent>
#include <QFrame>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QScopeGuard>
#include <QVBoxLayout>

#include "core/datamodule.h"
#include "platform/environment.h"
#include "platform/errors.h"
#include "testing/answers.h"
#include "testing/progress.h"
#include "ui/dialogs.h"
#include "ui/toolwindow.h"

namespace testing {

namespace {

// A top-level window of its own, so it has a task-bar button while the
// main window is hidden; only a close box.
constexpr Qt::WindowFlags kTestWindowFlags =
    Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint;

QLabel* textLabel(const char* name, const QColor& colour, QWidget* parent) {
    auto* label = new QLabel(parent);
    label->setObjectName(QString::fromLatin1(name));
    label->setWordWrap(true);
    // Statements are data; none is read as markup.
    label->setTextFormat(Qt::PlainText);
    label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    QFont font = label->font();
    font.setPixelSize(19);
    font.setBold(true);
    label->setFont(font);
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, colour);
    label->setPalette(palette);
    return label;
}

QLabel* answerLabel(const char* name, const QString& text, QWidget* parent) {
    auto* label = new QLabel(text, parent);
    label->setObjectName(QString::fromLatin1(name));
    ui::MakeBold(*label);
    return label;
}

QPushButton* answerButton(const char* name, int answer, QWidget* parent) {
    auto* button = new QPushButton(QStringLiteral("&%1").arg(answer + 1), parent);
    button->setObjectName(QString::fromLatin1(name));
    button->setProperty("tag", answer);
    button->setFixedSize(49, 41);
    ui::MakeBold(*button);
    return button;
}

QString reinsertedText(const QString& fio) {
    return QStringLiteral(
               "Пока шло тестирование, запись испытуемого «%1» была удалена из базы данных "
               "(вероятно, в другой копии программы). Ответы не потеряны: испытуемый добавлен "
               "заново вместе с ответами и датой тестирования.")
        .arg(fio);
}

}  // namespace

TTest_Form::TTest_Form(core::TNorvex_DataModule& dm) : QDialog(nullptr, kTestWindowFlags), dm_(dm) {
    setObjectName(QStringLiteral("Test_Form"));
    setWindowTitle(QStringLiteral("Тестирование"));

    PartQuestions_Label = textLabel("PartQuestions_Label", Qt::black, this);
    Statement_Label = textLabel("Statement_Label", QColor(0, 0, 128), this);
    auto* line = new QFrame(this);
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Sunken);

    Label2 = answerLabel("Label2", QStringLiteral("Вовсе нет"), this);
    Label3 = answerLabel("Label3", QStringLiteral("Пожалуй так"), this);
    Label4 = answerLabel("Label4", QStringLiteral("Верно"), this);
    Label5 = answerLabel("Label5", QStringLiteral("Совершенно верно"), this);
    Answ1_But = answerButton("Answ1_But", 0, this);
    Answ2_But = answerButton("Answ2_But", 1, this);
    Answ3_But = answerButton("Answ3_But", 2, this);
    Answ4_But = answerButton("Answ4_But", 3, this);
    Back_But = new QPushButton(QStringLiteral("Назад <Esc>"), this);
    Back_But->setObjectName(QStringLiteral("Back_But"));
    Back_But->setToolTip(QStringLiteral("Вернуться к предыдущему утверждению"));
    Back_But->setMinimumHeight(41);
    ui::MakeBold(*Back_But);
    Back_But->setEnabled(false);

    // The answers in one row, left to right in the order of their values,
    // each under its label; stepping back apart at the right.
    auto* answers = new QGridLayout;
    const std::array<QLabel*, 4> labels = {Label2, Label3, Label4, Label5};
    const std::array<QPushButton*, 4> buttons = answerButtons();
    for (int i = 0; i < 4; ++i) {
        answers->addWidget(labels[i], 0, i, Qt::AlignHCenter | Qt::AlignBottom);
        answers->addWidget(buttons[i], 1, i, Qt::AlignHCenter);
        answers->setColumnStretch(i, 1);
    }
    answers->setColumnMinimumWidth(4, 16);
    answers->addWidget(Back_But, 1, 5);

    // A row of its own, of a fixed height, so the rest keeps its room.
    auto* progress = new QWidget(this);
    progress->setObjectName(QStringLiteral("Progress_Panel"));
    progress->setFixedHeight(kProgressRowHeight);
    Progress_Label = new QLabel(progress);
    Progress_Label->setObjectName(QStringLiteral("Progress_Label"));
    Progress_Bar = new QProgressBar(progress);
    Progress_Bar->setObjectName(QStringLiteral("Progress_Bar"));
    Progress_Bar->setAccessibleName(QStringLiteral("Ход тестирования"));
    Progress_Bar->setTextVisible(false);
    Progress_Bar->setFixedHeight(8);
    auto* progressRow = new QHBoxLayout(progress);
    progressRow->setContentsMargins(0, 0, 0, 0);
    progressRow->addWidget(Progress_Label);
    progressRow->addSpacing(8);
    progressRow->addWidget(Progress_Bar, 1, Qt::AlignVCenter);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(PartQuestions_Label);
    layout->addSpacing(4);
    layout->addWidget(Statement_Label, 1);
    layout->addWidget(line);
    layout->addLayout(answers);
    layout->addWidget(progress);
    setFixedSize(686, 264 + layout->spacing() + kProgressRowHeight);

    for (QPushButton* button : buttons)
        connect(button, &QPushButton::clicked, this, [this, button] {
            ui::guarded(this, [this, button] { Answ1_ButClick(button->property("tag").toInt()); });
        });
    connect(Back_But, &QPushButton::clicked, this,
            [this] { ui::guarded(this, [this] { Back_ButClick(); }); });

    // Keyboard preview: the window sees the keys before the focused control.
    for (QWidget* child : findChildren<QWidget*>()) child->installEventFilter(this);
}

std::array<QPushButton*, 4> TTest_Form::answerButtons() const {
    return {Answ1_But, Answ2_But, Answ3_But, Answ4_But};
}

void TTest_Form::Start(const TestSubject& subject) {
    store::Table& questions = dm_.Questions_Table;
    rows_ = ReadQuestionnaire(questions);
    CheckQuestionnaire(rows_, dm_.Norvex_Session.tableLocation(QStringLiteral("QUESTIONS.DAT")));
    subject_ = subject;
    UserId = subject.id;
    Finished = false;
    QuestionCount = int(rows_.size());
    Answers = QList<int>(QuestionCount, 0);
    StatementIndex = 0;
    questions.first();
    // Room for the longest count, so the bar stands still as the numbers grow.
    Progress_Label->setMinimumWidth(Progress_Label->fontMetrics().horizontalAdvance(
        ProgressAt(QuestionCount - 1, QuestionCount).text));
    showStatement();
    for (QPushButton* button : answerButtons()) button->setEnabled(true);
    Back_But->setEnabled(false);
}

void TTest_Form::showStatement() {
    const QuestionRow& row = rows_[StatementIndex];
    PartQuestions_Label->setText(PartCaptions(row.NumPart));
    Statement_Label->setText(row.Question);
    showProgress();
}

void TTest_Form::showProgress() {
    const TestProgress progress = ProgressAt(StatementIndex, QuestionCount);
    Progress_Label->setText(progress.text);
    Progress_Bar->setRange(0, progress.maximum);
    Progress_Bar->setValue(progress.value);
}

void TTest_Form::Answ1_ButClick(int answer) {
    // After a failed store the window only waits to be closed again.
    if (Finished || StatementIndex >= QuestionCount) return;
    Answers[StatementIndex] = answer;
    ++StatementIndex;
    if (StatementIndex == QuestionCount) {
        showProgress();
        ui::messageBox(this, QStringLiteral("Информация"), QStringLiteral("Тестирование закончено"),
                       ui::MsgIcon::Information, {ui::Ok});
        Finished = true;
        for (QPushButton* button : answerButtons()) button->setEnabled(false);
        Back_But->setEnabled(false);
        close();
        return;
    }
    const int part = rows_[StatementIndex - 1].NumPart;
    dm_.Questions_Table.setRecNo(StatementIndex);
    if (rows_[StatementIndex].NumPart != part)
        ui::messageBox(this, kNewPartCaption, kSecondPartText, ui::MsgIcon::Information, {ui::Ok});
    showStatement();
    Back_But->setEnabled(true);
}

void TTest_Form::Back_ButClick() {
    if (Finished || StatementIndex == 0) return;
    --StatementIndex;
    dm_.Questions_Table.setRecNo(StatementIndex);
    showStatement();
    Back_But->setEnabled(StatementIndex > 0);
}

bool TTest_Form::FormKeyPress(const QKeyEvent& event) {
    if (event.modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier))
        return false;
    const QString text = event.text();
    const bool escape = event.key() == Qt::Key_Escape;
    const bool digit = text.size() == 1 && text[0] >= u'1' && text[0] <= u'4';
    if (!escape && !digit) return false;
    // A key held down answers once, not statement after statement.
    if (event.isAutoRepeat()) return true;
    if (escape)
        Back_But->click();
    else
        answerButtons()[text[0].unicode() - u'1']->click();
    return true;
}

bool TTest_Form::FormClose() {
    if (!Finished) return false;
    try {
        const StoreOutcome outcome = StoreTestResult(
            dm_.Temp_Query, subject_, Answers, QuestionCount, platform::currentDateTime().date());
        UserId = outcome.subjectId;
        if (outcome.reinserted)
            ui::messageBox(this, QStringLiteral("Информация"), reinsertedText(subject_.fio),
                           ui::MsgIcon::Information, {ui::Ok});
        return true;
    } catch (const std::exception& e) {
        ui::showError(this, platform::errorText(e) +
                                QStringLiteral("\n\nОтветы не потеряны: окно тестирования остаётся "
                                               "открытым. Закройте его ещё раз, чтобы повторить "
                                               "сохранение."));
        return false;
    }
}

void TTest_Form::reject() {
    close();
}

bool TTest_Form::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::KeyPress && FormKeyPress(static_cast<QKeyEvent&>(*event)))
        return true;
    return QDialog::eventFilter(watched, event);
}

void TTest_Form::keyPressEvent(QKeyEvent* event) {
    if (!FormKeyPress(*event)) QDialog::keyPressEvent(event);
}

void TTest_Form::closeEvent(QCloseEvent* event) {
    if (!FormClose()) {
        event->ignore();
        return;
    }
    setResult(QDialog::Accepted);
    event->accept();
}

void TTest_Form::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    ui::CentreOnScreen(*this);
}

int RunTest(core::TNorvex_DataModule& dm, int subjectId) {
    const std::optional<TestSubject> subject = ReadTestSubject(dm.Norvex_Session, subjectId);
    if (!subject)
        throw platform::Error(
            QStringLiteral("Запись испытуемого не найдена: её удалили в другой копии программы. "
                           "Тестирование не начато."));
    const auto closeQuestions = qScopeGuard([&dm] { dm.Questions_Table.close(); });
    TTest_Form form(dm);
    form.Start(*subject);
    ui::messageBox(nullptr, kNewPartCaption, kFirstPartText, ui::MsgIcon::Information, {ui::Ok});
    form.exec();
    return form.UserId;
}

int RunTest(int subjectId) {
    return RunTest(core::ProgramDataModule(), subjectId);
}

}  // namespace testing
