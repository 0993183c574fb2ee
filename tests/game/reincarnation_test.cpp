// Reincarnation, played from the records screen after the ending: what the new game resets and
// what it keeps, the door raised, the counter sent to the ranking and to analytics, the way back
// to the main screen, the lasting bonus in the production rate, and a kill at each step of it.

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "collection/RecordScene.h"
#include "platform/call_journal.h"
#include "platform/director.h"
#include "platform/scene.h"
#include "platform/scripted_input.h"
#include "platform/store.h"
#include "platform/system.h"
#include "play/MainScene.h"
#include "services/Economy.h"
#include "services/GameManager.h"
#include "services/SafeNumber.h"
#include "services/SettingsTable.h"
#include "services/StoreKeys.h"
#include "support/GameDriver.h"
#include "support/GameHooks.h"
#include "support/PlayerSetups.h"
#include "support/ScreenTestApp.h"
#include "support/ShownPage.h"

namespace {

using common::StoreKeys;
using engine::CallJournal;
using engine::KeyValueStore;
using engine::System;
using testing_support::GameDriver;
using testing_support::ScreenTestApp;
using testing_support::StoreSetup;

// 2027-03-07 21:04:50 Japan time.
constexpr double kClockStart = 1804421090.0;
// Lies 4421090 s, about 51 days, before kClockStart, so a game_start_time rewritten by a
// reincarnation can't be mistaken for the old one.
constexpr int64_t kFirstGameStart = 1800000000;

// A player who has seen the ending: three classes, a door of level `door`, records and the shop's goods.
StoreSetup afterTheEnding(int door, int reincarnations) {
    // Captures by value, because the setup runs later, when the store is prepared, and the
    // arguments are gone by then.
    return [=](KeyValueStore& store) {
        store.setBoolForKey("show_prologue", true);
        store.setBoolForKey("show_ending", true);
        store.setBoolForKey("reincarnation_possible", true);
        // Door 0 leaves the key unwritten, so the first row of the door cases covers a player
        // whose store holds no door level.
        if (door > 0) store.setIntegerForKey("fecundity_level", door);
        store.setIntegerForKey("reincarnation", reincarnations);
        // Gives counts 10, 20, 30, levels 2, 3, 4 and items for classes 1 and 3. No count or level
        // equals its reset value (0 and 1), so a class that was skipped by the reset shows.
        for (int c = 1; c <= 3; ++c) {
            store.setIntegerForKey(StoreKeys::classCount(c), 10 * c);
            store.setIntegerForKey(StoreKeys::classLevel(c), c + 1);
            store.setBoolForKey(StoreKeys::classItem(c), c != 2);
        }
        store.setStringForKey("current_count", "5000000.500000");
        store.setStringForKey("fecundity", "123.400000");
        // The kept values from here down all differ from one another, so one key written with
        // another's value would be noticed.
        store.setStringForKey("total_count", "98765432.000000");
        store.setStringForKey("highest_count", "6000000.000000");
        store.setStringForKey("tap_count", "4321");
        store.setStringForKey("tap_fecundity_count", "8765");
        store.setIntegerForKey("raid_count", 7);
        store.setStringForKey("raid_datetime_07", "03/07 20:00");
        store.setStringForKey("raid_lost_total_count", "555.000000");
        store.setIntegerForKey("beat_off_count", 2);
        store.setIntegerForKey("beat_off_item_count", 1);
        store.setIntegerForKey("defense_count", 3);
        store.setIntegerForKey("defense_max", 5);
        store.setBoolForKey("ad_delete", true);
        store.setInteger64ForKey("game_start_time", kFirstGameStart);
    };
}

// What a reincarnation writes, as the store holds it.
std::map<std::string, std::string> newGameKeys(KeyValueStore& store) {
    // Everything is turned into text so that two snapshots, one before a kill and one after,
    // compare as whole maps and a mismatch prints the key with both values.
    std::map<std::string, std::string> keys;
    keys["current_count"] = store.getStringForKey("current_count");
    keys["fecundity"] = store.getStringForKey("fecundity");
    // Goes through all eleven classes although the player owns three. A key that is absent reads
    // as an unowned class: count 0, level 1, no item.
    for (int c = 1; c <= 11; ++c) {
        keys[StoreKeys::classCount(c)] = std::to_string(store.getIntegerForKey(StoreKeys::classCount(c), 0));
        keys[StoreKeys::classLevel(c)] = std::to_string(store.getIntegerForKey(StoreKeys::classLevel(c), 1));
        keys[StoreKeys::classItem(c)] = store.getBoolForKey(StoreKeys::classItem(c)) ? "true" : "false";
    }
    keys["raid_now"] = store.getBoolForKey("raid_now") ? "true" : "false";
    // The default of -1 keeps a missing raid_attack apart from a stored 0.
    keys["raid_attack"] = std::to_string(store.getIntegerForKey("raid_attack", -1));
    keys["game_start_time"] = std::to_string(store.getInteger64ForKey("game_start_time"));
    keys["reincarnation"] = std::to_string(store.getIntegerForKey("reincarnation"));
    keys["reincarnation_possible"] = store.getBoolForKey("reincarnation_possible") ? "true" : "false";
    keys["fecundity_level"] = std::to_string(store.getIntegerForKey("fecundity_level", 0));
    return keys;
}

// Holds one game at a time and starts it in one of two ways: openRecords builds the records screen
// directly, playToTheRecords walks there through the real game. Helpers that use ASSERT_ macros
// return void, since a failing one returns from the function it stands in.
class ReincarnationTest : public ::testing::Test {
protected:
    // The game goes before the setup it was started with. ScreenTestApp::setup is static, so a
    // page or store setup left in it would reach the next test.
    void TearDown() override {
        game_.reset();
        ScreenTestApp::setup = {};
    }

    // The records screen of the player, built straight away.
    void openRecords(const StoreSetup& prepare) {
        // A test may call this several times, so the previous game is destroyed before the shared
        // setup is refilled. The setup has to be complete before the driver is made, since the
        // driver's application starts from it.
        game_.reset();
        testing_support::registerGameScreens();
        ScreenTestApp::setup = {};
        ScreenTestApp::setup.windowTitle = "Reincarnation test";
        ScreenTestApp::setup.page = 4;
        // The caller's setup runs second and wins where both write the same key. The raid test
        // relies on this to replace the day-long wait (86400 s) with one of 1 s.
        ScreenTestApp::setup.prepare = testing_support::then(
            [](KeyValueStore& store) { testing_support::pastTutorial(store, 86400); }, prepare);
        GameDriver::Options options;
        options.makeApplication = [] { return new ScreenTestApp(); };
        options.clockStart = kClockStart;
        game_ = std::make_unique<GameDriver>(options);
        game_->frames(1);
        ASSERT_NE(runningScreen<RecordScene>(), nullptr);
        // Drops the calls made while the screen came up, so that later checks see just what the
        // button presses caused.
        CallJournal::clear();
    }
    // The real game: from the main screen through the records tab.
    void playToTheRecords(const StoreSetup& prepare) {
        // No makeApplication is given, so the driver runs its own default application. The store
        // is reached through the driver, which is why it is filled after the driver is made, then
        // flushed, and the game restarted to begin from those values.
        game_.reset();
        GameDriver::Options options;
        options.clockStart = kClockStart;
        game_ = std::make_unique<GameDriver>(options);
        testing_support::pastTutorial(store(), 86400);
        prepare(store());
        store().flush();
        game_->restart(true);
        // 12 s is a limit, not a wait: stepping stops on the first frame that has the main screen
        // running.
        ASSERT_TRUE(advanceUntil<MainScene>(12.0));
        ASSERT_TRUE(game_->tap("layoutFooter/btnRecord"));
        ASSERT_TRUE(advanceUntil<RecordScene>(1.0));
        CallJournal::clear();
    }
    // Opens the question and lets 0.2 s pass, so that the dialog is there for pressYes to tap.
    void pressNewGame() {
        ASSERT_TRUE(game_->tap("btnNewGame"));
        game_->advance(0.2);
        ASSERT_NE(runningScreen<RecordScene>()->getChildByTag(Common::kTagDialog), nullptr);
    }
    // Adds no waiting after the tap, so a caller can look at the store as the press itself left
    // it, before the fade has run.
    void pressYes() { ASSERT_TRUE(game_->tap("imgDialog/btnYes")); }

    template <class T>
    T* runningScreen() const {
        // While a fade runs, the running scene is the transition, and the answer is null even
        // though the next screen already exists. A screen therefore counts as running only once
        // its fade is over. The screen is looked for among the scene's direct children.
        engine::Scene* scene = game_->runningScene();
        if (scene == nullptr || dynamic_cast<engine::TransitionFade*>(scene) != nullptr) return nullptr;
        for (const auto& child : scene->getChildren()) {
            if (auto* screen = dynamic_cast<T*>(child.get())) return screen;
        }
        return nullptr;
    }
    template <class T>
    bool advanceUntil(double seconds) {
        // Steps frame by frame at 60 a second, so 2.5 s allows at most 150 frames. If the screen
        // is already running, no frame passes.
        for (int i = 0; i < static_cast<int>(seconds * 60) && runningScreen<T>() == nullptr; ++i) game_->frames(1);
        return runningScreen<T>() != nullptr;
    }
    KeyValueStore& store() { return game_->store(); }

    std::unique_ptr<GameDriver> game_;
};

// Uses the whole route from the main screen, then checks in turn what is reset, what is kept,
// which calls went out and when the fade ends.
TEST_F(ReincarnationTest, TheNewGameResetsTheCountAndClassesKeepsTheRecordsAndRaisesTheDoor) {
    playToTheRecords(afterTheEnding(3, 0));
    pressNewGame();
    KeyValueStore& s = store();
    // Read after the question is open and not taken from the setup, because the game has been
    // running since then and may have added to both.
    const std::string total = s.getStringForKey("total_count");
    const std::string highest = s.getStringForKey("highest_count");
    pressYes();
    // Compared as stored text: the count is written as a bare "0", the rate with six decimals.
    EXPECT_EQ(s.getStringForKey("current_count"), "0");
    EXPECT_EQ(s.getStringForKey("fecundity"), "0.000000");
    for (int c = 1; c <= 11; ++c) {
        // The defaults (-1 and true) are the opposite of what is expected, so a key that was never
        // written fails. All eleven classes must be written, owned or not.
        EXPECT_EQ(s.getIntegerForKey(StoreKeys::classCount(c), -1), 0) << c;
        EXPECT_EQ(s.getIntegerForKey(StoreKeys::classLevel(c), -1), 1) << c;
        EXPECT_FALSE(s.getBoolForKey(StoreKeys::classItem(c), true)) << c;
    }
    EXPECT_FALSE(s.getBoolForKey("raid_now"));
    // The expected value comes from the packaged settings, so a change of balance there needs no
    // change here.
    const auto settings = common::SettingsTable::loadPackaged();
    EXPECT_EQ(s.getIntegerForKey("raid_attack"), settings.at("common").at("RAID_ATTACK").asInt());
    // The new main screen, made at once, has begun a fresh wait for the next raid.
    EXPECT_EQ(s.getInteger64ForKey("raid_schedule", -1), System::unixTime());
    // A lower bound, because the wait may come out longer than ENEMY_SECOND_SUM. A missing key
    // reads as -1 and fails.
    EXPECT_GE(s.getIntegerForKey("raid_schedule_time", -1), settings.at("common").at("ENEMY_SECOND_SUM").asInt());
    EXPECT_EQ(s.getInteger64ForKey("game_start_time"), System::unixTime());
    EXPECT_EQ(s.getIntegerForKey("reincarnation"), 1);
    EXPECT_FALSE(s.getBoolForKey("reincarnation_possible"));
    // Door 3 goes straight to 5, not to 4.
    EXPECT_EQ(s.getIntegerForKey("fecundity_level"), 5);
    EXPECT_EQ(s.pendingCount(), 0u) << "flushed";

    // Kept: totals, records, the shop's goods, the flags of the story.
    EXPECT_EQ(s.getStringForKey("total_count"), total);
    EXPECT_EQ(s.getStringForKey("highest_count"), highest);
    EXPECT_EQ(s.getStringForKey("tap_count"), "4321");
    EXPECT_EQ(s.getStringForKey("tap_fecundity_count"), "8765");
    EXPECT_EQ(s.getIntegerForKey("raid_count"), 7);
    EXPECT_EQ(s.getStringForKey("raid_datetime_07"), "03/07 20:00");
    EXPECT_EQ(s.getStringForKey("raid_lost_total_count"), "555.000000");
    EXPECT_EQ(s.getIntegerForKey("beat_off_count"), 2);
    EXPECT_EQ(s.getIntegerForKey("beat_off_item_count"), 1);
    EXPECT_EQ(s.getIntegerForKey("defense_count"), 3);
    EXPECT_EQ(s.getIntegerForKey("defense_max"), 5);
    EXPECT_TRUE(s.getBoolForKey("ad_delete"));
    EXPECT_TRUE(s.getBoolForKey("show_ending"));
    EXPECT_TRUE(s.getBoolForKey("show_prologue"));
    EXPECT_TRUE(s.getBoolForKey("tutorial_end"));

    const auto ranking = CallJournal::lastCallTo("java", "sendReincarnationRanking");
    // The count sent is the new one, 1, after the store held 0.
    EXPECT_EQ(ranking.args, (std::vector<std::string>{"reincarnation", "1"}));
    const auto event = CallJournal::lastCallTo("java", "trackEvent");
    // The label is the new count padded to two digits, so 1 becomes "01" before the counter word.
    EXPECT_EQ(event.args, (std::vector<std::string>{"RESULT", "転生", "01回"}));

    // The shown page is already the main one while the fade still runs; the scene itself follows
    // later.
    EXPECT_EQ(testing_support::shownPage(), 1);
    // Brackets the fade: not over after 1.9 s, over by 2.4 s at the latest.
    game_->advance(1.9);
    EXPECT_EQ(runningScreen<MainScene>(), nullptr) << "a fade of 2.0 s";
    ASSERT_TRUE(advanceUntil<MainScene>(0.5));
}

TEST_F(ReincarnationTest, TheDoorRisesToFiveThenOneLevelAPerReincarnationUpToEight) {
    // The rows follow min(8, max(5, door + 1)): door 3 gives max(5, 4) = 5, door 5 gives 6, and
    // door 8 stays at 8. The label pads to at least two digits, so 99 + 1 gives three digits
    // uncut.
    const struct { int door; int reincarnations; int raised; const char* label; } cases[] = {
        {0, 0, 5, "01回"}, {1, 0, 5, "01回"}, {3, 0, 5, "01回"}, {4, 0, 5, "01回"}, {5, 1, 6, "02回"},
        {6, 2, 7, "03回"}, {7, 3, 8, "04回"}, {8, 11, 8, "12回"}, {8, 99, 8, "100回"},
    };
    for (const auto& c : cases) {
        // Each row gets a new game and a cleared journal, so lastCallTo can't return the event of
        // the row before.
        openRecords(afterTheEnding(c.door, c.reincarnations));
        pressNewGame();
        pressYes();
        EXPECT_EQ(store().getIntegerForKey("fecundity_level"), c.raised) << "door " << c.door;
        EXPECT_EQ(store().getIntegerForKey("reincarnation"), c.reincarnations + 1);
        EXPECT_EQ(CallJournal::lastCallTo("java", "trackEvent").args.at(2), c.label);
    }
}

TEST_F(ReincarnationTest, TheNextGameProducesWithTheRaisedDoorAndTheLastingBonus) {
    playToTheRecords(afterTheEnding(3, 0));
    pressNewGame();
    pressYes();
    ASSERT_TRUE(advanceUntil<MainScene>(2.5));
    MainScene* main = runningScreen<MainScene>();
    // The door of level 5 produces its own amount per tap.
    const auto settings = common::SettingsTable::loadPackaged();
    // Taken from the entry for level "5", the level that door 3 is raised to.
    const int64_t perTap = common::SafeNumber::parseInt64(settings.at("production").at("5").at("value").asString());
    ASSERT_TRUE(game_->tap("imgSquare/btnDoor"));
    // Exact equality holds because the count was reset to 0 and the rate is still 0, so this one
    // tap is the only income.
    EXPECT_EQ(common::SafeNumber::parseInt64(store().getStringForKey("current_count")), perTap);

    // A first farmer: 0.1 a second, door 5's factor, and half as much again for the reincarnation.
    engine::ScrollView* scroll = main->scrollMain;
    engine::Node* levelUp = game_->find("imgClass01/btnLvUp");
    ASSERT_NE(levelUp, nullptr);
    const engine::Vec2 at = scroll->getInnerContainerPosition();
    // Taps land on screen positions, so the button is first scrolled to height 560. A button whose
    // centre is at 300 moves the container up by 260.
    scroll->setInnerContainerPosition(engine::Vec2(at.x, at.y + (560.0f - engine::ScriptedInput::centreOf(*levelUp).y)));
    ASSERT_TRUE(game_->tap("imgClass01/btnLvUp"));
    game_->advance(0.2);
    ASSERT_TRUE(game_->tap("imgDialog/btnRelease"));
    // 0.1 * 1.7 * 1.5 is 0.255, stored as "0.255000". The factor is widened from a float, which
    // adds less than the sixth decimal can show.
    EXPECT_EQ(store().getStringForKey("fecundity"),
              common::SafeNumber::sixDecimals(0.1 * static_cast<double>(1.7f) * 1.5));
}

TEST_F(ReincarnationTest, AKillAtAnyStepLeavesTheOldGameOrTheNewOneNeverAMix) {
    // afterYes is the time in seconds between the press and the kill. With 0 the kill follows the
    // press with no time advanced, so the press alone must have saved everything.
    const struct { const char* step; double afterYes; bool pressYes; } cases[] = {
        {"the question open", 0, false},
        {"right after yes", 0, true},
        {"during the fade", 1.0, true},
        {"on the new main screen", 2.5, true},
    };
    // Every key of the old game, or every key of the new one.
    const auto isOldGame = [](const std::map<std::string, std::string>& keys) {
        // Matches the setup of door 6 and 2 reincarnations. The count is only required to differ
        // from the reset "0", not to have an exact value.
        return keys.at("reincarnation") == "2" && keys.at("fecundity_level") == "6" &&
               keys.at("reincarnation_possible") == "true" && keys.at("class01_count") == "10" &&
               keys.at("class03_level") == "4" && keys.at("class01_item") == "true" &&
               keys.at("game_start_time") == std::to_string(kFirstGameStart) && keys.at("current_count") != "0";
    };
    const auto isNewGame = [](const std::map<std::string, std::string>& keys) {
        // All eleven classes must be at their starting values. One leftover class makes this
        // false, and since the old-game test is then false too, a mix fits neither.
        bool classesGone = true;
        for (int c = 1; c <= 11; ++c) {
            classesGone = classesGone && keys.at(StoreKeys::classCount(c)) == "0" &&
                          keys.at(StoreKeys::classLevel(c)) == "1" && keys.at(StoreKeys::classItem(c)) == "false";
        }
        return classesGone && keys.at("reincarnation") == "3" && keys.at("fecundity_level") == "7" &&
               keys.at("reincarnation_possible") == "false" && keys.at("fecundity") == "0.000000" &&
               keys.at("game_start_time") != std::to_string(kFirstGameStart) && keys.at("raid_now") == "false";
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.step);
        openRecords(afterTheEnding(6, 2));
        pressNewGame();
        if (c.pressYes) pressYes();
        if (c.afterYes > 0) game_->advance(c.afterYes);
        // Taken from the running game, so the comparison after the boot shows whether any of these
        // values was still only in memory.
        const auto beforeKill = newGameKeys(store());
        game_->kill(false);
        ScreenTestApp::setup.prepare = nullptr;  // the next start shows the store as the kill left it
        game_->boot();
        const auto keys = newGameKeys(store());
        EXPECT_EQ(keys, beforeKill) << "nothing written was left unflushed";
        // Both tests are checked in both directions, so a half-written store fails whichever game
        // was expected.
        EXPECT_EQ(isNewGame(keys), c.pressYes);
        EXPECT_EQ(isOldGame(keys), !c.pressYes);
    }
}

TEST_F(ReincarnationTest, ARaidUnderWayIsClearedAndNoRaidStartsDuringTheFade) {
    // First part: a raid is already running when the player presses yes, and the press alone must
    // end it.
    openRecords(testing_support::then(afterTheEnding(3, 0), [](KeyValueStore& store) {
        testing_support::raidUnderWay(store, 7, 2);
    }));
    pressNewGame();
    pressYes();
    EXPECT_FALSE(store().getBoolForKey("raid_now"));
    // A wait that ran out during the fade would start raid 8 here.
    openRecords(testing_support::then(afterTheEnding(3, 0), [](KeyValueStore& store) {
        // Replaces the day-long wait with 1 s, which runs out inside the 1.9 s advanced below
        // while the fade is still on.
        testing_support::pastTutorial(store, 1);
    }));
    pressNewGame();
    pressYes();
    game_->advance(1.9);
    // Still 7: no raid was started, and the reincarnation did not reset the counter either.
    EXPECT_EQ(store().getIntegerForKey("raid_count"), 7);
    EXPECT_FALSE(store().getBoolForKey("raid_now"));
    ASSERT_TRUE(advanceUntil<MainScene>(0.5));
    // The main screen starts a fresh wait; the history goes on from raid 7.
    EXPECT_GT(store().getInteger64ForKey("raid_schedule"), 0);
    EXPECT_GE(store().getIntegerForKey("raid_schedule_time"),
              common::SettingsTable::loadPackaged().at("common").at("ENEMY_SECOND_SUM").asInt());
    EXPECT_EQ(store().getStringForKey("raid_datetime_07"), "03/07 20:00");
}

TEST_F(ReincarnationTest, OnePressReincarnatesOnceAndNothingElseActsDuringTheFade) {
    openRecords(afterTheEnding(3, 0));
    pressNewGame();
    pressYes();
    game_->advance(0.3);
    // The question is gone; the new-game button and the tabs under it do nothing more.
    game_->tap("btnNewGame");
    // Long enough for a second question to open if the button still worked, so the next tap on yes
    // would find it.
    game_->advance(0.2);
    game_->tap("imgDialog/btnYes");
    game_->tap("layoutFooter/btnShop");
    game_->advance(0.1);
    // The shop tab would have changed the page to 3.
    EXPECT_EQ(testing_support::shownPage(), 1);
    // 0.6 s of the 2.0 s fade have gone by, so about 1.4 s remain, within the limit given here.
    ASSERT_TRUE(advanceUntil<MainScene>(2.0));
    EXPECT_EQ(store().getIntegerForKey("reincarnation"), 1);
    EXPECT_EQ(CallJournal::countOf("java", "sendReincarnationRanking"), 1u);
}

TEST_F(ReincarnationTest, ARunningBoostGoesOnWhileTheRateStaysZero) {
    openRecords(testing_support::then(afterTheEnding(3, 0), [](KeyValueStore& store) {
        store.setIntegerForKey("is_boost", 2);
        store.setIntegerForKey("boost_time", 300);
    }));
    pressNewGame();
    pressYes();
    EXPECT_EQ(store().getIntegerForKey("is_boost"), 2);
    // Allows 2 s to have been counted off the 300 while the dialog opened. A boost that was reset
    // or restarted by the press would not keep both this and is_boost.
    EXPECT_GE(store().getIntegerForKey("boost_time"), 298);
    EXPECT_EQ(store().getStringForKey("fecundity"), "0.000000");
}

}  // namespace
