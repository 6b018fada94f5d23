// A copy of the program reduced to its guard: reports on stdout whether it
// went on, and each wake-up with the state of its minimised window.
#include <QApplication>
#include <QTextStream>
#include <QWidget>

#include "core/ui/instancecheck.h"
#include "support/sanitizeroptions.h"

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    core::SingleInstanceGuard guard;
    const core::SingleInstanceGuard::Outcome outcome = core::CheckSingleInstance(guard);
    if (outcome == core::SingleInstanceGuard::Outcome::AlreadyRunning) return 0;
    if (outcome == core::SingleInstanceGuard::Outcome::Failed) return 1;
    QWidget window;
    window.setWindowTitle(QStringLiteral("helper"));
    window.showMinimized();
    QTextStream out(stdout);
    out << "first" << Qt::endl;
    QObject::connect(&guard, &core::SingleInstanceGuard::wakeUpRequested, &window,
                     [&] { out << "woken minimized=" << int(window.isMinimized()) << Qt::endl; });
    return app.exec();
}
