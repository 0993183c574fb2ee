/*
 * Puts something unusable where the store's database belongs and checks that opening still gives a
 * working store. The parameterised test runs one sequence over several kinds of bad file: make it,
 * open the store, find the old content under a ".corrupt-" name, write a value and read it back
 * after a second open. The plain tests cover a name already taken, a folder that cannot be used,
 * an empty path and an empty file. The names of set-aside files contain the time, so both fixtures
 * fix the virtual clock before a store is opened and reset it afterwards.
 */
#include "platform/store.h"
#include "platform/system.h"

#include "store/TempFolder.h"
#include "support/LogCapture.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>

using engine::KeyValueStore;
using engine::LogLevel;
using engine::System;

namespace {

// The virtual clock's time in seconds; a set-aside file is therefore expected at the database path
// plus ".corrupt-1700000000".
constexpr int64_t kNow = 1700000000;

std::string readBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void writeBytes(const std::string& path, const std::string& bytes) {
    // The temporary stream is closed at the end of the statement, so the bytes are in the file
    // before the caller opens a store on it.
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

void runSql(const std::string& path, const char* sql) {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(db, sql, nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(db);
    sqlite3_close(db);
}

// Fixed seed and unsigned wrap-around give the same bytes on every run. The top byte is taken
// because the low bits of such a generator repeat after short periods. The first byte is 0xD3, so
// the result cannot pass for an SQLite header, which starts with "S".
std::string garbage(size_t size) {
    std::string bytes;
    uint32_t state = 12345;
    for (size_t i = 0; i < size; ++i) {
        state = state * 1103515245u + 12345u;
        bytes.push_back(static_cast<char>(state >> 24));
    }
    return bytes;
}

// A real store file whose second page (a table page) is overwritten: the header is intact,
// so only reading the table finds the damage.
void writeDamagedStore(const std::string& path) {
    {
        // The store is closed before the damage is done, so that its pages are in the main file
        // and no open connection writes over the garbage.
        KeyValueStore store(path);
        // 400 values of 40 characters are 16000 bytes, more than a 4096-byte page holds, so the
        // table spreads beyond the first page.
        for (int i = 0; i < 400; ++i) store.setStringForKey("key" + std::to_string(i), std::string(40, 'v'));
        store.flush();
    }
    std::fstream file(path, std::ios::binary | std::ios::in | std::ios::out);
    // Page 2 starts at byte 4096 with pages of that size. The 600 bytes cover its header, while
    // page 1 with the file header and the schema stays whole.
    file.seekp(4096);
    const std::string damage = garbage(600);
    file.write(damage.data(), static_cast<std::streamsize>(damage.size()));
}

struct BadFile {
    const char* name;
    std::function<void(const std::string& path)> make;
    bool keepsBytes;  // the set-aside file is byte for byte what was at the path
};

// GoogleTest finds this by name when it prints a parameter; the case name is readable where a dump
// of the struct's bytes would not be.
void PrintTo(const BadFile& file, std::ostream* out) { *out << file.name; }

class StoreRecoveryTest : public ::testing::TestWithParam<BadFile> {
protected:
    void SetUp() override { System::useVirtualClock(static_cast<double>(kNow)); }
    void TearDown() override { System::reset(); }
    std::string databasePath() const { return folder.file("UserDefault.sqlite"); }

    TempFolder folder;
};

TEST_P(StoreRecoveryTest, IsSetAsideWithOneLineAndAFreshStoreWorks) {
    const std::string path = databasePath();
    GetParam().make(path);
    // Read before the store opens, because opening moves the file away. A directory has no bytes
    // to compare, so that case checks just that the aside name exists.
    const std::string badBytes = GetParam().keepsBytes ? readBytes(path) : std::string();
    const std::string aside = path + ".corrupt-" + std::to_string(kNow);
    {
        LogCapture log;
        KeyValueStore store(path);
        EXPECT_EQ(log.count(), 1u) << log.text();
        EXPECT_EQ(log.count(LogLevel::Warning), 1u) << log.text();
        // The first line break must be the last character, which rules out a message spread over
        // several lines.
        EXPECT_EQ(log.text().find('\n'), log.text().size() - 1) << "one line: " << log.text();
        EXPECT_FALSE(store.isMemoryOnly());
        // Nothing is salvaged, not even from the damaged store whose other pages are still whole.
        EXPECT_EQ(store.size(), 0u);
        store.setIntegerForKey("point", 30);
        store.flush();
        EXPECT_EQ(store.pendingCount(), 0u);
    }
    ASSERT_TRUE(std::filesystem::exists(aside));
    if (GetParam().keepsBytes) {
        EXPECT_EQ(readBytes(aside), badBytes);
    }

    // The first store is closed by now. A silent second open shows that the replacement is a
    // proper database and is not set aside in its turn.
    LogCapture log;
    KeyValueStore reopened(path);
    EXPECT_EQ(log.count(), 0u) << log.text();
    EXPECT_EQ(reopened.getIntegerForKey("point"), 30);
    EXPECT_EQ(reopened.size(), 1u);
}

// The two schema cases are valid SQLite files, so they must be refused for their tables and not
// for their format. Names use underscores because GoogleTest accepts just letters, digits and
// underscores in them.
INSTANTIATE_TEST_SUITE_P(
    Files, StoreRecoveryTest,
    ::testing::Values(
        BadFile{"garbage", [](const std::string& path) { writeBytes(path, garbage(8192)); }, true},
        BadFile{"text_file", [](const std::string& path) { writeBytes(path, "<map><key>point</key></map>"); }, true},
        BadFile{"another_schema",
                [](const std::string& path) { runSql(path, "CREATE TABLE scores (id INTEGER, name TEXT)"); }, true},
        BadFile{"our_table_other_columns",
                [](const std::string& path) { runSql(path, "CREATE TABLE entries (name TEXT, data BLOB)"); }, true},
        BadFile{"damaged_table_page", writeDamagedStore, true},
        BadFile{"directory_at_the_path",
                [](const std::string& path) { std::filesystem::create_directory(path); }, false}),
    [](const ::testing::TestParamInfo<BadFile>& info) { return std::string(info.param.name); });

// The same clock and folder without a parameter, so these tests run once and not once for each bad
// file.
class StoreFallbackTest : public ::testing::Test {
protected:
    void SetUp() override { System::useVirtualClock(static_cast<double>(kNow)); }
    void TearDown() override { System::reset(); }
    std::string databasePath() const { return folder.file("UserDefault.sqlite"); }

    TempFolder folder;
};

TEST_F(StoreFallbackTest, AnEarlierSetAsideFileIsNeverOverwritten) {
    const std::string path = databasePath();
    const std::string aside = path + ".corrupt-" + std::to_string(kNow);
    writeBytes(path, "first bad file");
    // The temporary store sets the first file aside and is gone at the semicolon, leaving a fresh
    // database that the next write replaces with bad bytes.
    KeyValueStore(path).flush();

    writeBytes(path, "second bad file");
    KeyValueStore store(path);
    EXPECT_FALSE(store.isMemoryOnly());
    EXPECT_EQ(readBytes(aside), "first bad file");
    // The clock has not moved, so both files want the same name and the second gets "-2" added.
    EXPECT_EQ(readBytes(aside + "-2"), "second bad file");
}

TEST_F(StoreFallbackTest, WithoutAUsableFolderItKeepsValuesInMemoryAndFlushDoesNothing) {
    // A regular file where the folder should be: no one can create the database there.
    writeBytes(folder.file("not_a_folder"), "x");
    const std::string path = folder.file("not_a_folder") + "/UserDefault.sqlite";
    LogCapture log;
    KeyValueStore store(path);
    EXPECT_EQ(log.count(), 1u) << log.text();
    EXPECT_EQ(log.count(LogLevel::Error), 1u);
    EXPECT_TRUE(store.isMemoryOnly());
    EXPECT_EQ(store.path(), path);
    store.setIntegerForKey("point", 4);
    store.setStringForKey("current_count", "12.5");
    store.flush();
    store.flush();
    EXPECT_EQ(log.count(), 1u) << "a memory-only flush is silent";
    EXPECT_EQ(store.getIntegerForKey("point"), 4);
    // The value was stored as the string "12.5"; reading it as an integer drops the fraction, in
    // memory as well.
    EXPECT_EQ(store.getIntegerForKey("current_count"), 12);
}

TEST_F(StoreFallbackTest, AnEmptyPathMeansMemoryOnly) {
    LogCapture log;
    KeyValueStore store("");
    EXPECT_TRUE(store.isMemoryOnly());
    EXPECT_EQ(log.count(LogLevel::Error), 1u);
    store.setBoolForKey("appc", true);
    store.flush();
    EXPECT_TRUE(store.getBoolForKey("appc"));
}

TEST_F(StoreFallbackTest, AnEmptyFileIsAFreshStoreAndNotSetAside) {
    const std::string path = databasePath();
    writeBytes(path, "");
    LogCapture log;
    KeyValueStore store(path);
    EXPECT_EQ(log.count(), 0u) << log.text();
    EXPECT_FALSE(store.isMemoryOnly());
    // SQLite takes a file of zero bytes for a new database, so there is nothing to keep aside and
    // nothing to warn about.
    EXPECT_FALSE(std::filesystem::exists(path + ".corrupt-" + std::to_string(kNow)));
}

}  // namespace
