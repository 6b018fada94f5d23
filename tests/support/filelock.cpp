#include "support/filelock.h"

#include <sqlite3.h>

#include <QFile>
#include <chrono>
#include <stdexcept>

namespace testsupport {

namespace {

sqlite3* openFile(const QString& tableFile) {
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(QFile::encodeName(tableFile).constData(), &db, SQLITE_OPEN_READWRITE,
                        nullptr) != SQLITE_OK) {
        sqlite3_close(db);
        throw std::runtime_error("cannot open the table file to lock it");
    }
    return db;
}

}  // namespace

FileLock::FileLock(const QString& tableFile) : db_(openFile(tableFile)) {}

FileLock::~FileLock() {
    release();
    sqlite3_close(db_);
}

void FileLock::take() {
    if (held_) return;
    if (sqlite3_exec(db_, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr) != SQLITE_OK)
        throw std::runtime_error("cannot take the lock");
    held_ = true;
}

void FileLock::release() {
    if (!held_) return;
    sqlite3_exec(db_, "COMMIT", nullptr, nullptr, nullptr);
    held_ = false;
}

TimedFileLock::TimedFileLock(const QString& tableFile, int holdMs) {
    const QByteArray path = QFile::encodeName(tableFile);
    thread_ = std::thread([this, path, holdMs] {
        sqlite3* db = nullptr;
        sqlite3_open_v2(path.constData(), &db, SQLITE_OPEN_READWRITE, nullptr);
        sqlite3_exec(db, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr);
        held_ = true;
        std::this_thread::sleep_for(std::chrono::milliseconds(holdMs));
        sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
        sqlite3_close(db);
    });
}

TimedFileLock::~TimedFileLock() {
    if (thread_.joinable()) thread_.join();
}

void TimedFileLock::waitUntilHeld() const {
    while (!held_) std::this_thread::yield();
}

}  // namespace testsupport
