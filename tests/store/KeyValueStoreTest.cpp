/*
 * Checks the key-value store against a real SQLite file in a temporary folder. A typed value is
 * readable from memory as soon as it is set, waits as a pending key, and reaches the file in one
 * transaction at the next flush. Closing does not flush, so the order of set, flush and reset
 * decides what a reopened store shows. To prove what is on disk, tests close the store and open a
 * new one on the same path, or look at the file through a second SQLite connection or the raw WAL
 * bytes.
 */
#include "platform/store.h"

#include "store/TempFolder.h"
#include "support/LogCapture.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <bit>
#include <climits>
#include <cmath>
#include <cstdint>
#include <fstream>
#include <limits>
#include <memory>
#include <string>
#include <vector>

using engine::KeyValueStore;
using engine::LogLevel;
using engine::StoreValue;

namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInfinity = std::numeric_limits<double>::infinity();

void write(KeyValueStore& store, const std::string& key, const StoreValue& value) {
    // The case numbers are positions in StoreValue: 64-bit integer, bool, double, text. They must
    // follow the order of its alternatives, here and in readsBack; after a reorder std::get would
    // throw.
    switch (value.index()) {
        case 0: store.setInteger64ForKey(key, std::get<int64_t>(value)); break;
        case 1: store.setBoolForKey(key, std::get<bool>(value)); break;
        case 2: store.setDoubleForKey(key, std::get<double>(value)); break;
        default: store.setStringForKey(key, std::get<std::string>(value)); break;
    }
}

bool sameDouble(double a, double b) {
    // Comparing with == would fail for NaN, which never equals itself, and would let -0.0 pass for
    // 0.0. The bits tell the two zeros apart, while any NaN counts as equal to any other.
    return (std::isnan(a) && std::isnan(b)) || std::bit_cast<uint64_t>(a) == std::bit_cast<uint64_t>(b);
}

// Reads the value back in its own kind and says whether it is exactly what was written.
::testing::AssertionResult readsBack(const KeyValueStore& store, const std::string& key, const StoreValue& value) {
    // Checked first because a getter hides an absent key behind its default: a stored -1 would
    // look the same as a missing one.
    if (!store.hasKey(key)) return ::testing::AssertionFailure() << "missing key " << key;
    switch (value.index()) {
        case 0: {
            const int64_t got = store.getInteger64ForKey(key, -1);
            if (got == std::get<int64_t>(value)) return ::testing::AssertionSuccess();
            return ::testing::AssertionFailure() << key << " reads " << got;
        }
        case 1: {
            // The default is the opposite of the expected value, so falling back to it can never
            // pass.
            const bool got = store.getBoolForKey(key, !std::get<bool>(value));
            if (got == std::get<bool>(value)) return ::testing::AssertionSuccess();
            return ::testing::AssertionFailure() << key << " reads " << got;
        }
        case 2: {
            const double got = store.getDoubleForKey(key, -1.0);
            if (sameDouble(got, std::get<double>(value))) return ::testing::AssertionSuccess();
            return ::testing::AssertionFailure() << key << " reads " << got;
        }
        default: {
            const std::string got = store.getStringForKey(key, "<default>");
            if (got == std::get<std::string>(value)) return ::testing::AssertionSuccess();
            return ::testing::AssertionFailure() << key << " reads \"" << got << "\"";
        }
    }
}

// Commits recorded in the live WAL file: frames whose header carries a database size,
// counted while their salt matches the WAL header's.
int walCommits(const std::string& walPath) {
    std::ifstream in(walPath, std::ios::binary);
    const std::vector<unsigned char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // The WAL header takes 32 bytes. A file that is absent or still empty reads as no bytes and
    // counts as no commits.
    if (bytes.size() < 32) return 0;
    const auto word = [&](size_t at) {
        // WAL header fields are big-endian whatever the machine. Widening to uint32_t before the
        // shift keeps a top byte of 128 or more out of the sign bit of an int.
        return uint32_t{bytes[at]} << 24 | uint32_t{bytes[at + 1]} << 16 | uint32_t{bytes[at + 2]} << 8 |
               uint32_t{bytes[at + 3]};
    };
    const size_t pageSize = word(8);
    int commits = 0;
    // Each frame is a 24-byte header and one page. With 4096-byte pages the frames start at 32,
    // 4152, 8272 and so on; a frame not fully written at the end is left out.
    for (size_t frame = 32; frame + 24 + pageSize <= bytes.size(); frame += 24 + pageSize) {
        // SQLite reuses the WAL file from its start and changes the salts when it does, so a frame
        // with other salts is a leftover from an earlier round and ends the count.
        if (word(frame + 8) != word(16) || word(frame + 12) != word(20)) break;
        // Only the last frame of a transaction carries the database size, so a commit that touched
        // three pages still counts once.
        if (word(frame + 4) != 0) ++commits;
    }
    return commits;
}

class KeyValueStoreTest : public ::testing::Test {
protected:
    // Each call opens another store on the same path. Drop the old one first where the test is
    // about what a restart would find.
    std::unique_ptr<KeyValueStore> open() { return std::make_unique<KeyValueStore>(databasePath()); }
    std::string databasePath() const { return folder.file("UserDefault.sqlite"); }

    // A member, so it outlives the stores, which are locals of the test bodies.
    TempFolder folder;
};

TEST_F(KeyValueStoreTest, EveryKindReadsBackExactlyBeforeAndAfterReopening) {
    // Picked for what a detour through text or a C string would lose: the sign of -0.0, the
    // smallest double 4.9e-324, and the bytes after an embedded NUL, for which the length 3 is
    // passed. "123.450000" must stay text and keep its zeros.
    const std::vector<std::pair<std::string, StoreValue>> cases = {
        {"int_zero", int64_t{0}},
        {"int_max", int64_t{INT_MAX}},
        {"int_min", int64_t{INT_MIN}},
        {"int64_max", std::numeric_limits<int64_t>::max()},
        {"int64_min", std::numeric_limits<int64_t>::min()},
        {"bool_true", true},
        {"bool_false", false},
        {"double_tenth", 0.1},
        {"double_negative_zero", -0.0},
        {"double_tiny", 4.9e-324},
        {"double_max", std::numeric_limits<double>::max()},
        {"double_infinity", kInfinity},
        {"double_minus_infinity", -kInfinity},
        {"double_nan", kNaN},
        {"text_empty", std::string()},
        {"text_japanese", std::string("ハートを集めよう")},
        {"text_with_nul", std::string("a\0b", 3)},
        {"text_number_like", std::string("123.450000")},
        {"text_long", std::string(100000, 'x')},
        {"ハート", std::string("key in Japanese")},
        {"it's \"quoted\"", std::string("quotes in the key")},
        {"'); DROP TABLE entries; --", std::string("a key is a parameter, never SQL")},
        {"", std::string("the empty key")},
    };
    auto store = open();
    for (const auto& [key, value] : cases) write(*store, key, value);
    // Read once before the flush, so that a failure after reopening points at the file and not at
    // the setters.
    for (const auto& [key, value] : cases) EXPECT_TRUE(readsBack(*store, key, value)) << "in memory";
    store->flush();
    EXPECT_EQ(store->pendingCount(), 0u);
    store.reset();

    store = open();
    // An equal size shows that no two keys were merged and that the key with SQL in it did no harm
    // to the table.
    EXPECT_EQ(store->size(), cases.size());
    for (const auto& [key, value] : cases) EXPECT_TRUE(readsBack(*store, key, value)) << "after reopening";
}

TEST_F(KeyValueStoreTest, AbsentKeysReadAsTheGivenOrTheStoreDefault) {
    auto store = open();
    store->setIntegerForKey("present", 5);
    EXPECT_FALSE(store->hasKey("absent"));
    EXPECT_EQ(store->getIntegerForKey("absent"), 0);
    EXPECT_EQ(store->getIntegerForKey("absent", 2), 2);
    EXPECT_EQ(store->getInteger64ForKey("absent"), 0);
    // 2 to the 40th does not fit in 32 bits, so a default passed through an int would come back
    // changed.
    EXPECT_EQ(store->getInteger64ForKey("absent", int64_t{1} << 40), int64_t{1} << 40);
    EXPECT_FALSE(store->getBoolForKey("absent"));
    EXPECT_TRUE(store->getBoolForKey("absent", true));
    EXPECT_EQ(store->getDoubleForKey("absent"), 0.0);
    EXPECT_EQ(store->getDoubleForKey("absent", 2.5), 2.5);
    EXPECT_EQ(store->getStringForKey("absent"), "");
    EXPECT_EQ(store->getStringForKey("absent", "00/00 00:00"), "00/00 00:00");
    // A present key never falls back to the default, whatever its kind.
    EXPECT_EQ(store->getIntegerForKey("present", 2), 5);
    EXPECT_EQ(store->getStringForKey("present", "none"), "5");
    // Only "present" is there: reading an absent key with a default does not create it.
    EXPECT_EQ(store->size(), 1u);
}

// One stored value and what each getter must return for it. The name also becomes part of the
// test's name, so it has to be unique and made of letters, digits and underscores.
struct Conversion {
    const char* name;
    StoreValue stored;
    // Doubles are cut toward zero, -7.9 to -7. Text gives its leading number after spaces and a
    // sign: "  +17" is 17, "-42abc" is -42, and "1e3" is 1 because reading stops at the e.
    int64_t asInteger64;
    // Held at the limits of int and not wrapped: 3000000000 reads as INT_MAX, where dropping the
    // upper bits would give -1294967296.
    int asInteger;
    // Numbers other than zero are true, and so is the word "true", although it reads as 0 in the
    // number getters. NaN, "abc" and "false" are false.
    bool asBool;
    // Text is read here with its fraction and exponent, so "1e3" is 1000.0 while the integer
    // getters see 1.
    double asDouble;
    // Stored text comes back unchanged, "1234.500000" with its zeros. A bool reads as "1" or "0",
    // and 1e30 is written out in full digits, which show the exact value of the nearest double.
    const char* asText;
};

// GoogleTest finds this by its name and argument type; without it a failing case would be printed
// as raw bytes.
void PrintTo(const Conversion& conversion, std::ostream* out) { *out << conversion.name; }

class StoreConversionTest : public ::testing::TestWithParam<Conversion> {
protected:
    TempFolder folder;
};

void expectConversions(const KeyValueStore& store, const Conversion& c) {
    // No number expected in the table is -1, so a getter that wrongly fell back to the default
    // would be noticed.
    EXPECT_EQ(store.getInteger64ForKey("k", -1), c.asInteger64);
    EXPECT_EQ(store.getIntegerForKey("k", -1), c.asInteger);
    EXPECT_EQ(store.getBoolForKey("k", !c.asBool), c.asBool);
    EXPECT_TRUE(sameDouble(store.getDoubleForKey("k", -1.0), c.asDouble))
        << store.getDoubleForKey("k", -1.0) << " vs " << c.asDouble;
    EXPECT_EQ(store.getStringForKey("k", "<default>"), c.asText);
}

TEST_P(StoreConversionTest, ReadsAsEveryKind) {
    const Conversion& c = GetParam();
    const std::string path = folder.file("UserDefault.sqlite");
    {
        // The inner block closes this store before the same file is opened again below.
        KeyValueStore store(path);
        write(store, "k", c.stored);
        expectConversions(store, c);
        store.flush();
    }
    // The kind survives the file, so the conversions are the same after a restart.
    KeyValueStore reopened(path);
    expectConversions(reopened, c);
}

// Values beyond 64 bits must stop at these limits: 1e30, infinity and a text of twenty nines all
// read as the maximum. A plain cast of such a double would be undefined behaviour.
constexpr int64_t kInt64Max = std::numeric_limits<int64_t>::max();
constexpr int64_t kInt64Min = std::numeric_limits<int64_t>::min();

// The stored values are written with explicit types to fix which alternative they land in. The
// last argument names each case after its name field, so a failure shows int_zero and not a bare
// index.
INSTANTIATE_TEST_SUITE_P(
    Kinds, StoreConversionTest,
    ::testing::Values(
        Conversion{"int", int64_t{42}, 42, 42, true, 42.0, "42"},
        Conversion{"int_zero", int64_t{0}, 0, 0, false, 0.0, "0"},
        Conversion{"int_negative", int64_t{-17}, -17, -17, true, -17.0, "-17"},
        Conversion{"int64_above_int", int64_t{5000000000}, 5000000000, INT_MAX, true, 5e9, "5000000000"},
        Conversion{"int64_below_int", int64_t{-5000000000}, -5000000000, INT_MIN, true, -5e9, "-5000000000"},
        Conversion{"int64_max", kInt64Max, kInt64Max, INT_MAX, true, 9223372036854775807.0, "9223372036854775807"},
        Conversion{"bool_true", true, 1, 1, true, 1.0, "1"},
        Conversion{"bool_false", false, 0, 0, false, 0.0, "0"},
        Conversion{"double", 12.5, 12, 12, true, 12.5, "12.5"},
        Conversion{"double_negative", -7.9, -7, -7, true, -7.9, "-7.9"},
        Conversion{"double_huge", 1e30, kInt64Max, INT_MAX, true, 1e30, "1000000000000000019884624838656"},
        Conversion{"double_huge_negative", -1e30, kInt64Min, INT_MIN, true, -1e30, "-1000000000000000019884624838656"},
        Conversion{"double_nan", kNaN, 0, 0, false, kNaN, "nan"},
        Conversion{"double_infinity", kInfinity, kInt64Max, INT_MAX, true, kInfinity, "inf"},
        Conversion{"text_integer", std::string("123"), 123, 123, true, 123.0, "123"},
        Conversion{"text_fraction", std::string("123.45"), 123, 123, true, 123.45, "123.45"},
        Conversion{"text_six_decimals", std::string("99.999999"), 99, 99, true, 99.999999, "99.999999"},
        Conversion{"text_long_double_form", std::string("1234.500000"), 1234, 1234, true, 1234.5, "1234.500000"},
        Conversion{"text_zero_fraction", std::string("0.000000"), 0, 0, false, 0.0, "0.000000"},
        Conversion{"text_leading_digits", std::string("-42abc"), -42, -42, true, -42.0, "-42abc"},
        Conversion{"text_spaces_and_plus", std::string("  +17"), 17, 17, true, 17.0, "  +17"},
        Conversion{"text_exponent", std::string("1e3"), 1, 1, true, 1000.0, "1e3"},
        Conversion{"text_not_a_number", std::string("abc"), 0, 0, false, 0.0, "abc"},
        Conversion{"text_empty", std::string(""), 0, 0, false, 0.0, ""},
        Conversion{"text_sign_only", std::string("-"), 0, 0, false, 0.0, "-"},
        Conversion{"text_above_int64", std::string("99999999999999999999"), kInt64Max, INT_MAX, true, 1e20,
                   "99999999999999999999"},
        Conversion{"text_below_int64", std::string("-99999999999999999999.5"), kInt64Min, INT_MIN, true,
                   -99999999999999999999.5, "-99999999999999999999.5"},
        Conversion{"text_above_int_only", std::string("3000000000"), 3000000000, INT_MAX, true, 3e9, "3000000000"},
        Conversion{"text_true_word", std::string("true"), 0, 0, true, 0.0, "true"},
        Conversion{"text_false_word", std::string("false"), 0, 0, false, 0.0, "false"}),
    [](const ::testing::TestParamInfo<Conversion>& info) { return std::string(info.param.name); });

TEST_F(KeyValueStoreTest, ReopeningShowsFlushedValuesAndNotLaterOnes) {
    auto store = open();
    store->setIntegerForKey("kept", 1);
    store->setStringForKey("changed_kind", "text");
    store->setBoolForKey("overwritten", true);
    store->flush();
    store->setIntegerForKey("kept", 2);
    store->setIntegerForKey("changed_kind", 7);
    // Whatever its name says, this key goes out with the flush on the next line and is found after
    // reopening.
    store->setStringForKey("unflushed", "lost");
    store->flush();
    store->setIntegerForKey("kept", 3);
    store->setBoolForKey("overwritten", false);
    store->setStringForKey("never_flushed", "lost");
    // Pending are "kept", "overwritten" and "never_flushed", the keys touched since the second
    // flush.
    EXPECT_EQ(store->pendingCount(), 3u);
    store.reset();  // closes without flushing, as a kill would

    store = open();
    // Set to 1, 2 and 3 with a flush after the first two, so the file holds 2.
    EXPECT_EQ(store->getIntegerForKey("kept"), 2);
    EXPECT_EQ(store->getIntegerForKey("changed_kind"), 7);
    // The new kind replaced the old one entirely; nothing of "text" is left for the text getter to
    // find.
    EXPECT_EQ(store->getStringForKey("changed_kind"), "7");
    EXPECT_TRUE(store->getBoolForKey("overwritten"));
    EXPECT_TRUE(store->hasKey("unflushed"));
    EXPECT_FALSE(store->hasKey("never_flushed"));
    EXPECT_EQ(store->size(), 4u);
}

TEST_F(KeyValueStoreTest, AValueWrittenBackToWhatIsOnDiskIsStillFlushed) {
    auto store = open();
    store->setIntegerForKey("point", 10);
    store->flush();
    store->setIntegerForKey("point", 10);
    EXPECT_EQ(store->pendingCount(), 0u) << "an unchanged value needs no write";
    store->setIntegerForKey("point", 11);
    store->setIntegerForKey("point", 12);
    // Pending counts keys, not writes: 11 and 12 went to the same key.
    EXPECT_EQ(store->pendingCount(), 1u);
    store->flush();
    store->setIntegerForKey("point", 13);
    // Back to the 12 already on disk before the flush. The file must end at 12; a flush that wrote
    // the 13 passed on the way would be wrong.
    store->setIntegerForKey("point", 12);
    store->flush();
    store.reset();
    EXPECT_EQ(open()->getIntegerForKey("point"), 12);
}

TEST_F(KeyValueStoreTest, AFlushIsOneCommitAndNothingIsWrittenBeforeIt) {
    auto store = open();
    const std::string wal = databasePath() + "-wal";
    // Opening may commit by itself, for instance to create the table, so later counts are compared
    // with this one. The store has to stay open while counting, because SQLite removes the WAL
    // file when the last connection closes.
    const int commitsAtOpen = walCommits(wal);
    for (int i = 0; i < 50; ++i) store->setIntegerForKey("class" + std::to_string(i), i);
    store->setStringForKey("current_count", "150");
    EXPECT_EQ(walCommits(wal), commitsAtOpen) << "a write waits for the flush";

    store->flush();
    EXPECT_EQ(walCommits(wal), commitsAtOpen + 1);
    store->flush();
    EXPECT_EQ(walCommits(wal), commitsAtOpen + 1) << "nothing to write, nothing committed";

    // A second connection sees the whole flush in WAL mode.
    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open_v2(databasePath().c_str(), &other, SQLITE_OPEN_READONLY, nullptr), SQLITE_OK);
    sqlite3_stmt* statement = nullptr;
    ASSERT_EQ(sqlite3_prepare_v2(other, "SELECT count(*) FROM entries", -1, &statement, nullptr), SQLITE_OK);
    ASSERT_EQ(sqlite3_step(statement), SQLITE_ROW);
    // 50 numbered keys and "current_count".
    EXPECT_EQ(sqlite3_column_int(statement, 0), 51);
    sqlite3_finalize(statement);
    // WAL mode is recorded in the database file, so this connection reports what the store set.
    ASSERT_EQ(sqlite3_prepare_v2(other, "PRAGMA journal_mode", -1, &statement, nullptr), SQLITE_OK);
    ASSERT_EQ(sqlite3_step(statement), SQLITE_ROW);
    EXPECT_STREQ(reinterpret_cast<const char*>(sqlite3_column_text(statement, 0)), "wal");
    // The text compared above belongs to the statement and is gone after this. Both statements
    // must be finalized before the close, which would otherwise refuse as busy.
    sqlite3_finalize(statement);
    sqlite3_close(other);
}

TEST_F(KeyValueStoreTest, AFailedFlushLogsOnceAndTheNextFlushWritesTheKeptKeys) {
    auto store = open();
    // Flushed before the trouble starts, to show at the end that the failed flush did not harm
    // older rows.
    store->setIntegerForKey("before", 1);
    store->flush();

    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open(databasePath().c_str(), &other), SQLITE_OK);
    // Takes the write lock at once. WAL mode allows one writer at a time, so the store's flush
    // cannot begin its own transaction.
    ASSERT_EQ(sqlite3_exec(other, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
    store->setIntegerForKey("tap_count", 5);
    store->setStringForKey("current_count", "99.5");
    {
        // The block limits the capture to the failing flush, so the count is for that call alone.
        LogCapture log;
        store->flush();
        EXPECT_EQ(log.count(), 1u) << log.text();
        EXPECT_EQ(log.count(LogLevel::Error), 1u);
    }
    // Both keys are still pending, which is what lets a later flush write them.
    EXPECT_EQ(store->pendingCount(), 2u);
    EXPECT_EQ(store->getIntegerForKey("tap_count"), 5) << "memory keeps the value";
    ASSERT_EQ(sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_close(other);

    // Nothing was set in between: the keys kept from the failed attempt are enough.
    store->flush();
    EXPECT_EQ(store->pendingCount(), 0u);
    store.reset();
    store = open();
    EXPECT_EQ(store->getIntegerForKey("tap_count"), 5);
    EXPECT_EQ(store->getStringForKey("current_count"), "99.5");
    EXPECT_EQ(store->getIntegerForKey("before"), 1);
}

TEST_F(KeyValueStoreTest, ANullKeyIsOneLogLineAndReadsAsAbsent) {
    auto store = open();
    const char* nullKey = nullptr;
    LogCapture log;
    EXPECT_EQ(store->getIntegerForKey(nullKey, 7), 7);
    EXPECT_EQ(log.count(LogLevel::Warning), 1u);
    store->setStringForKey(nullKey, "ignored");
    EXPECT_FALSE(store->hasKey(nullKey));
    EXPECT_EQ(store->getStringForKey(nullKey, "d"), "d");
    EXPECT_EQ(store->size(), 0u);
    // One line for each of the four calls given the null key, two reads, a write and a hasKey;
    // size() takes no key and adds none.
    EXPECT_EQ(log.count(), 4u);
}

TEST_F(KeyValueStoreTest, TheSharedStoreOpensLazilyAndDestroyingItDropsUnflushedWrites) {
    // Has to come before the first getInstance, which opens the store at whatever path is set by
    // then.
    KeyValueStore::setSharedPath(databasePath());
    KeyValueStore* store = KeyValueStore::getInstance();
    ASSERT_NE(store, nullptr);
    EXPECT_EQ(KeyValueStore::getInstance(), store);
    EXPECT_EQ(store->path(), databasePath());
    store->setBoolForKey("tutorial_end", true);
    store->flush();
    store->setIntegerForKey("tutorial_progress", 3);
    KeyValueStore::destroyInstance();

    // The old pointer is dangling after destroyInstance, so it must be fetched again; this call
    // opens the file anew.
    store = KeyValueStore::getInstance();
    EXPECT_TRUE(store->getBoolForKey("tutorial_end"));
    EXPECT_FALSE(store->hasKey("tutorial_progress"));
    // Path and instance are shared by the whole process and would outlast this test's folder. The
    // store is closed first, then the path is replaced, so that no later test opens a file here.
    KeyValueStore::destroyInstance();
    KeyValueStore::setSharedPath("");
}

}  // namespace
