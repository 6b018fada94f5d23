#include "register/userform.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>

#include "core/datamodule.h"
#include "register/agespinedit.h"
#include "register/groupform.h"
#include "register/subjectrules.h"
#include "register/subjectstatements.h"
#include "store/collation.h"
#include "ui/dialogs.h"
#include "ui/textlimit.h"
#include "ui/toolwindow.h"

namespace shell {

namespace {

QPushButton* boldButton(const QString& caption, const char* name, QWidget* parent) {
    auto* button = new QPushButton(caption, parent);
    button->setObjectName(QString::fromLatin1(name));
    QFont bold = button->font();
    bold.setBold(true);
    button->setFont(bold);
    return button;
}

}  // namespace

TUser_Form::TUser_Form(core::TNorvex_DataModule& dm, QWidget* parent)
    : QDialog(parent, ui::kToolWindowFlags), dm_(dm) {
    setObjectName(QStringLiteral("User_Form"));

    auto* subjectBox = new QGroupBox(QStringLiteral("Данные тестируемого"), this);
    Fio_Edit = new QLineEdit(subjectBox);
    Fio_Edit->setObjectName(QStringLiteral("Fio_Edit"));
    ui::LimitCharacters(*Fio_Edit, kSubjectNameLength);
    Fio_Edit->setMinimumWidth(320);
    auto* fioLabel = new QLabel(QStringLiteral("Фамилия, имя, отчество"), subjectBox);
    fioLabel->setBuddy(Fio_Edit);
    auto* subjectLayout = new QVBoxLayout(subjectBox);
    subjectLayout->addWidget(fioLabel);
    subjectLayout->addWidget(Fio_Edit);

    auto* moreBox = new QGroupBox(QStringLiteral("Дополнительная информация"), this);
    Sex_ComboBox = new QComboBox(moreBox);
    Sex_ComboBox->setObjectName(QStringLiteral("Sex_ComboBox"));
    Sex_ComboBox->addItems({kFemale, kMale});
    Sex_ComboBox->setCurrentIndex(-1);
    Age_SpinEdit = new AgeSpinEdit(moreBox);
    Age_SpinEdit->setObjectName(QStringLiteral("Age_SpinEdit"));
    Age_SpinEdit->setRange(0, 120);
    Group_ComboBox = new QComboBox(moreBox);
    Group_ComboBox->setObjectName(QStringLiteral("Group_ComboBox"));
    Group_ComboBox->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    Group_ComboBox->setMinimumContentsLength(16);
    Group_But = new QToolButton(moreBox);
    Group_But->setObjectName(QStringLiteral("Group_But"));
    Group_But->setText(QStringLiteral("..."));
    Group_But->setToolTip(
        QStringLiteral("Добавление, редактирование и удаление групп тестрируемых."));

    auto* sexLabel = new QLabel(QStringLiteral("Пол"), moreBox);
    sexLabel->setBuddy(Sex_ComboBox);
    auto* ageLabel = new QLabel(QStringLiteral("Возраст"), moreBox);
    ageLabel->setBuddy(Age_SpinEdit);
    auto* groupLabel = new QLabel(QStringLiteral("Группа"), moreBox);
    groupLabel->setBuddy(Group_ComboBox);
    auto* groupRow = new QHBoxLayout;
    groupRow->addWidget(Group_ComboBox, 1);
    groupRow->addWidget(Group_But);
    auto* moreLayout = new QGridLayout(moreBox);
    moreLayout->addWidget(sexLabel, 0, 0);
    moreLayout->addWidget(Sex_ComboBox, 0, 1);
    moreLayout->addWidget(ageLabel, 0, 2);
    moreLayout->addWidget(Age_SpinEdit, 0, 3);
    moreLayout->addWidget(groupLabel, 1, 0);
    moreLayout->addLayout(groupRow, 1, 1, 1, 3);
    moreLayout->setColumnStretch(1, 1);

    Ok_Button = boldButton(QStringLiteral("&OK"), "Ok_Button", this);
    Ok_Button->setEnabled(false);
    Cancel_Button = boldButton(QStringLiteral("&Отмена"), "Cancel_Button", this);
    ui::LayOutDialog(*this, {subjectBox, moreBox}, *Ok_Button, *Cancel_Button)
        ->setSizeConstraint(QLayout::SetFixedSize);

    setTabOrder(Fio_Edit, Sex_ComboBox);
    setTabOrder(Sex_ComboBox, Age_SpinEdit);
    setTabOrder(Age_SpinEdit, Group_ComboBox);
    setTabOrder(Group_ComboBox, Group_But);
    setTabOrder(Group_But, Ok_Button);
    setTabOrder(Ok_Button, Cancel_Button);

    connect(Fio_Edit, &QLineEdit::textChanged, this, &TUser_Form::Fio_EditChange);
    // Only a choice of the user counts as a change of sex or group.
    connect(Sex_ComboBox, &QComboBox::activated, this, &TUser_Form::Sex_ComboBoxChange);
    connect(Group_ComboBox, &QComboBox::activated, this, &TUser_Form::Sex_ComboBoxChange);
    connect(Age_SpinEdit, &AgeSpinEdit::textChanged, this, &TUser_Form::Sex_ComboBoxChange);
    connect(Group_But, &QToolButton::clicked, this,
            [this] { ui::guarded(this, [this] { Group_ButClick(); }); });
    connect(Ok_Button, &QPushButton::clicked, this,
            [this] { ui::guarded(this, [this] { Ok_ButtonClick(); }); });
    connect(Cancel_Button, &QPushButton::clicked, this, &TUser_Form::Cancel_ButtonClick);
}

void TUser_Form::LoadGroups() {
    store::Table& groups = dm_.Group_Table;
    Group_ComboBox->clear();
    QStringList names;
    groups.open();
    try {
        for (groups.first(); !groups.eof(); groups.next())
            names.append(groups.asString(QStringLiteral("NAME")));
    } catch (...) {
        groups.close();
        throw;
    }
    groups.close();
    // The list keeps its items sorted, as the operator reads them.
    std::stable_sort(names.begin(), names.end(), [](const QString& a, const QString& b) {
        return store::russianCompare(a, b, Qt::CaseInsensitive) < 0;
    });
    Group_ComboBox->addItems(names);
    Group_ComboBox->setCurrentIndex(-1);
}

void TUser_Form::Prepare(const QString& mode) {
    Mode = mode;
    if (mode == QLatin1String("Edit")) {
        setWindowTitle(QStringLiteral("Изменение данных об испытуемом"));
        const store::Query& list = dm_.User_Query;
        Fio_Edit->setText(list.asString(QStringLiteral("FIO")));
        Age_SpinEdit->setText(QString::number(list.asInteger(QStringLiteral("AGE"))));
        const QString sex = list.asString(QStringLiteral("SEX"));
        Sex_ComboBox->setCurrentIndex(sex == QStringLiteral("Ж")   ? Sex_ComboBox->findText(kFemale)
                                      : sex == QStringLiteral("М") ? Sex_ComboBox->findText(kMale)
                                                                   : -1);
        Group_ComboBox->setCurrentIndex(Group_ComboBox->findText(
            list.asString(QStringLiteral("GROUP")), Qt::MatchExactly | Qt::MatchCaseSensitive));
        // Filling the fields is no change of the operator's.
        Ok_Button->setEnabled(false);
    } else {
        setWindowTitle(QStringLiteral("Добавить нового испытуемого"));
        Group_But->setEnabled(false);
    }
}

void TUser_Form::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    ui::CentreOnScreen(*this);
    Fio_Edit->setFocus();
}

void TUser_Form::Fio_EditChange() {
    Ok_Button->setEnabled(!Fio_Edit->text().isEmpty());
}

void TUser_Form::Sex_ComboBoxChange() {
    Ok_Button->setEnabled(true);
}

void TUser_Form::Group_ButClick() {
    ShowGroupForm(dm_, this);
    LoadGroups();
}

void TUser_Form::Ok_ButtonClick() {
    const QString sexText =
        Sex_ComboBox->currentIndex() >= 0 ? Sex_ComboBox->currentText() : QString();
    const auto problem = CheckSubject(Fio_Edit->text(), sexText, Age_SpinEdit->text());
    // An empty age counts as 0, and the box shows it once the checks before
    // the age have passed.
    if (Age_SpinEdit->text().isEmpty() && (!problem || problem->field == SubjectField::Age))
        Age_SpinEdit->setText(QStringLiteral("0"));
    if (problem) {
        ui::messageBox(this, problem->title, problem->message,
                       problem->isError ? ui::MsgIcon::Error : ui::MsgIcon::Warning, {ui::Ok});
        QWidget* field = problem->field == SubjectField::Name ? static_cast<QWidget*>(Fio_Edit)
                         : problem->field == SubjectField::Sex
                             ? static_cast<QWidget*>(Sex_ComboBox)
                             : static_cast<QWidget*>(Age_SpinEdit);
        field->setFocus();
        return;
    }
    try {
        writeSubject();
    } catch (const store::RowGoneError& e) {
        // The subject is gone: the list is read again without it and the
        // dialog closes, as there is nobody left to edit.
        ui::showException(this, e);
        dm_.ReopenSubjectList();
        dm_.User_Query.unsetCurrent();
        reject();
        return;
    }
    accept();
}

void TUser_Form::writeSubject() {
    core::TNorvex_DataModule& dm = dm_;
    const QString name = Fio_Edit->text();
    const int age = Age_SpinEdit->text().toInt();
    const QString sex = SexLetter(Sex_ComboBox->currentText());
    const QString group =
        Group_ComboBox->currentIndex() >= 0 ? Group_ComboBox->currentText() : QString();
    if (Mode == QLatin1String("Add")) {
        const int dbId = dm.OpenDBId();
        dm.Temp_Query.setSql({InsertSubjectSql(dbId, name, age, sex, group)});
        dm.Temp_Query.execSql();
        // The id the insert gave out, read before anything else can insert.
        const int newId = int(dm.Norvex_Session.lastInsertId());
        dm.User_Query.close();
        SubjectId = newId;
    } else {
        const int userId = dm.User_Query.asInteger(QStringLiteral("ID_USER"));
        dm.Temp_Query.setSql({UpdateSubjectSql(userId, name, age, sex, group)});
        dm.Temp_Query.execSqlForOneRow();
        SubjectId = userId;
        dm.User_Query.close();
    }
}

void TUser_Form::Cancel_ButtonClick() {
    reject();
}

UserFormResult ShowUserForm(core::TNorvex_DataModule& dm, const QString& mode, QWidget* owner) {
    const store::Query& list = dm.User_Query;
    // An edit needs a subject; an empty dialog would change nobody.
    if (mode == QLatin1String("Edit") && (!list.active() || list.recNo() < 0)) return {};
    TUser_Form form(dm, owner);
    form.LoadGroups();
    form.Prepare(mode);
    if (form.exec() != QDialog::Accepted) return {};
    return {ui::Ok, form.SubjectId};
}

UserFormResult ShowUserForm(const QString& mode) {
    return ShowUserForm(core::ProgramDataModule(), mode);
}

}  // namespace shell
