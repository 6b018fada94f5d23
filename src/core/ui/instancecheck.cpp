#include "core/ui/instancecheck.h"

#include <QObject>

#include "ui/activation.h"
#include "ui/dialogs.h"

namespace core {

SingleInstanceGuard::Outcome CheckSingleInstance(SingleInstanceGuard& guard) {
    const SingleInstanceGuard::Outcome outcome = guard.acquire();
    switch (outcome) {
        case SingleInstanceGuard::Outcome::First:
            QObject::connect(&guard, &SingleInstanceGuard::wakeUpRequested, &guard,
                             &ui::BringApplicationToFront);
            break;
        case SingleInstanceGuard::Outcome::AlreadyRunning:
            break;
        case SingleInstanceGuard::Outcome::Failed:
            qWarning("single-instance guard: %s", qPrintable(guard.errorString()));
            ui::messageBox(nullptr, QStringLiteral("Зарвелин"),
                           QStringLiteral("Ошибка создания Mutex."), ui::MsgIcon::None, {ui::Ok});
            break;
    }
    return outcome;
}

}  // namespace core
