#include "support/modaldriver.h"

#include <QApplication>
#include <QDialog>
#include <QTest>

namespace testsupport {

ModalDriver::ModalDriver(int deadlineMs) : deadlineMs_(deadlineMs) {
    sinceProgress_.start();
    rearm();
}

void ModalDriver::rearm() {
    if (timer_) {
        timer_->stop();
        timer_->deleteLater();
    }
    timer_ = new QTimer(this);
    timer_->setInterval(10);
    connect(timer_, &QTimer::timeout, this, &ModalDriver::tick);
    timer_->start();
}

ModalDriver::~ModalDriver() {
    timer_->stop();
    if (!steps_.isEmpty() && !failed_ && !QTest::currentTestFailed())
        QTest::qFail(
            qPrintable(QStringLiteral("the modal window %1 never appeared (%2 of %3 steps ran)")
                           .arg(steps_.first().what)
                           .arg(done_)
                           .arg(done_ + steps_.size())),
            __FILE__, __LINE__);
}

ModalDriver& ModalDriver::on(const QString& objectName, std::function<void(QWidget&)> step) {
    add(
        objectName, [objectName](QWidget& w) { return w.objectName() == objectName; },
        std::move(step));
    return *this;
}

void ModalDriver::add(const QString& what, std::function<bool(QWidget&)> matches,
                      std::function<void(QWidget&)> run) {
    steps_.append(Step{what, std::move(matches), std::move(run)});
    sinceProgress_.restart();
}

void ModalDriver::closeAllModals() {
    for (int guard = 0; guard < 20; ++guard) {
        QWidget* modal = QApplication::activeModalWidget();
        if (!modal) return;
        if (auto* dialog = qobject_cast<QDialog*>(modal))
            dialog->QDialog::done(QDialog::Rejected);  // past any refusal to close
        else
            modal->hide();
    }
}

void ModalDriver::fail(const QString& message) {
    failed_ = true;
    if (!QTest::currentTestFailed()) QTest::qFail(qPrintable(message), __FILE__, __LINE__);
    steps_.clear();
    closeAllModals();
}

void ModalDriver::tick() {
    if (failed_) {
        closeAllModals();
        return;
    }
    QWidget* modal = QApplication::activeModalWidget();
    if (modal && modal->isVisible() && !steps_.isEmpty() && steps_.first().matches(*modal)) {
        const Step step = steps_.takeFirst();
        ++done_;
        lastWindow_ = modal;
        sinceProgress_.restart();
        rearm();
        step.run(*modal);
        if (QTest::currentTestFailed()) {
            failed_ = true;
            steps_.clear();
            closeAllModals();
        }
        return;
    }
    if (!modal) {
        if (steps_.isEmpty())
            sinceProgress_.restart();
        else if (sinceProgress_.elapsed() > deadlineMs_)
            fail(QStringLiteral("the modal window %1 did not appear within %2 ms")
                     .arg(steps_.first().what)
                     .arg(deadlineMs_));
        return;
    }
    // A modal window is open that no step is waiting for (or the next step
    // waits for another): after the deadline it counts as a hang.
    if (sinceProgress_.elapsed() > deadlineMs_)
        fail(QStringLiteral("the modal window \"%1\" (%2) stayed open with nothing to do")
                 .arg(modal->windowTitle(), QString::fromLatin1(modal->metaObject()->className())));
}

}  // namespace testsupport
