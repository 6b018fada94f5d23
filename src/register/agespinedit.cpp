#include "register/agespinedit.h"

#include <QLineEdit>
#include <algorithm>

namespace shell {

namespace {
constexpr int kMaxDigits = 3;
}

AgeSpinEdit::AgeSpinEdit(QWidget* parent) : QAbstractSpinBox(parent) {
    lineEdit()->setMaxLength(kMaxDigits);
    setAccelerated(false);
    connect(lineEdit(), &QLineEdit::textChanged, this, &AgeSpinEdit::textChanged);
}

void AgeSpinEdit::setRange(int minimum, int maximum) {
    minimum_ = minimum;
    maximum_ = maximum;
}

QString AgeSpinEdit::text() const {
    return lineEdit()->text();
}

void AgeSpinEdit::setText(const QString& text) {
    lineEdit()->setText(text);
}

QSize AgeSpinEdit::sizeHint() const {
    QSize hint = QAbstractSpinBox::sizeHint();
    hint.setWidth(
        std::max(hint.width(), fontMetrics().horizontalAdvance(QStringLiteral("0000")) + 40));
    return hint;
}

QValidator::State AgeSpinEdit::validate(QString& input, int&) const {
    if (input.size() > kMaxDigits) return QValidator::Invalid;
    for (const QChar c : input)
        if (!c.isDigit() || c.unicode() > 127) return QValidator::Invalid;
    return QValidator::Acceptable;
}

void AgeSpinEdit::stepBy(int steps) {
    bool ok = false;
    const int current = text().toInt(&ok);
    const int base = ok ? current : minimum_;
    setText(QString::number(std::clamp(base + steps, minimum_, maximum_)));
    lineEdit()->selectAll();
}

QAbstractSpinBox::StepEnabled AgeSpinEdit::stepEnabled() const {
    bool ok = false;
    const int current = text().toInt(&ok);
    if (!ok) return StepUpEnabled | StepDownEnabled;
    StepEnabled enabled = StepNone;
    if (current < maximum_) enabled |= StepUpEnabled;
    if (current > minimum_) enabled |= StepDownEnabled;
    return enabled;
}

}  // namespace shell
