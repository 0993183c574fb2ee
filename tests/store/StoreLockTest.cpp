// Another program holding the store's file: at open the store waits a few seconds, then keeps out
// of it entirely rather than start a session that can never be written; while it runs, a flush
// that keeps failing says so once, and once more when it works again.

#include "platform/log.h"
#include "platform/store.h"

#include "support/LogCapture.h"
#include "store/TempFolder.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>

using engine::KeyValueStore;
using engine::LogLevel;

namespace {

std::string fileBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// A store file with one flushed key, closed again.
void makeStore(const std::string& path) {
    KeyValueStore store(path);
    store.setIntegerForKey("point", 30);
    store.flush();
}

// Another program's connection to the file, holding a lock until it lets go or ends.
class OtherProgram final {
public:
    explicit OtherProgram(const std::string& path) { EXPECT_EQ(sqlite3_open(path.c_str(), &db_), SQLITE_OK); }
    ~OtherProgram() { quit(); }
    OtherProgram(const OtherProgram&) = delete;
    OtherProgram& operator=(const OtherProgram&) = delete;

    void run(const char* sql) { ASSERT_EQ(sqlite3_exec(db_, sql, nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(db_); }
    void letGo() { run("COMMIT"); }
    void quit() {
        sqlite3_close(db_);
        db_ = nullptr;
    }

private:
    sqlite3* db_ = nullptr;
};

struct LockKind {
    const char* what;
    const char* sql;
};

const LockKind kLocks[] = {
    // A tool writing: readers could still read, but no flush would ever land.
    {"a write transaction", "BEGIN IMMEDIATE; INSERT OR REPLACE INTO entries VALUES ('x', 1, 1)"},
    // A tool with the file to itself: not even a read gets through.
    {"an exclusive lock", "PRAGMA locking_mode=EXCLUSIVE; BEGIN EXCLUSIVE; SELECT count(*) FROM entries"},
};

TEST(StoreLockTest, AFileHeldThroughTheWaitIsLeftAloneAndSaysSo) {
    for (const LockKind& lock : kLocks) {
        SCOPED_TRACE(lock.what);
        TempFolder folder;
        const std::string path = folder.file("UserDefault.sqlite");
        makeStore(path);
        OtherProgram other(path);
        other.run(lock.sql);
        const std::string before = fileBytes(path);

        LogCapture log;
        const auto start = std::chrono::steady_clock::now();
        {
            KeyValueStore store(path);
            EXPECT_TRUE(store.isHeldElsewhere());
            EXPECT_TRUE(store.isMemoryOnly());
            EXPECT_EQ(store.size(), 0u) << "nothing is read either";
            store.setIntegerForKey("point", 0);
            store.flush();
        }
        EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::seconds(2)) << "it waited for the lock";
        EXPECT_EQ(log.count(), 1u) << log.text();
        EXPECT_NE(log.text().find("held locked by another program"), std::string::npos) << log.text();
        EXPECT_EQ(fileBytes(path), before) << "the file was not touched";
        for (const auto& entry : std::filesystem::directory_iterator(folder.path())) {
            EXPECT_EQ(entry.path().filename().string().find(".corrupt-"), std::string::npos) << "nothing was set aside";
        }
    }
}

TEST(StoreLockTest, ALockLetGoWithinTheWaitOpensTheStoreAsUsual) {
    TempFolder folder;
    const std::string path = folder.file("UserDefault.sqlite");
    makeStore(path);
    OtherProgram other(path);
    other.run("PRAGMA locking_mode=EXCLUSIVE; BEGIN EXCLUSIVE; SELECT count(*) FROM entries");
    std::thread letGo([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(500));
        other.quit();
    });
    LogCapture log;
    KeyValueStore store(path);
    letGo.join();
    EXPECT_FALSE(store.isHeldElsewhere());
    EXPECT_FALSE(store.isMemoryOnly());
    EXPECT_EQ(store.getIntegerForKey("point"), 30);
    EXPECT_EQ(log.count(), 0u) << log.text();
}

TEST(StoreLockTest, AFlushThatKeepsFailingSaysSoOnceAndOnceMoreWhenItWorksAgain) {
    TempFolder folder;
    const std::string path = folder.file("UserDefault.sqlite");
    KeyValueStore store(path);
    OtherProgram other(path);
    other.run("BEGIN IMMEDIATE; INSERT INTO entries VALUES ('other', 1, 1)");
    LogCapture log;
    for (int flush = 0; flush < 8; ++flush) {
        store.setIntegerForKey("tap_count", flush);
        store.flush();
    }
    EXPECT_EQ(store.pendingCount(), 1u) << "kept for the next flush";
    ASSERT_EQ(log.count(), 1u) << log.text();
    EXPECT_EQ(log.count(LogLevel::Error), 1u);

    other.letGo();
    store.setIntegerForKey("tap_count", 8);
    store.flush();
    EXPECT_EQ(store.pendingCount(), 0u);
    ASSERT_EQ(log.count(), 2u) << log.text();
    EXPECT_NE(log.text().find("work again (7 failed flushes were not logged)"), std::string::npos) << log.text();

    // A new spell of failures is told at once.
    other.run("BEGIN IMMEDIATE; INSERT OR REPLACE INTO entries VALUES ('other', 1, 2)");
    store.setIntegerForKey("tap_count", 9);
    store.flush();
    EXPECT_EQ(log.count(), 3u) << log.text();
    other.letGo();
    engine::Log::forgetAllRepeats();
}

}  // namespace
