// The settings table: the packaged file, and a downloaded copy that wins only when it fits.

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "platform/files.h"
#include "platform/log.h"
#include "platform/node.h"
#include "platform/store.h"
#include "platform/system.h"
#include "platform/widgets.h"
#include "frame/Common.h"
#include "play/MainScene.h"
#include "services/SettingsTable.h"
#include "services/StoreKeys.h"
#include "services/TextFormat.h"
#include "support/GameDriver.h"

namespace {

using common::SettingsTable;
using engine::FileUtils;
using engine::Value;
using engine::ValueMap;
using testing_support::GameDriver;

// Gives each test a writable folder of its own, named after the test, and collects the log lines
// of level Warning and above. Tests plant a downloaded table at serverPath(), call
// SettingsTable::load(), then compare the result with the packaged table and count the warnings.
// The search paths, the writable path, the log sink and the memory of repeated lines are not held
// by the fixture, so SetUp and TearDown must set and undo them around each test.
class SettingsTableTest : public ::testing::Test {
protected:
    void SetUp() override {
        folder_ = std::filesystem::temp_directory_path() /
                  ("settings-" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        std::filesystem::create_directories(folder_);
        // The log holds back lines it has said lately. Without this, a warning from an earlier
        // test in the same process could swallow one that this test counts.
        engine::Log::forgetAllRepeats();
        FileUtils::setAssetSearchPaths({GAME_SOURCE_RESOURCES});
        FileUtils::setWritablePath(folder_.string());
        engine::Log::setSink([this](engine::LogLevel level, const std::string& line) {
            // Lower levels are dropped, so the exact sizes the tests expect count warnings and
            // errors only.
            if (level >= engine::LogLevel::Warning) warnings_.push_back(line);
        });
    }
    void TearDown() override {
        // The sink holds a pointer to this fixture, so it has to go before the fixture is
        // destroyed.
        engine::Log::setSink({});
        FileUtils::reset();
        std::filesystem::remove_all(folder_);
    }
    std::string serverPath() const { return (folder_ / SettingsTable::kServerName).string(); }

    std::filesystem::path folder_;
    std::vector<std::string> warnings_;
};

TEST_F(SettingsTableTest, PackagedTableHasEverySection) {
    // Nothing has been planted in the writable folder yet, so load() has only the packaged table
    // to give.
    const ValueMap settings = SettingsTable::load();
    for (const char* section : {"common", "classes", "production", "item", "dialog", "tutorial", "scenario", "prologue",
                                "ending", "record", "shop", "notice", "share", "adFrequency", "app"}) {
        EXPECT_EQ(settings.count(section), 1u) << section;
    }
    EXPECT_TRUE(warnings_.empty());
}

TEST_F(SettingsTableTest, AFittingDownloadedTableWinsUntilRemoved) {
    // Starting from the packaged table makes the download fit by construction; the changed unit
    // then shows which of the two tables load() returned.
    ValueMap server = SettingsTable::loadPackaged();
    server["common"] = Value([&] {
        ValueMap common = server["common"].asValueMap();
        common["unit"] = Value("匹");
        return common;
    }());
    ASSERT_TRUE(FileUtils::writeValueMapToFile(server, serverPath()));
    EXPECT_EQ(SettingsTable::load().at("common").asValueMap().at("unit").asString(), "匹");
    std::filesystem::remove(serverPath());
    // The same call gives another answer once the file is gone, so load() must look at the folder
    // again and not keep an earlier result.
    EXPECT_NE(SettingsTable::load().at("common").asValueMap().at("unit").asString(), "匹");
    EXPECT_TRUE(warnings_.empty());
}

TEST_F(SettingsTableTest, ADownloadedTableThatDoesNotFitIsIgnored) {
    const ValueMap packaged = SettingsTable::loadPackaged();
    // Both helpers work on a copy and leave packaged as it was, because it is also the value that
    // each load() is compared with. Each case is thus wrong in one respect only, and a refusal can
    // have no other cause.
    auto without = [&](const char* section, const char* key) {
        ValueMap copy = packaged;
        ValueMap inner = copy[section].asValueMap();
        inner.erase(key);
        copy[section] = Value(inner);
        return copy;
    };
    auto with = [&](const char* section, const char* key, Value value) {
        ValueMap copy = packaged;
        ValueMap inner = copy[section].asValueMap();
        inner[key] = std::move(value);
        copy[section] = Value(inner);
        return copy;
    };
    ValueMap noSection = packaged;
    noSection.erase("adFrequency");
    const struct { const char* what; ValueMap table; } cases[] = {
        {"a section missing", noSection},
        {"a key missing", without("common", "RAID_ATTACK")},
        {"a number that is text", with("common", "RAID_ATTACK", Value("たくさん"))},
        {"a section that is a number", with("classes", "1", Value(3))},
    };
    for (const auto& c : cases) {
        // Emptied for each case so that the count of one belongs to this file. The four faults
        // differ from one another, which matters because a fault already told would be held back.
        warnings_.clear();
        ASSERT_TRUE(FileUtils::writeValueMapToFile(c.table, serverPath()));
        EXPECT_EQ(SettingsTable::load(), packaged) << c.what;
        EXPECT_EQ(warnings_.size(), 1u) << c.what;
    }
    warnings_.clear();
    ASSERT_TRUE(FileUtils::writeStringToFile("<plist><dict><key>x</key>", serverPath()));
    EXPECT_EQ(SettingsTable::load(), packaged) << "a file that does not parse";
    // Only asks that something was said. That this same broken text gives exactly one line is
    // checked in the next test.
    EXPECT_FALSE(warnings_.empty());
}

// Runs on a virtual clock, so the quiet minute passes without waiting and the number of repeats is
// exact.
TEST_F(SettingsTableTest, ARefusedTableIsToldOnceUntilItChangesOrAMinuteHasPassed) {
    engine::System::useVirtualClock(1800000000.0);
    ValueMap unfit = SettingsTable::loadPackaged();
    unfit.erase("adFrequency");
    ASSERT_TRUE(FileUtils::writeValueMapToFile(unfit, serverPath()));
    // The loads fall at 0, 4, 8 and so on up to 52 seconds. The first is told and the other 13
    // come within the minute, so one warning is expected; the clock stands at 56 when the loop
    // ends.
    for (int reload = 0; reload < 14; ++reload) {  // a minute of screens built
        EXPECT_EQ(SettingsTable::load(), SettingsTable::loadPackaged());
        engine::System::advanceClock(4.0);
    }
    ASSERT_EQ(warnings_.size(), 1u);
    EXPECT_NE(warnings_[0].find("adFrequency (missing)"), std::string::npos) << warnings_[0];

    // This brings the clock to 61 seconds after the first warning, just past the minute. The line
    // is said again and carries the 13 loads that were silent.
    engine::System::advanceClock(5.0);
    SettingsTable::load();
    ASSERT_EQ(warnings_.size(), 2u) << "said again after a quiet minute";
    EXPECT_NE(warnings_[1].find("13 repeats held back"), std::string::npos) << warnings_[1];

    ASSERT_TRUE(FileUtils::writeStringToFile("<plist><dict><key>x</key>", serverPath()));
    SettingsTable::load();
    // The clock has not moved since the load before it, so this one is a plain repeat and must add
    // nothing.
    SettingsTable::load();
    ASSERT_EQ(warnings_.size(), 3u) << "another fault is told at once, and once";
    EXPECT_NE(warnings_[2].find(serverPath()), std::string::npos) << warnings_[2];
    // The remembered repeats and the virtual clock both outlive the test body, so they are put
    // back for whatever runs next.
    engine::Log::forgetAllRepeats();
    engine::System::reset();
}

TEST_F(SettingsTableTest, ADownloadedTableNestedTensOfThousandsDeepIsOneLineAndThePackagedTableIsUsed) {
    // Each level costs 7 characters to open and 8 to close, so 20000 levels make 300,000 bytes.
    // The nesting is far past the 512 levels named in the expected warning while the size stays
    // allowed, so depth is the only ground for this refusal.
    std::string body;
    // About 300 KB: deep, but within the size a table may have.
    for (int i = 0; i < 20000; ++i) body += "<array>";
    for (int i = 0; i < 20000; ++i) body += "</array>";
    ASSERT_TRUE(FileUtils::writeStringToFile("<?xml version=\"1.0\"?><plist version=\"1.0\"><dict><key>common</key>" +
                                                 body + "</dict></plist>",
                                             serverPath()));
    EXPECT_EQ(SettingsTable::load(), SettingsTable::loadPackaged());
    ASSERT_EQ(warnings_.size(), 1u);
    EXPECT_NE(warnings_[0].find(serverPath()), std::string::npos) << warnings_[0];
    EXPECT_NE(warnings_[0].find("deeper than 512 levels"), std::string::npos) << warnings_[0];
    engine::Log::forgetAllRepeats();
}

// The value at a path of keys, and a copy of a table with one value changed.
const Value& valueAt(const ValueMap& table, const std::vector<std::string>& path) {
    // Follows the keys by pointer and copies nothing. The result refers into the table, so the
    // table must outlive it, and the path needs at least one key because front() of an empty
    // vector is undefined.
    const Value* value = &table.at(path.front());
    for (size_t i = 1; i < path.size(); ++i) value = &value->at(path[i]);
    return *value;
}

ValueMap withValue(const ValueMap& table, const std::vector<std::string>& path, const Value& value, size_t depth = 0) {
    ValueMap copy = table;
    // Goes down one key per call and rebuilds the maps on the way back. For {"common", "unit"},
    // depth 0 copies the whole table and calls itself on "common"; there depth + 1 equals 2, the
    // path length, so the value itself is stored. The sections on the way must exist, while a
    // missing last key is added.
    copy[path[depth]] = depth + 1 == path.size() ? value : Value(withValue(table.at(path[depth]).asValueMap(), path, value, depth + 1));
    return copy;
}

struct CountCase {
    std::vector<std::string> path;
    // In CountsAtTheEdgesOfTheirRangesAreKept this same field carries values that are within
    // range.
    Value hostile;
};

// Counts the game makes that many walkers of, or runs that many attacks, taps or raids with.
const CountCase kHostileCounts[] = {
    {{"common", "RAID_ATTACK"}, Value(1000000000)},
    {{"common", "RAID_ATTACK"}, Value(0)},
    {{"common", "SQUARE_SHOW_MAX"}, Value(1000000000)},
    {{"common", "SQUARE_SHOW_MAX"}, Value(-3)},
    {{"common", "CLASS_SHOW_MAX"}, Value(int64_t{1} << 40)},
    {{"common", "CLASS_SHOW_MAX"}, Value("1000000000")},
    {{"common", "BOSS_LIFE"}, Value(1000000000)},
    {{"common", "BOSS_LIFE"}, Value(-20)},
    {{"notice", "background-raid_count"}, Value(1e12)},
    {{"notice", "local_notice_count"}, Value(-1)},
    {{"notice", "local_notice_count"}, Value(481)},
    // Not a count, but a number the records screen shows.
    {{"common", "REINCARNATION_BONUS"}, Value(1e300)},
    {{"common", "REINCARNATION_BONUS"}, Value(-1e300)},
};

TEST_F(SettingsTableTest, ACountOutsideItsRangeIsLoggedAndThePackagedOneUsed) {
    const ValueMap packaged = SettingsTable::loadPackaged();
    // Another change in the same table stays: only the count is replaced.
    const ValueMap fitting = withValue(packaged, {"common", "unit"}, Value("匹"));
    for (const CountCase& c : kHostileCounts) {
        SCOPED_TRACE(c.path.back() + " = " + c.hostile.asString());
        warnings_.clear();
        // The repeats are not forgotten between cases. One warning per case still holds, since
        // entries for the same key carry different values and a changed wrong value is told at
        // once.
        ASSERT_TRUE(FileUtils::writeValueMapToFile(withValue(fitting, c.path, c.hostile), serverPath()));
        const ValueMap loaded = SettingsTable::load();
        EXPECT_EQ(valueAt(loaded, c.path), valueAt(packaged, c.path));
        // Comparing the whole table shows that a bad count does not cost the rest of the download:
        // the changed unit survives, unlike in the cases where the table does not fit and is
        // dropped entirely.
        EXPECT_EQ(loaded, fitting);
        ASSERT_EQ(warnings_.size(), 1u);
        EXPECT_NE(warnings_.front().find(c.path.back()), std::string::npos) << warnings_.front();
    }
}

TEST_F(SettingsTableTest, ACountThatStaysOutOfRangeIsToldOnceUntilItChanges) {
    engine::System::useVirtualClock(1800000000.0);
    const ValueMap packaged = SettingsTable::loadPackaged();
    ASSERT_TRUE(FileUtils::writeValueMapToFile(withValue(packaged, {"common", "RAID_ATTACK"}, Value(1000000000)), serverPath()));
    // Again 14 loads from 0 to 52 seconds, all inside one quiet minute. The next value is loaded
    // at 56 seconds, so its warning cannot come from the minute having run out.
    for (int reload = 0; reload < 14; ++reload) {  // a minute of screens built
        EXPECT_EQ(SettingsTable::load(), packaged);
        engine::System::advanceClock(4.0);
    }
    EXPECT_EQ(warnings_.size(), 1u);
    ASSERT_TRUE(FileUtils::writeValueMapToFile(withValue(packaged, {"common", "RAID_ATTACK"}, Value(-1)), serverPath()));
    SettingsTable::load();
    EXPECT_EQ(warnings_.size(), 2u) << "another wrong value is told at once";
    std::filesystem::remove(serverPath());
    // This load finds no file, which separates the two downloads. The same -1 is then told a
    // second time although the clock has not moved.
    SettingsTable::load();
    ASSERT_TRUE(FileUtils::writeValueMapToFile(withValue(packaged, {"common", "RAID_ATTACK"}, Value(-1)), serverPath()));
    SettingsTable::load();
    EXPECT_EQ(warnings_.size(), 3u) << "a table downloaded again is told at once";
    engine::Log::forgetAllRepeats();
    engine::System::reset();
}

// Partners the list of hostile counts, and together they pin the bounds: RAID_ATTACK keeps 1 and
// loses 0, local_notice_count keeps 0 and loses -1. The text "20" is accepted as a count, while
// text that is no number makes the whole table unfit.
TEST_F(SettingsTableTest, CountsAtTheEdgesOfTheirRangesAreKept) {
    const ValueMap packaged = SettingsTable::loadPackaged();
    const CountCase kept[] = {
        {{"common", "RAID_ATTACK"}, Value(1)},          {{"common", "RAID_ATTACK"}, Value(100)},
        {{"common", "SQUARE_SHOW_MAX"}, Value(0)},      {{"common", "SQUARE_SHOW_MAX"}, Value(100)},
        {{"common", "CLASS_SHOW_MAX"}, Value("20")},    {{"common", "BOSS_LIFE"}, Value(100)},
        {{"notice", "local_notice_count"}, Value(0)},   {{"notice", "background-raid_count"}, Value(480)},
        {{"common", "REINCARNATION_BONUS"}, Value(0.0)}, {{"common", "REINCARNATION_BONUS"}, Value(10.0)},
    };
    for (const CountCase& c : kept) {
        SCOPED_TRACE(c.path.back() + " = " + c.hostile.asString());
        warnings_.clear();
        const ValueMap table = withValue(packaged, c.path, c.hostile);
        ASSERT_TRUE(FileUtils::writeValueMapToFile(table, serverPath()));
        // The table must come back exactly as written, so a count within range is not altered by
        // the check.
        EXPECT_EQ(SettingsTable::load(), table);
        EXPECT_TRUE(warnings_.empty());
    }
}

TEST_F(SettingsTableTest, StoryTextsMayDifferFreely) {
    ValueMap server = SettingsTable::loadPackaged();
    server["scenario"] = Value(ValueMap{});
    server["balloon"] = Value(ValueMap{});
    ASSERT_TRUE(FileUtils::writeValueMapToFile(server, serverPath()));
    // A refused table would bring back the packaged scenario, so the empty one shows that the
    // download was used. Missing keys are therefore tolerated in this section, though not in
    // "common".
    EXPECT_TRUE(SettingsTable::load().at("scenario").asValueMap().empty());
}

// ------------------------------------------------------------------ a hostile table in the game

MainScene* mainScreen(const GameDriver& game) {
    // Looks only at the direct children of the running scene and gives null while there is no
    // scene or another screen is up, so a caller can poll it. The pointer is borrowed from the
    // scene.
    engine::Scene* scene = game.runningScene();
    if (scene == nullptr) return nullptr;
    for (const auto& child : scene->getChildren()) {
        if (auto* screen = dynamic_cast<MainScene*>(child.get())) return screen;
    }
    return nullptr;
}

size_t walkersOn(const engine::Node* parent) {
    size_t walkers = 0;
    for (const auto& child : parent->getChildren()) {
        const int tag = child->getTag();
        // Both bounds are exclusive, and children with tags outside them are not counted.
        walkers += tag > MainScene::kTagWalkerBase && tag < MainScene::kTagEnemy ? 1 : 0;
    }
    return walkers;
}

// Every class owned with more units than a row shows, a raid falling due at once, and a downloaded
// table whose every count is far out of range: the game plays on the packaged counts.
TEST(HostileSettings, AGameWithATableOfHugeCountsPlaysOnThePackagedOnes) {
    GameDriver game;
    const ValueMap packaged = SettingsTable::loadPackaged();
    // The list is then applied backwards, each value overwriting the one before, so the first
    // entry for a key wins: local_notice_count gets 481 and then -1.
    ValueMap hostile = packaged;
    // The first, huge, value of each count.
    for (auto c = std::rbegin(kHostileCounts); c != std::rend(kHostileCounts); ++c) hostile = withValue(hostile, c->path, c->hostile);
    ASSERT_TRUE(FileUtils::writeValueMapToFile(hostile, (game.dataFolder() / SettingsTable::kServerName).string()));
    {
        auto& store = game.store();  // the store of this run only
        store.setBoolForKey("show_prologue", true);
        store.setBoolForKey("tutorial_end", true);
        for (int c = 1; c <= 11; ++c) store.setIntegerForKey(common::StoreKeys::classCount(c), 40);
        store.setInteger64ForKey("raid_schedule", engine::System::unixTime());
        store.setIntegerForKey("raid_schedule_time", 0);
        // The settings above must be stored before restart() begins the run that reads them.
        store.flush();
    }
    std::vector<std::string> warnings;  // outlives the game, whose shutdown still logs
    engine::Log::setSink([&](engine::LogLevel level, const std::string& line) {
        if (level >= engine::LogLevel::Warning) warnings.push_back(line);
    });
    game.restart(true);
    MainScene* screen = nullptr;
    // Waits up to 200 steps of 0.1 s, which is 20 seconds of game time, and stops at the first
    // step that shows the main screen.
    for (int step = 0; step < 200 && (screen = mainScreen(game)) == nullptr; ++step) game.advance(0.1);
    ASSERT_NE(screen, nullptr) << "the main screen never came up";

    // The limits come from the packaged table, not the planted one, so the checks below fail if
    // the game acts on a hostile count.
    const int64_t rowCap = valueAt(packaged, {"common", "CLASS_SHOW_MAX"}).asInt64();
    const int64_t squareCap = valueAt(packaged, {"common", "SQUARE_SHOW_MAX"}).asInt64() + 5 * 11;
    const int64_t attacks = valueAt(packaged, {"common", "RAID_ATTACK"}).asInt64();
    bool raided = false;
    bool raidEnded = false;
    // Fetched again because the earlier reference belonged to the run before restart().
    auto& store = game.store();
    for (int second = 0; second < 300 && !raidEnded; ++second) {
        game.advance(1.0);
        // Checked after each second and not just at the end, so a crowd that appears and leaves
        // again is noticed too.
        ASSERT_LE(walkersOn(screen->imgSquare), static_cast<size_t>(squareCap)) << "at " << second << " s";
        for (int c = 1; c <= 11; ++c) {
            char name[16];
            // Builds imgClass01 to imgClass11. Ten characters and the terminator fit the 16 bytes.
            std::snprintf(name, sizeof name, "imgClass%02d", c);
            const engine::Node* row = engine::findWidgetByName(screen->scrollMain, name);
            ASSERT_NE(row, nullptr) << name;
            ASSERT_LE(walkersOn(row), static_cast<size_t>(rowCap)) << name << " at " << second << " s";
        }
        if (store.getBoolForKey("raid_now") && !raided) {
            raided = true;
            EXPECT_GE(store.getIntegerForKey("raid_attack"), 0);
            EXPECT_LE(store.getIntegerForKey("raid_attack"), attacks);
        }
        // raid_now is also false before the raid starts, so its end counts only once the raid has
        // been seen.
        raidEnded = raided && !store.getBoolForKey("raid_now");
    }
    EXPECT_TRUE(raided) << "the raid never came";
    EXPECT_TRUE(raidEnded) << "the raid never ended";
    EXPECT_EQ(store.getIntegerForKey("beat_off_pattern_01"), 1) << "it ran all its attacks";
    for (const CountCase& c : kHostileCounts) {
        // The slash and " is " pin the whole last key, so a longer key ending in the same letters
        // does not match. The search goes by key and not by value, since only one value of each
        // key was planted.
        const std::string named = "/" + c.path.back() + " is ";
        bool logged = false;
        for (const auto& line : warnings) logged = logged || line.find(named) != std::string::npos;
        EXPECT_TRUE(logged) << c.path.back();
    }
    engine::Log::setSink({});
}

// The packaged table as XML with the count unit changed to "匹", padded by a comment to `bytes`.
std::string tableOfSize(uint64_t bytes) {
    const ValueMap packaged = FileUtils::getValueMapFromFile(GameDriver::sourceResources() + "/" + SettingsTable::kPackagedName);
    const std::string scratch = (std::filesystem::temp_directory_path() / "colony-table-of-size.plist").string();
    EXPECT_TRUE(FileUtils::writeValueMapToFile(withValue(packaged, {"common", "unit"}, Value("匹")), scratch));
    std::ifstream in(scratch, std::ios::binary);
    std::string text((std::istreambuf_iterator<char>(in)), {});
    std::filesystem::remove(scratch);
    const std::string open = "<!--";
    const std::string close = "-->\n";
    // The subtraction below is unsigned, so bytes has to exceed the text and the 8 characters of
    // comment marks. With a text of 1000 and bytes of 1200, 192 spaces are added: 1000 + 4 + 192 +
    // 4 = 1200.
    EXPECT_GT(bytes, text.size() + open.size() + close.size());
    text += open + std::string(bytes - text.size() - open.size() - close.size(), ' ') + close;
    return text;
}

// Whatever stands where the downloaded table goes: the game says in one line why it plays on the
// packaged table, or plays on the file when it is fit.
TEST(HostileSettings, WhatStandsInPlaceOfTheTableIsOneLineOrTheTableInUse) {
    // Derived from the packaged file, so the two cases on either side of the limit stay exact when
    // that file grows or shrinks.
    const uint64_t limit =
        std::filesystem::file_size(GameDriver::sourceResources() + "/" + SettingsTable::kPackagedName) *
        SettingsTable::kServerSizeFactor;
    const struct {
        const char* what;
        // Called with the path of the downloaded table once the driver's data folder exists, and
        // puts there whatever the case is about.
        std::function<void(const std::filesystem::path&)> plant;
        const char* unit;  // the count unit the game then uses
        const char* line;  // the warning said, or empty for none
    } cases[] = {
        {"a folder", [](const auto& path) { std::filesystem::create_directories(path / "inside"); }, "人",
         "settings_server.plist in the writable folder is a folder"},
        {"a valid table of 100 MB",
         [](const auto& path) {
             // The stream closes when the lambda returns, so all 104,857,600 bytes are handed over
             // before the game boots.
             std::ofstream out(path, std::ios::binary);
             out << tableOfSize(100u << 20);
         },
         "人", "bytes, more than the"},
        {"a valid table a byte past the limit",
         [limit](const auto& path) { std::ofstream(path, std::ios::binary) << tableOfSize(limit + 1); }, "人",
         "bytes, more than the"},
        {"a valid table at the limit",
         [limit](const auto& path) { std::ofstream(path, std::ios::binary) << tableOfSize(limit); }, "匹", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        GameDriver::Options options;
        // Booting is put off so that the file is planted and the sink is listening before the game
        // first reads its settings.
        options.bootNow = false;
        GameDriver game(options);
        c.plant(game.dataFolder() / SettingsTable::kServerName);
        std::vector<std::string> warnings;  // outlives the game, whose shutdown still logs
        engine::Log::setSink([&](engine::LogLevel level, const std::string& line) {
            if (level >= engine::LogLevel::Warning) warnings.push_back(line);
        });
        game.boot();
        game.advance(3.0);
        const Common* screen = game.runningScreenOf<Common>();
        ASSERT_NE(screen, nullptr);
        EXPECT_EQ(screen->setting("common", "unit").asString(), c.unit);
        size_t said = 0;
        std::string all;
        for (const auto& line : warnings) {
            all += line + "\n";
            // Only lines naming the downloaded file count, so an unrelated warning from the game
            // does not upset the total. All lines are kept for the failure message.
            said += line.find(SettingsTable::kServerName) != std::string::npos ? 1 : 0;
        }
        if (*c.line == '\0') {
            EXPECT_EQ(said, 0u) << all;
        } else {
            // Exactly one, even if the table is loaded more than once during the three seconds
            // played.
            EXPECT_EQ(said, 1u) << all;
            EXPECT_NE(all.find(c.line), std::string::npos) << all;
        }
        EXPECT_TRUE(std::filesystem::exists(game.dataFolder() / SettingsTable::kServerName)) << "left where it is";
        // The game is stopped while the sink and its vector still exist, and the sink is dropped
        // before the vector goes out of scope at the end of this pass.
        game.kill();
        engine::Log::setSink({});
    }
}

}  // namespace
