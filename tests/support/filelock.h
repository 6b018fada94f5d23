#pragma once

#include <QString>
#include <atomic>
#include <thread>

struct sqlite3;

namespace testsupport {

// Another program holding a table file: an exclusive lock taken through a
// connection of its own, as a second copy of the program writing would.
class FileLock {
public:
    explicit FileLock(const QString& tableFile);
    ~FileLock();
    FileLock(const FileLock&) = delete;
    FileLock& operator=(const FileLock&) = delete;

    void take();
    void release();
    bool held() const { return held_; }

private:
    sqlite3* db_ = nullptr;
    bool held_ = false;
};

// The same lock held from another thread for a while, then released: a
// writer that finishes while the program waits.
class TimedFileLock {
public:
    TimedFileLock(const QString& tableFile, int holdMs);
    ~TimedFileLock();
    // Blocks until the lock is taken.
    void waitUntilHeld() const;

private:
    std::thread thread_;
    std::atomic<bool> held_{false};
};

}  // namespace testsupport
