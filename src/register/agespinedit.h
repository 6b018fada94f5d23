#pragma once

#include <QAbstractSpinBox>

namespace shell {

// A number box for an age: its text may be empty and may hold an age out of
// range, so that the dialog can say what is wrong with it; the arrows step
// within the range.
class AgeSpinEdit : public QAbstractSpinBox {
    Q_OBJECT

public:
    explicit AgeSpinEdit(QWidget* parent = nullptr);

    int minimum() const { return minimum_; }
    int maximum() const { return maximum_; }
    void setRange(int minimum, int maximum);

    QString text() const;
    void setText(const QString& text);

    QSize sizeHint() const override;

signals:
    void textChanged(const QString& text);

protected:
    QValidator::State validate(QString& input, int& pos) const override;
    void stepBy(int steps) override;
    StepEnabled stepEnabled() const override;

private:
    int minimum_ = 0;
    int maximum_ = 120;
};

}  // namespace shell
