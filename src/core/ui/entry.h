#pragma once

#include <QWidget>
#include <functional>
#include <memory>

namespace core {

// The windows that the entry sequence shows in turn. A stage left empty is
// skipped, so the sequence can be run with any part of the program.
struct EntryStages {
    std::function<int()> showBeginForm;           // 1 log-in, 2 cancel
    std::function<int(bool isAdmin)> showDBForm;  // 1 chosen, 2 cancel
    std::function<std::unique_ptr<QWidget>(bool isAdmin)> createMainForm;
    std::function<int()> runMessageLoop;  // QApplication::exec by default
};

// The program's entry after the framework is up: the application object,
// the data store, log-in, database choice, the main window and its loop,
// then the tear-down in order. Every failure on the way is shown here.
// Returns the exit status; 0 also after a cancel, a missing DB folder or a
// server that cannot be reached.
int RunEntrySequence(const EntryStages& stages);

}  // namespace core
