#pragma once

#include <QElapsedTimer>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QTimer>
#include <QWidget>
#include <functional>

namespace testsupport {

// The one way tests drive modal windows. Steps are scheduled before the
// code under test opens its windows; each runs on the first matching modal
// window that is shown, in order. A step that fails a check, a window that
// never comes, or a window left open with nothing to do ends in a recorded
// failure after the deadline, and every modal window is closed, so a test
// fails in seconds instead of hanging.
class ModalDriver : public QObject {
public:
    explicit ModalDriver(int deadlineMs = 5000);
    // Fails the test when steps are left that never ran.
    ~ModalDriver() override;

    // A step for the next modal window of class T.
    template <class T>
    ModalDriver& on(std::function<void(T&)> step) {
        add(
            QString::fromLatin1(T::staticMetaObject.className()),
            [](QWidget& w) { return qobject_cast<T*>(&w) != nullptr; },
            [step](QWidget& w) { step(*qobject_cast<T*>(&w)); });
        return *this;
    }
    // A step for the next modal window with this object name.
    ModalDriver& on(const QString& objectName, std::function<void(QWidget&)> step);

    int stepsRun() const { return done_; }
    bool finished() const { return steps_.isEmpty(); }

    // Closes every open modal window, whatever it would rather do.
    static void closeAllModals();

private:
    struct Step {
        QString what;
        std::function<bool(QWidget&)> matches;
        std::function<void(QWidget&)> run;
    };
    void add(const QString& what, std::function<bool(QWidget&)> matches,
             std::function<void(QWidget&)> run);
    void tick();
    void fail(const QString& message);
    // A fresh timer, so the windows a step opens are driven while the step
    // still runs (a timer is not fired again inside its own slot).
    void rearm();

    QList<Step> steps_;
    QTimer* timer_ = nullptr;
    QElapsedTimer sinceProgress_;
    int deadlineMs_;
    int done_ = 0;
    bool failed_ = false;
    QPointer<QWidget> lastWindow_;
};

}  // namespace testsupport
