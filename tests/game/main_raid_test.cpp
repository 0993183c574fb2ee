// The raid on the main screen and the boss, played through the game driver on the real main
// screen: the wait, the enemy's walks and attacks with their losses and records, the taps that
// beat it off with the video offer after, going away and coming back in the middle of a raid,
// the settings that must not be zero, and the boss that starts the boss story.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "frame/StoryPlayer.h"
#include "platform/call_journal.h"
#include "platform/director.h"
#include "platform/files.h"
#include "platform/label.h"
#include "platform/progress_timer.h"
#include "platform/render_texture.h"
#include "platform/sprite.h"
#include "platform/store.h"
#include "platform/system.h"
#include "platform/texture.h"
#include "platform/view.h"
#include "play/MainScene.h"
#include "services/GameConstants.h"
#include "services/GameManager.h"
#include "services/SafeNumber.h"
#include "services/SettingsTable.h"
#include "services/Sounds.h"
#include "support/GameDriver.h"
#include "support/GoldenPicture.h"
#include "support/LogCapture.h"
#include "support/PlayerSetups.h"
#include "support/ScreenTestApp.h"
#include "Zandor/Zandor.h"

namespace {

using common::SafeNumber;
using engine::KeyValueStore;
using engine::System;
using testing_support::GameDriver;
using testing_support::ScreenTestApp;
using testing_support::StoreSetup;

// Length of one frame the driver runs. runUntil() turns its frame count into seconds with it, so
// 90 frames read as 1.5 s, and measured times are multiples of 1/60 s.
constexpr double kFrame = 1.0 / 60.0;
// A timer fires on the first frame its time has come, counted from the frame after it was set.
constexpr double kTolerance = 3 * kFrame;
// 2027-03-07 21:04:50 Japan time.
constexpr double kClockStart = 1804421090.0;
// start() writes these three numbers into the settings table. A wait is a draw modulo kWaitSpan
// plus kWaitFixed, so it lies between 20 and 29 s, and checks that run for less than 20 s after a
// raid ends cannot meet the next one.
constexpr int kAttacks = 3;
constexpr int kWaitSpan = 10;
constexpr int kWaitFixed = 20;

// A raid under way when the screen is built: raid number n, all its attacks left.
StoreSetup raidUnderWay(int number, int classesOwned = 0) {
    // The arguments are captured by value because the returned function runs later, when the store
    // is being prepared and this call has long returned.
    return [number, classesOwned](KeyValueStore& store) {
        testing_support::raidUnderWay(store, number, kAttacks, classesOwned);
    };
}

// Each test calls start() first, since game_ is empty until then and the accessors use it
// unchecked. What the game should do is passed in through the static ScreenTestApp::setup and the
// settings table; what it did is read back from the store, the node tree and the journals.
class MainRaidTest : public ::testing::Test {
protected:
    // The setup is static and outlives the test, so a hook such as settleOnReturn would otherwise
    // act in the next test. The game goes first, while the setup it was started with is still in
    // place.
    void TearDown() override {
        game_.reset();
        ScreenTestApp::setup = {};
    }

    // Starts the game over the prepared store, the settings "common" changed as given.
    void start(const std::function<void(KeyValueStore&)>& prepare, engine::ValueMap commonSettings = {}) {
        game_.reset();  // one game at a time: a new one starts only after the last has ended
        ScreenTestApp::setup.windowTitle = "Main raid test";
        ScreenTestApp::setup.standInForAbsence = true;
        // The count changes only by raids.
        ScreenTestApp::setup.prepare = testing_support::then(
            [](KeyValueStore& store) {
                testing_support::pastTutorial(store, 100000);
                store.setStringForKey("current_count", "1000");
                store.setStringForKey("fecundity", "0");
            },
            prepare);
        GameDriver::Options options;
        options.makeApplication = [] { return new ScreenTestApp(); };
        options.clockStart = kClockStart;
        // The game is created before the settings are written because its data folder is where the
        // table has to go.
        game_ = std::make_unique<GameDriver>(options);
        engine::ValueMap settings = common::SettingsTable::loadPackaged();
        // This is a copy of the section, so the changes below reach the table only when the
        // section is assigned back to settings["common"].
        engine::ValueMap section = settings["common"].asValueMap();
        section["RAID_ATTACK"] = engine::Value(kAttacks);
        section["ENEMY_SECOND"] = engine::Value(kWaitSpan);
        section["ENEMY_SECOND_SUM"] = engine::Value(kWaitFixed);
        // The test's own values go in after the three defaults and so win over them; this is how a
        // test sets ENEMY_SECOND to 0 or RAID_ATTACK to 1.
        for (const auto& [key, value] : commonSettings) section[key] = value;
        settings["common"] = engine::Value(section);
        // Filled by a test before it calls start(); when empty, the packaged section stays as it
        // is.
        if (!adFrequency_.empty()) {
            engine::ValueMap ads = settings["adFrequency"].asValueMap();
            for (const auto& [key, value] : adFrequency_) ads[key] = value;
            settings["adFrequency"] = engine::Value(ads);
        }
        const auto path = game_->dataFolder() / common::SettingsTable::kServerName;
        ASSERT_TRUE(engine::FileUtils::writeValueMapToFile(settings, path.string()));
        // The downloaded table is read by the screens of the next run.
        game_->restart(true);
        ASSERT_NE(screen(), nullptr);
        // Drops the calls made while starting up, so a test that counts calls sees only those it
        // caused itself.
        engine::CallJournal::clear();
    }

    // The main screen is a child of the running scene, not the scene itself. It is looked up on
    // each call because a restart or a scene change replaces it; the result is null while another
    // screen runs.
    MainScene* screen() const {
        engine::Scene* scene = game_->runningScene();
        if (scene == nullptr) return nullptr;
        for (const auto& child : scene->getChildren()) {
            if (auto* main = dynamic_cast<MainScene*>(child.get())) return main;
        }
        return nullptr;
    }
    KeyValueStore& store() { return game_->store(); }
    // Gives one enemy or null, and needs the main screen to be running. It cannot show that there
    // are two, which is why enemies() counts the tag through the driver.
    engine::Sprite* enemy() const { return dynamic_cast<engine::Sprite*>(screen()->imgSquare->getChildByTag(MainScene::kTagEnemy)); }
    size_t enemies() const { return game_->findAllByTag(MainScene::kTagEnemy).size(); }
    engine::Button* enemyButton() const {
        return enemy() != nullptr ? engine::findWidgetByName<engine::Button>(enemy(), "btnEnemy") : nullptr;
    }
    // The default of -1 keeps a key that was never written apart from a raid with 0 attacks left.
    int attacksLeft() { return store().getIntegerForKey("raid_attack", -1); }
    // The count as a number: the income tick rewrites its text every 0.05 s.
    double count() { return SafeNumber::parseDouble(store().getStringForKey("current_count", "")); }
    bool raiding() { return store().getBoolForKey("raid_now"); }
    int music() { return store().getIntegerForKey("play_bgm_id", 0); }
    bool homeBadgeShown() const { return game_->find("btnHome/batch") != nullptr; }
    // Compares the end of the path, because the folder in front of it may vary. The "se" in the
    // name keeps se1.wav from matching se11.wav. The count covers the whole journal, so tests take
    // it before and after a step and compare the two.
    size_t effectsPlayed(int id) const {
        const std::string file = "se" + std::to_string(id) + ".wav";
        size_t count = 0;
        for (const auto& entry : game_->soundJournal()) {
            // The length is tested first because the subtraction is unsigned and would wrap round
            // for a path shorter than the file name.
            const bool same = entry.path.size() >= file.size() &&
                              entry.path.compare(entry.path.size() - file.size(), file.size(), file) == 0;
            count += entry.kind == engine::AudioEvent::EffectPlay && same ? 1 : 0;
        }
        return count;
    }

    // Runs frames until `done` holds, for at most `limit` seconds; the seconds it took, or -1.
    double runUntil(const std::function<bool()>& done, double limit) {
        // At least one frame runs before `done` is asked, so a condition that already holds gives
        // 1/60 s and not 0. Callers can therefore test for success with "greater than 0".
        for (int frame = 1; frame <= static_cast<int>(limit / kFrame); ++frame) {
            game_->frames(1);
            if (done()) return frame * kFrame;
        }
        return -1;
    }
    // The next random draws, made known by seeding the game's source.
    static std::vector<uint32_t> seedNextDraws(uint32_t seed, int count) {
        // Seeding twice with the same number rewinds the source: the draws are read here, then
        // handed out again to the game. The forecast holds only while nothing else draws in
        // between and the game uses them in the same order.
        System::seedRandom(seed);
        std::vector<uint32_t> draws;
        for (int i = 0; i < count; ++i) draws.push_back(System::random32());
        System::seedRandom(seed);
        return draws;
    }
    // The remainder gives 40 to 89 tenths, so a walk lasts 4.0 to 8.9 s. A draw of 123 leaves 23,
    // plus 40 is 63, which is 6.3 s. The time limits and pauses in the tests are chosen around
    // these two bounds.
    static double walkTime(uint32_t draw) { return static_cast<float>(draw % 50u + 40u) / 10.0f; }
    // Figures grow towards the bottom edge of the square: the scale is 1.0 at y = 280, about 1.1
    // at y = 140 and about 1.2 at y = 0. It takes a whole y, so callers cut off the fraction
    // first.
    static float squareScale(int y) { return static_cast<float>(280 - y) * 0.0007142857f + 1.0f; }

    // Taps the enemy until it is beaten or `most` taps are made; the gauge after each tap.
    std::vector<float> tapEnemy(int most) {
        std::vector<float> gauge;
        // Asking raiding() before each tap ends the loop right after the beating tap, whose gauge
        // value is still recorded. The length of the result is thus the number of taps the enemy
        // took.
        for (int tap = 0; tap < most && raiding(); ++tap) {
            if (!game_->tap("imgSquare/btnEnemy")) break;
            gauge.push_back(screen()->enemyGauge->getPercentage());
        }
        return gauge;
    }

    engine::ValueMap adFrequency_;
    std::unique_ptr<GameDriver> game_;
};

// ------------------------------------------------------------------ the wait

TEST_F(MainRaidTest, TheFirstWaitIsDrawnAndTheRaidStartsWhenItRunsOut) {
    // Created before start() so that it also catches what the screen logs while it is being built.
    LogCapture log;
    start([](KeyValueStore& s) {
        // A schedule of 0 means that no wait has been drawn yet, which leads to the first wait and
        // its own log line.
        s.setInteger64ForKey("raid_schedule", 0);
        // The next raid becomes number 100, so the record keys are also tried with three digits;
        // the other tests use numbers padded to two, such as 07.
        s.setIntegerForKey("raid_count", 99);
    });
    const int firstWait = store().getIntegerForKey("raid_schedule_time");
    EXPECT_GE(firstWait, kWaitFixed);
    EXPECT_LT(firstWait, kWaitFixed + kWaitSpan);
    EXPECT_EQ(store().getInteger64ForKey("raid_schedule"), static_cast<int64_t>(kClockStart));
    EXPECT_NE(log.text().find("初回！敵襲撃まで:" + std::to_string(firstWait) + "秒"), std::string::npos);

    // A new wait replaces the pending one: one start, after the drawn number of seconds.
    const uint32_t draw = seedNextDraws(4242, 1)[0];
    // Has to follow the seeding directly, as it takes the next draw. A draw ending in 7 gives 7 +
    // 20 = 27 s.
    const int wait = screen()->startRaidWait();
    EXPECT_EQ(wait, static_cast<int>(draw % kWaitSpan) + kWaitFixed);
    EXPECT_EQ(store().getIntegerForKey("raid_schedule_time"), wait);
    EXPECT_TRUE(screen()->isScheduled(Common::kRaidStartKey));
    EXPECT_EQ(enemies(), 0u);
    // The limit of 40 s lies well above the longest wait of 29 s, so -1 comes back only if the
    // raid never starts.
    EXPECT_NEAR(runUntil([&] { return raiding(); }, 40), wait, kTolerance);

    // Read in the very frame the raid began, so it falls in the same minute as the stamp the game
    // stored.
    const int64_t startedAt = System::unixTime();
    EXPECT_EQ(store().getIntegerForKey("raid_count"), 100);
    EXPECT_EQ(attacksLeft(), kAttacks);
    // Japan is nine hours ahead of UTC. The clock starts at 21:04:50 and the wait is 20 to 29 s,
    // so the expected text is "03/07 21:05"; the minute has turned over since the game began.
    const engine::LocalTime local = System::civilTime(startedAt, 9 * 3600);
    char expectedDate[32];
    std::snprintf(expectedDate, sizeof expectedDate, "%02d/%02d %02d:%02d", local.month, local.day, local.hour, local.minute);
    EXPECT_EQ(store().getStringForKey("raid_datetime_100"), expectedDate) << "local (Japan) time of the start";
    EXPECT_TRUE(homeBadgeShown());
    EXPECT_FALSE(store().getBoolForKey("tab_batch_home")) << "the badge is not remembered for later screens";
    EXPECT_EQ(music(), 4);
    ASSERT_EQ(enemies(), 1u);
    EXPECT_LT(enemy()->getOpacity(), 40) << "a new raid's enemy fades in";
    game_->advance(1.1);
    EXPECT_EQ(enemy()->getOpacity(), 255);

    EXPECT_FALSE(screen()->isScheduled(Common::kRaidStartKey)) << "no second start is pending during the raid";
}

TEST_F(MainRaidTest, TheRestOfAStoredWaitIsClampedToTheWait) {
    // The rest is the stored wait less the time gone by, kept between 0 and the stored wait. 100 -
    // 40 leaves 60; a clock set back by 500 would give 600 and is held at 100; 100 - 1000 is below
    // zero and becomes 0, as does a negative stored wait.
    const struct {
        int64_t startedAgo;  // negative: the clock was set back since
        int storedWait;
        int expected;
    } cases[] = {{40, 100, 60}, {-500, 100, 100}, {1000, 100, 0}, {5, -30, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "started " << c.startedAgo << " s ago, wait " << c.storedWait);
        LogCapture log;
        start([&c](KeyValueStore& s) {
            s.setInteger64ForKey("raid_schedule", System::unixTime() - c.startedAgo);
            s.setIntegerForKey("raid_schedule_time", c.storedWait);
        });
        EXPECT_EQ(store().getIntegerForKey("raid_schedule_time"), c.expected);
        EXPECT_NEAR(store().getInteger64ForKey("raid_schedule"), System::unixTime(), 1) << "the rest starts now";
        EXPECT_NE(log.text().find("敵襲撃まで:" + std::to_string(c.expected) + "秒"), std::string::npos);
        // A wait of 0 may take two frames at most, so an overdue raid has to start practically at
        // once. The other waits get the usual tolerance of three frames.
        EXPECT_NEAR(runUntil([&] { return raiding(); }, c.expected + 2.0), c.expected, c.expected == 0 ? 2 * kFrame : kTolerance);
    }
}

// ------------------------------------------------------------------ walks and attacks

TEST_F(MainRaidTest, TheEnemyWalksAttacksAndCarriesOffTheShareUntilItsAttacksAreUsedUp) {
    start(raidUnderWay(7));
    ASSERT_EQ(enemies(), 1u);
    engine::Sprite* body = enemy();
    EXPECT_EQ(body->getOpacity(), 255) << "a raid under way is shown at once";
    EXPECT_EQ(store().getIntegerForKey("raid_count"), 7);
    const engine::Vec2 standing = body->getPosition();
    // The place comes from draw % 400 + 50 and draw % 250, so x runs from 50 to 449 and y from 0
    // to 249.
    EXPECT_GE(standing.x, 50.0f);
    EXPECT_LT(standing.x, 450.0f);
    EXPECT_LT(standing.y, 250.0f);
    // A figure lower on the square is nearer and must cover those behind it, so the order rises as
    // y falls: 550 at y = 0, 301 at y = 249.
    EXPECT_EQ(body->getLocalZOrder(), 550 - static_cast<int>(standing.y));
    EXPECT_FLOAT_EQ(body->getScale(), squareScale(static_cast<int>(standing.y)));
    ASSERT_NE(screen()->enemyGauge, nullptr);
    EXPECT_FLOAT_EQ(screen()->enemyGauge->getPercentage(), 100.0f);

    game_->advance(2.9);
    EXPECT_EQ(body->getPosition(), standing) << "the first walk starts 3 s after the raid is shown";

    const std::string unit = common::SettingsTable::load()["common"].at("unit").asString();
    // Each attack takes a tenth of what is left: 1000 becomes 900, then 810, then 729. The lost
    // amounts add up over the raid and carry one millionth more per attack. They are compared as
    // exact text, so a change in the number format or the rounding shows up here.
    const char* counts[] = {"900.000000", "810.000000", "729.000000"};
    const char* lost[] = {"100.000001", "190.000002", "271.000003"};
    for (int attack = 1; attack <= kAttacks; ++attack) {
        SCOPED_TRACE(testing::Message() << "attack " << attack);
        // Nothing else draws now: the walk's target and time come from the next three draws.
        const auto draws = seedNextDraws(900u + static_cast<uint32_t>(attack), 3);
        // 2.9 of the first 3 s have already run, which leaves 0.1 s. Later walks begin 0.5 s after
        // the loss of the attack before.
        const double untilWalk = attack == 1 ? 0.1 : 0.5;
        const size_t hits = effectsPlayed(common::sound::kHit);
        // An attack is counted off when the walk arrives, before its animation plays. The longest
        // case is 0.5 + 8.9 = 9.4 s, inside the limit of 12.
        EXPECT_NEAR(runUntil([&] { return attacksLeft() == kAttacks - attack; }, 12), untilWalk + walkTime(draws[2]),
                    kTolerance);
        // The first two draws are the target. With 523 and 260 the enemy ends at x = 123 + 50 =
        // 173 and y = 10.
        EXPECT_EQ(body->getPosition(), engine::Vec2(static_cast<float>(draws[0] % 400 + 50), static_cast<float>(draws[1] % 250)));
        EXPECT_EQ(effectsPlayed(common::sound::kHit), hits + 1);
        // On arrival the count must still be what the previous attack left, hence the index attack
        // - 2: in the second round that is counts[0], 900.
        EXPECT_DOUBLE_EQ(count(), attack == 1 ? 1000.0 : SafeNumber::parseDouble(counts[attack - 2]))
            << "the loss comes when the attack animation ends";

        EXPECT_NEAR(runUntil([&] { return store().getStringForKey("current_count") == counts[attack - 1]; }, 3), 1.0,
                    kTolerance);
        EXPECT_EQ(store().getStringForKey("raid_lost_count_07"), lost[attack - 1]);
        EXPECT_EQ(store().getStringForKey("raid_lost_total_count"), lost[attack - 1]);
        auto* label = dynamic_cast<engine::Label*>(screen()->imgSquare->getChildByTag(MainScene::kTagRaidLoss));
        ASSERT_NE(label, nullptr);
        EXPECT_EQ(label->getLocalZOrder(), 1000);
        // A tenth of 1000, 900 and 810. The label shows the whole number, without the decimals of
        // the stored amounts.
        const long long taken = attack == 1 ? 100 : attack == 2 ? 90 : 81;
        EXPECT_EQ(label->getString(), "-" + std::to_string(taken) + unit);
        // The raid ends with the loss of the last attack and not when the enemy has gone, so the
        // flag is already off while the enemy fades.
        EXPECT_EQ(raiding(), attack < kAttacks);
    }

    // The raid has run all its attacks: pattern 1, the next wait, the enemy fades out, then music 1.
    EXPECT_EQ(store().getIntegerForKey("beat_off_pattern_07"), 1);
    EXPECT_EQ(store().getIntegerForKey("beat_off_count"), 0);
    const int wait = store().getIntegerForKey("raid_schedule_time");
    EXPECT_GE(wait, kWaitFixed);
    EXPECT_LT(wait, kWaitFixed + kWaitSpan);
    EXPECT_FALSE(homeBadgeShown());
    game_->advance(1.3);
    EXPECT_EQ(enemies(), 1u);
    EXPECT_EQ(music(), 4) << "the raid music plays until the enemy has faded out";
    EXPECT_GT(runUntil([&] { return enemies() == 0; }, 1.0), 0);
    EXPECT_EQ(music(), 1);
    game_->advance(1.6);  // 3 s after the last loss
    EXPECT_EQ(screen()->imgSquare->getChildByTag(MainScene::kTagRaidLoss), nullptr) << "each loss label rose for 3 s and went";
    EXPECT_EQ(attacksLeft(), 0);

    // The wait began with the last loss, about 3 s ago, so this limit leaves room to spare.
    EXPECT_GT(runUntil([&] { return raiding(); }, wait + 1.0), 0) << "the next raid comes after the wait";
    EXPECT_EQ(store().getIntegerForKey("raid_count"), 8);
}

// ------------------------------------------------------------------ taps

TEST_F(MainRaidTest, TapsShortenTheGaugeByTheOwnedClassesAndBeatTheEnemyOnce) {
    // A tap takes 100 / (classes + 2) in whole numbers: 33 for one class, 25 for two, 7 for
    // eleven. The dropped fraction costs an extra tap, as 3 x 33 leaves 1 and 14 x 7 leaves 2, and
    // the last tap stops at 0 instead of going below it.
    const struct {
        int classesOwned;
        std::vector<float> gauge;
    } cases[] = {
        {1, {67, 34, 1, 0}},
        {2, {75, 50, 25, 0}},
        {11, {93, 86, 79, 72, 65, 58, 51, 44, 37, 30, 23, 16, 9, 2, 0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.classesOwned << " classes owned");
        start(raidUnderWay(12, c.classesOwned));
        const size_t hits = effectsPlayed(common::sound::kHit);
        // Twenty is more than the longest list of 15 taps, so the loop ends because the enemy is
        // beaten and not because the taps run out.
        EXPECT_EQ(tapEnemy(20), c.gauge);
        EXPECT_EQ(effectsPlayed(common::sound::kHit), hits + c.gauge.size());

        EXPECT_FALSE(raiding());
        EXPECT_EQ(store().getIntegerForKey("beat_off_count"), 1);
        // Pattern 3 records a raid beaten off by taps; a raid that ran all its attacks records 1.
        EXPECT_EQ(store().getIntegerForKey("beat_off_pattern_12"), 3);
        EXPECT_EQ(attacksLeft(), kAttacks);
        EXPECT_DOUBLE_EQ(count(), 1000.0) << "beaten before its first attack";
        EXPECT_GE(store().getIntegerForKey("raid_schedule_time"), kWaitFixed);
        EXPECT_EQ(music(), 1);
        ASSERT_EQ(enemies(), 1u);
        EXPECT_NE(enemy()->getActionByTag(MainScene::kEnemyDeathActionTag), nullptr) << "it dies";

        // Never beaten twice: the button is off, and a late touch end on it is ignored too.
        engine::Button* button = enemyButton();
        ASSERT_NE(button, nullptr);
        EXPECT_FALSE(button->isEnabled());
        // Calls the handler directly, since a disabled button would not pass the touch on. This
        // tries the handler's own check, while the driver's tap below tries the button.
        screen()->enemyBtnEvent(button, engine::Widget::TouchEventType::ENDED);
        game_->tap("imgSquare/btnEnemy");
        EXPECT_EQ(store().getIntegerForKey("beat_off_count"), 1);
        EXPECT_EQ(store().getIntegerForKey("beat_off_pattern_12"), 3);

        game_->advance(0.9);
        EXPECT_EQ(enemy()->getActionByTag(MainScene::kEnemyDeathActionTag), nullptr) << "it keeps its last death picture";
        EXPECT_GT(runUntil([&] { return enemies() == 0; }, 1.0), 0) << "faded out after 1.5 s";
        // Takes the time past the 3 s mark where the first walk would have begun, yet stays short
        // of the next raid, which is at least 20 s away and would set the attacks anew.
        game_->advance(10);
        EXPECT_EQ(attacksLeft(), kAttacks) << "no step of the beaten raid runs";
        EXPECT_DOUBLE_EQ(count(), 1000.0);
    }
}

TEST_F(MainRaidTest, AnEnemyWhoseRaidEndedTakesNoTaps) {
    start(raidUnderWay(3), {{"RAID_ATTACK", engine::Value(1)}});
    // The prepared raid stored three attacks. Lowering it to one before the first walk makes the
    // first attack the last, so the raid soon ends with the enemy still on the square.
    store().setIntegerForKey("raid_attack", 1);
    // The longest course is 3 s of standing, 8.9 s of walking and 1 s of attack, 12.9 s in all.
    ASSERT_GT(runUntil([&] { return !raiding(); }, 15), 0);
    ASSERT_EQ(enemies(), 1u) << "fading out";
    const float gauge = screen()->enemyGauge->getPercentage();
    for (int tap = 0; tap < 5; ++tap) {
        game_->tap("imgSquare/btnEnemy");
        // The enemy is fading out and may be gone after a tap, so its button is looked up afresh
        // each time.
        if (enemyButton() != nullptr) screen()->enemyBtnEvent(enemyButton(), engine::Widget::TouchEventType::ENDED);
    }
    EXPECT_FLOAT_EQ(screen()->enemyGauge->getPercentage(), gauge);
    EXPECT_EQ(store().getIntegerForKey("beat_off_count"), 0);
    EXPECT_EQ(store().getIntegerForKey("beat_off_pattern_03"), 1);
}

// ------------------------------------------------------------------ away and back

TEST_F(MainRaidTest, ARaidStoppedWhileAwayTakesNothingMoreAndTheNextWaitBegins) {
    LogCapture log;
    start(raidUnderWay(5));
    // The walk starts at 3 s and lasts at least 4, so at 3.5 s the enemy is surely on its way and
    // has not attacked.
    game_->advance(3.5);  // walking
    ASSERT_EQ(attacksLeft(), kAttacks);
    game_->background();
    game_->advance(30);
    game_->foreground();
    game_->advance(0.2);
    EXPECT_FALSE(store().getBoolForKey("will_enter_foreground"));
    EXPECT_NE(log.text().find("復帰！敵襲撃まで:"), std::string::npos);
    const int wait = store().getIntegerForKey("raid_schedule_time");
    EXPECT_GE(wait, kWaitFixed);
    EXPECT_TRUE(screen()->isScheduled(Common::kRaidStartKey));

    // The walk that was under way ends without an attack; the enemy leaves.
    game_->advance(12);
    // The 12 s outlast the longest walk of 8.9 s, so an attack still pending would have shown by
    // now, and they end before the shortest new wait of 20 s.
    EXPECT_EQ(attacksLeft(), kAttacks);
    EXPECT_DOUBLE_EQ(count(), 1000.0);
    // The default "none" coming back shows that no loss was written under this raid at all, not
    // even a zero.
    EXPECT_EQ(store().getStringForKey("raid_lost_count_05", "none"), "none");
    EXPECT_EQ(enemies(), 0u);
    EXPECT_EQ(store().getIntegerForKey("beat_off_pattern_05"), 0) << "a raid stopped while away has no outcome";

    EXPECT_GT(runUntil([&] { return raiding(); }, wait), 0);
    EXPECT_EQ(store().getIntegerForKey("raid_count"), 6);
    EXPECT_EQ(enemies(), 1u);
}

TEST_F(MainRaidTest, ARaidUnderWayOnReturnHasOneEnemyAndOneChainOfAttacks) {
    start(raidUnderWay(5));
    game_->advance(3.5);
    // The hook sits in the static setup and stays there until TearDown clears it. It must be set
    // before the game comes back to the foreground.
    ScreenTestApp::setup.settleOnReturn = [](KeyValueStore& s) {
        // The settling found a raid due while away and left it under way.
        s.setIntegerForKey("raid_count", 6);
        s.setIntegerForKey("raid_attack", kAttacks);
        s.setInteger64ForKey("raid_schedule", System::unixTime());
        s.setBoolForKey("raid_now", true);
    };
    game_->background();
    game_->advance(30);
    game_->foreground();
    // A start left pending by an earlier screen fires meanwhile: still one enemy.
    game_->advance(0.2);
    // Called by hand as the timer would call it, with the enemy already on the square; this must
    // not add a second enemy or a second chain of attacks.
    screen()->addEnemyAnimation(0.0f);

    // Starts with the present value and grows only when the value changes. It is sampled after
    // each frame, so two attacks landing in one frame would show as a skipped number.
    std::vector<int> attacksSeen{attacksLeft()};
    size_t mostEnemies = enemies();
    ASSERT_GT(runUntil(
                  [&] {
                      // Watched over the whole raid, because a second enemy might appear for a
                      // short time only and be gone by the end.
                      mostEnemies = std::max(mostEnemies, enemies());
                      if (attacksLeft() != attacksSeen.back()) attacksSeen.push_back(attacksLeft());
                      return !raiding();
                  },
                  60),
              0);
    EXPECT_EQ(mostEnemies, 1u);
    EXPECT_EQ(attacksSeen, (std::vector<int>{3, 2, 1, 0})) << "one attack at a time";
    EXPECT_EQ(store().getStringForKey("current_count"), "729.000000") << "three attacks, no more";
    EXPECT_EQ(store().getStringForKey("raid_lost_count_06"), "271.000003");
    EXPECT_EQ(store().getIntegerForKey("beat_off_pattern_06"), 1);
    EXPECT_EQ(store().getIntegerForKey("raid_count"), 6);
}

// ------------------------------------------------------------------ settings

TEST_F(MainRaidTest, ZeroWhereTheSettingsDivideIsReadAsOne) {
    LogCapture log;
    start(
        [](KeyValueStore& s) {
            s.setInteger64ForKey("raid_schedule", 0);
            s.setBoolForKey("boss_battle", true);
        },
        {{"ENEMY_SECOND", engine::Value(0)}, {"BOSS_LIFE", engine::Value(0)}});
    // With the divisor read as 1 the remainder is 0 for any draw, so the wait is the fixed 20 s
    // exactly.
    EXPECT_EQ(store().getIntegerForKey("raid_schedule_time"), kWaitFixed) << "r mod 1 is 0";
    EXPECT_NE(log.text().find("ENEMY_SECOND is 0; read as 1"), std::string::npos);
    ASSERT_TRUE(game_->tap("imgSquare/btnBoss"));
    EXPECT_NE(log.text().find("BOSS_LIFE is 0; read as 1"), std::string::npos);
    // With a life of 1 a tap takes 100 / 1 = 100, the whole gauge, so the first tap also starts
    // the story.
    EXPECT_FLOAT_EQ(screen()->bossGauge->getPercentage(), 0.0f) << "one tap takes all of it";
    EXPECT_NE(screen()->getChildByTag(Common::kTagStoryLayer), nullptr);
}

// ------------------------------------------------------------------ the video offer

TEST_F(MainRaidTest, ABeatenRaidMayOfferAVideoWithTheKeysOfTheSettings) {
    // The offer needs all three together: status flag 2, an ad configuration that has answered and
    // a MOVIE_SHOW of 100. Each of the last three rows spoils just one of them.
    const struct {
        const char* what;
        int statusFlag;
        bool configured;  // the ad configuration has answered, with 0 for the video type
        int movieShow;
        bool offered;
    } cases[] = {
        {"always offered", 2, true, 100, true},
        {"never offered", 2, true, 0, false},
        {"status flag 1", 1, true, 100, false},
        {"no ad configuration yet (-99)", 2, false, 100, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        LogCapture log;
        // Must come before start(), which copies it into the settings table.
        adFrequency_ = {{"MOVIE_SHOW", engine::Value(c.movieShow)}};
        const int flag = c.statusFlag;
        start([&](KeyValueStore& s) {
            raidUnderWay(2)(s);
            s.setIntegerForKey("status_flag", flag);
        });
        if (c.configured) {
            nlohmann::json videos = nlohmann::json::array();
            videos.push_back({{"ad_network_id", "1"}, {"frequency", "0"}});
            Zandor::setJsonData({{"status", 201}, {"5", videos}});
        }
        const std::string key1 = screen()->setting("app", "VIDEO_TRIGGER_KEY_1").asString();
        const std::string key2 = screen()->setting("app", "VIDEO_TRIGGER_KEY_2").asString();
        // The search of the log further down needs a real key, since looking for an empty text
        // succeeds in any log.
        ASSERT_FALSE(key1.empty());
        // With no class owned a tap takes 100 / 2 = 50, so the gauge goes to 50 and then 0. The
        // beating tap is the moment the offer is decided, so the ad configuration has to be in
        // place before it.
        ASSERT_EQ(tapEnemy(5).size(), 2u) << "no class owned: 50 a tap";
        const auto triggers = engine::CallJournal::callsTo("video", "loadTrigger");
        // Fatal on a wrong count, because front() below must not be called on an empty list.
        ASSERT_EQ(triggers.size(), c.offered ? 1u : 0u);
        if (c.offered) {
            EXPECT_EQ(triggers.front().args, (std::vector<std::string>{key1, key2}));
        }
        game_->advance(0.5);
        EXPECT_EQ(log.text().find(key1), std::string::npos) << "the keys are never logged";
        EXPECT_EQ(log.text().find(key2), std::string::npos);
    }
}

// ------------------------------------------------------------------ the boss

TEST_F(MainRaidTest, TheBossStandsOnTheSquareAndItsLastTapStartsTheBossStory) {
    start([](KeyValueStore& s) { s.setBoolForKey("boss_battle", true); }, {{"BOSS_LIFE", engine::Value(3)}});
    auto* boss = dynamic_cast<engine::Sprite*>(screen()->imgSquare->getChildByTag(MainScene::kTagBoss));
    ASSERT_NE(boss, nullptr);
    const engine::Size square = screen()->imgSquare->getContentSize();
    EXPECT_EQ(boss->getAnchorPoint(), engine::Vec2(0.5f, 0.0f));
    EXPECT_EQ(boss->getPosition(), engine::Vec2(square.width / 2, square.height / 2 - 100));
    // Order and scale are worked out from the whole y, so the fraction is cut off here before the
    // comparison.
    const int y = static_cast<int>(square.height / 2 - 100);
    EXPECT_EQ(boss->getLocalZOrder(), 550 - y);
    EXPECT_FLOAT_EQ(boss->getScale(), squareScale(y));
    ASSERT_NE(screen()->bossGauge, nullptr);
    EXPECT_FLOAT_EQ(screen()->bossGauge->getPercentage(), 100.0f);

    // The depth tick leaves the boss alone.
    game_->advance(1.0);
    // The order must still follow the boss's own y after a second of ticks.
    EXPECT_EQ(boss->getLocalZOrder(), 550 - y);

    std::vector<float> gauge;
    // A life of 3 takes 100 / 3 = 33 a tap in whole numbers: 67, 34, 1. The 1 left over needs a
    // fourth tap, so the boss takes one tap more than its life.
    for (int tap = 0; tap < 4; ++tap) {
        ASSERT_TRUE(game_->tap("imgSquare/btnBoss"));
        gauge.push_back(screen()->bossGauge->getPercentage());
    }
    EXPECT_EQ(gauge, (std::vector<float>{67, 34, 1, 0}));
    // The boss is hidden and not removed, so the pointer taken at the start is still good here.
    EXPECT_FALSE(boss->isVisible());
    EXPECT_NE(screen()->getChildByTag(Common::kTagStoryLayer), nullptr) << "the boss story plays";
    EXPECT_EQ(screen()->storyPlayer().scenarioId(), 100);
    EXPECT_TRUE(store().getBoolForKey("boss_battle")) << "the ending clears it";
    EXPECT_EQ(effectsPlayed(common::sound::kHit), 4u);
}

// ------------------------------------------------------------------ golden picture

// Three classes walking on the square and their rows, a raid under way with its enemy and a loss.
TEST_F(MainRaidTest, TheSquareWithWalkersAndAnEnemyLooksAsItDid) {
    start(raidUnderWay(1, 3), {{"SQUARE_SHOW_MAX", engine::Value(6)}});
    // Two seconds is less than the 3 s before the first walk, so the enemy is still standing where
    // it was placed when the picture is taken.
    game_->advance(2.0);
    const auto shot = game_->dataFolder() / "main_raid.png";
    ASSERT_TRUE(game_->screenshot(shot.string()));
    EXPECT_TRUE(testing_support::matchesGoldenPicture(shot, "main_raid"));
}

}  // namespace
