// The few keys flushed many times a second are kept in a small file rewritten in place and merged
// back at open: a kill still loses nothing, the database is written only when another key changes
// or now and then, and a torn, stale or foreign record never wins over the database.

#include "platform/store.h"

#include "store/TempFolder.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <cmath>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <fstream>
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <vector>

using engine::KeyValueStore;

namespace {

// Keys that open() declares as frequent. "point" is left out on purpose: changing it is how the
// tests below force a database transaction.
const std::vector<std::string> kFrequent = {"current_count", "total_count", "rate", "flag", "ハート"};

// The value the database alone holds for key, read as text by a second connection; none when absent.
std::optional<std::string> inDatabase(const std::string& path, const std::string& key) {
    // A separate read-only connection sees what has been committed to the database and knows
    // nothing of the small file, so a value kept just there comes back as the older row or as
    // none.
    sqlite3* db = nullptr;
    std::optional<std::string> found;
    if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        sqlite3_stmt* select = nullptr;
        sqlite3_prepare_v2(db, "SELECT value FROM entries WHERE key = ?1", -1, &select, nullptr);
        sqlite3_bind_text(select, 1, key.c_str(), -1, SQLITE_TRANSIENT);
        // The text belongs to the statement and dies with sqlite3_finalize, so it is copied into
        // the string first.
        if (sqlite3_step(select) == SQLITE_ROW) found = reinterpret_cast<const char*>(sqlite3_column_text(select, 0));
        sqlite3_finalize(select);
    }
    // SQLite can hand back a handle even when opening fails, so the close stands outside the
    // branch; closing null does nothing.
    sqlite3_close(db);
    return found;
}

class StoreRecentValuesTest : public ::testing::Test {
protected:
    std::string databasePath() const { return folder.file("UserDefault.sqlite"); }
    std::string recentPath() const { return databasePath() + "-recent"; }
    // With declareFrequent false the store is opened without naming its frequent keys, which shows
    // whether the merge at open depends on that declaration.
    std::unique_ptr<KeyValueStore> open(bool declareFrequent = true) {
        auto store = std::make_unique<KeyValueStore>(databasePath());
        if (declareFrequent) store->setFrequentKeys(kFrequent);
        return store;
    }
    // A player's store: one transaction, then `ticks` flushes of the count alone (1, 2, ...).
    std::unique_ptr<KeyValueStore> afterTicks(int ticks) {
        // The first flush includes "point", so it is a transaction and leaves "0" for
        // current_count in the database. Later ticks touch frequent keys alone, so a test can tell
        // the two places apart: "0" is the database, "5.500000" is tick 5 from the small file.
        auto store = open();
        store->setIntegerForKey("point", 7);
        store->setStringForKey("current_count", "0");
        store->flush();
        for (int tick = 1; tick <= ticks; ++tick) tick_(*store, tick);
        return store;
    }
    // Tick 5 writes "5.500000" and "10". Each tick changes both values, so no flush is without
    // something to write.
    static void tick_(KeyValueStore& store, int tick) {
        store.setStringForKey("current_count", std::to_string(tick) + ".500000");
        store.setStringForKey("total_count", std::to_string(tick * 2));
        store.flush();
    }
    // Damages one record in place. Slots lie 2048 bytes apart, so slot 1 is hit at byte 2088. XOR
    // with a non-zero mask changes the byte whatever it was, and the seekp is needed both to
    // return to that byte and to switch the stream from reading to writing.
    void flipByteOfSlot(int slot) {
        std::fstream file(recentPath(), std::ios::in | std::ios::out | std::ios::binary);
        file.seekg(slot * 2048 + 40);
        const char byte = static_cast<char>(file.get() ^ 0x5a);
        file.seekp(slot * 2048 + 40);
        file.put(byte);
    }

    TempFolder folder;
};

TEST_F(StoreRecentValuesTest, FlushesOfFrequentKeysLeaveTheDatabaseAloneAndAKillLosesNoneOfThem) {
    auto store = afterTicks(0);
    // A transaction would append to the write-ahead log, so an unchanged size after the loop shows
    // that no flush reached the database. The 200 rounds must stay below
    // kRecentFlushesPerTransaction for this to hold.
    const auto walBytes = std::filesystem::file_size(databasePath() + "-wal");
    // Every kind, a Japanese key and a NaN, written the way the store keeps them.
    for (int round = 1; round <= 200; ++round) {
        store->setStringForKey("current_count", std::to_string(round) + ".250000");
        store->setDoubleForKey("rate", round == 200 ? std::numeric_limits<double>::quiet_NaN() : round * 0.5);
        store->setBoolForKey("flag", round % 2 == 1);
        // The shift binds tighter than the or, so round 200 stores 1099511627776 + 200, a number
        // that would not survive being cut to 32 bits.
        store->setInteger64ForKey("ハート", int64_t{1} << 40 | round);
        store->flush();
        // A flush into the small file counts as a finished flush: nothing is left pending for the
        // database.
        ASSERT_EQ(store->pendingCount(), 0u);
    }
    EXPECT_EQ(std::filesystem::file_size(databasePath() + "-wal"), walBytes);
    EXPECT_EQ(inDatabase(databasePath(), "current_count"), "0");
    // "rate" was first set after the one transaction, so the database has no row for it at all.
    EXPECT_EQ(inDatabase(databasePath(), "rate"), std::nullopt);

    store.reset();  // as a kill: nothing more is written
    store = open(/*declareFrequent=*/false);
    EXPECT_EQ(store->getStringForKey("current_count"), "200.250000");
    EXPECT_TRUE(std::isnan(store->getDoubleForKey("rate")));
    // Round 200 is even, so false was stored. The default of true makes a lost value fail here
    // instead of passing as false.
    EXPECT_FALSE(store->getBoolForKey("flag", true));
    EXPECT_EQ(store->getInteger64ForKey("ハート"), int64_t{1} << 40 | 200);
    EXPECT_EQ(store->getIntegerForKey("point"), 7);
    EXPECT_EQ(inDatabase(databasePath(), "current_count"), "200.250000") << "merged into the database at open";
}

TEST_F(StoreRecentValuesTest, AFlushOfAnyOtherKeyIsATransactionThatTakesTheFrequentValuesAlong) {
    // Each case must end with every value in the database, by a different route. The 4000
    // characters of the third case exceed the 2048 bytes of a slot, so that flush cannot use the
    // small file although it changes a frequent key alone.
    const struct {
        const char* name;
        std::function<void(KeyValueStore&)> write;
    } cases[] = {
        {"anotherKey", [](KeyValueStore& s) { s.setIntegerForKey("point", 17); }},
        {"anotherKeyWithAFrequentOne",
         [](KeyValueStore& s) {
             s.setIntegerForKey("point", 17);
             s.setStringForKey("current_count", "99.500000");
         }},
        {"aFrequentValueTooLargeForTheSmallFile",
         [](KeyValueStore& s) { s.setStringForKey("total_count", std::string(4000, '9')); }},
        {"aCleanEnd", [](KeyValueStore& s) { s.flushToDatabase(); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The cases share the fixture's folder, so it is emptied each time. The previous round's
        // store has already gone out of scope and no longer has its files open.
        std::filesystem::remove_all(folder.path());
        std::filesystem::create_directories(folder.path());
        auto store = afterTicks(30);
        // Guards the premise: after 30 ticks the newest values are still outside the database, so
        // finding them there later proves that the write carried them along.
        ASSERT_EQ(inDatabase(databasePath(), "current_count"), "0");
        c.write(*store);
        // Expected values are taken from the live store, since each case changes different keys.
        // For "anotherKey" they are "30.500000", "60" and 17.
        const std::string current = store->getStringForKey("current_count");
        const std::string total = store->getStringForKey("total_count");
        const int point = store->getIntegerForKey("point");
        store->flush();
        store.reset();
        // Without the small file the database alone holds everything.
        std::filesystem::remove(recentPath());
        store = open();
        EXPECT_EQ(store->getStringForKey("current_count"), current);
        EXPECT_EQ(store->getStringForKey("total_count"), total);
        EXPECT_EQ(store->getIntegerForKey("point"), point);
    }
}

TEST_F(StoreRecentValuesTest, ATornRecordFallsBackToTheOneBeforeAndNeverBelowTheDatabase) {
    // Five ticks after the transaction: the slots hold ticks 5 (slot 0) and 4 (slot 1).
    const struct {
        const char* name;
        std::vector<int> tornSlots;
        // With one slot torn the other decides, and with both torn the "0" of the first
        // transaction remains. Tearing the older slot must change nothing.
        const char* expected;
    } cases[] = {
        {"none", {}, "5.500000"},
        {"newest", {0}, "4.500000"},
        {"older", {1}, "5.500000"},
        {"both", {0, 1}, "0"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::filesystem::remove_all(folder.path());
        std::filesystem::create_directories(folder.path());
        // Closes the store at once, so the bytes are flipped in a file that no store is using.
        afterTicks(5).reset();
        for (int slot : c.tornSlots) flipByteOfSlot(slot);
        auto store = open();
        EXPECT_EQ(store->getStringForKey("current_count"), c.expected);
        EXPECT_EQ(store->getIntegerForKey("point"), 7);
    }
}

TEST_F(StoreRecentValuesTest, ARecordOlderThanTheDatabaseOrBesideAFreshOneIsNotMerged) {
    auto store = afterTicks(5);
    const std::string stale = recentPath() + ".copy";
    // The copy holds tick 5 and is put back twice: first beside a newer database, then beside a
    // new one.
    std::filesystem::copy_file(recentPath(), stale);
    store->setIntegerForKey("point", 8);
    tick_(*store, 6);  // a transaction: point changed with it
    store.reset();
    // The database now holds tick 6 and the small file tick 5 again; merging it would take
    // current_count back from "6.500000" to "5.500000".
    std::filesystem::copy_file(stale, recentPath(), std::filesystem::copy_options::overwrite_existing);
    store = open();
    EXPECT_EQ(store->getStringForKey("current_count"), "6.500000");
    store.reset();

    // The database is gone (removed by hand): the record beside it belongs to nobody.
    std::filesystem::copy_file(stale, recentPath(), std::filesystem::copy_options::overwrite_existing);
    // The log and its index go too, or SQLite could find leftovers of the old database beside the
    // new one. Removing a file that does not exist is no error here.
    for (const char* suffix : {"", "-wal", "-shm"}) std::filesystem::remove(databasePath() + suffix);
    store = open();
    EXPECT_EQ(store->size(), 0u);
    store->setIntegerForKey("point", 1);
    store->flush();
    store.reset();
    store = open();
    // Checked again after the new database has had a flush of its own: had the old record been
    // merged at this open, current_count and total_count would be counted as well.
    EXPECT_EQ(store->size(), 1u);
}

TEST_F(StoreRecentValuesTest, OneFrequentFlushInManyIsATransaction) {
    // Stops one flush short of the limit, counting from the transaction inside afterTicks. The
    // next tick is the one that must reach the database.
    auto store = afterTicks(KeyValueStore::kRecentFlushesPerTransaction - 1);
    EXPECT_EQ(inDatabase(databasePath(), "current_count"), "0");
    tick_(*store, KeyValueStore::kRecentFlushesPerTransaction);
    EXPECT_EQ(inDatabase(databasePath(), "current_count"),
              std::to_string(KeyValueStore::kRecentFlushesPerTransaction) + ".500000");
    // The count starts afresh after that transaction: this flush goes to the small file again, and
    // the database stays one tick behind.
    tick_(*store, KeyValueStore::kRecentFlushesPerTransaction + 1);
    EXPECT_EQ(inDatabase(databasePath(), "current_count"),
              std::to_string(KeyValueStore::kRecentFlushesPerTransaction) + ".500000");
}

}  // namespace
