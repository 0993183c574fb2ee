// Raids on the classes, shop and records screens, played through the game driver on a screen of
// the screen base: the wait, the approaches and attacks, the losses and records, the badge and the
// music, the records screen's notices, and what going away and coming back do to a raid.

#include <gtest/gtest.h>

#include <cfloat>
#include <climits>
#include <cmath>
#include <fstream>
#include <functional>
#include <memory>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "support/BareScreen.h"
#include "platform/director.h"
#include "platform/log.h"
#include "platform/notification_center.h"
#include "platform/store.h"
#include "platform/system.h"
#include "platform/view.h"
#include "services/GameManager.h"
#include "services/SafeNumber.h"
#include "services/SettingsTable.h"
#include "services/Sounds.h"
#include "support/GameDriver.h"
#include "support/PlayerSetups.h"
#include "support/ScreenTestApp.h"

namespace {

using common::SafeNumber;
using engine::KeyValueStore;
using engine::System;
using testing_support::GameDriver;
using testing_support::ScreenTestApp;
using testing_support::StoreSetup;

constexpr double kFrame = 1.0 / 60.0;
// A timer fires on the first frame its time has come; the driver starts counting a frame late.
constexpr double kTolerance = 3 * kFrame;
// 2027-03-07 21:04:50 Japan time.
constexpr double kClockStart = 1804421090.0;

// Counts the records screen's notices.
struct Notices {
    // Make one after the game has booted: declared later, it is destroyed first and takes its
    // observers out while the game is still there.
    int attackStatus = 0;
    int lostStatus = 0;
    Notices() {
        auto* centre = engine::NotificationCenter::getInstance();
        // The object's own address is the observer's key, and the callbacks write through it. The
        // destructor removes both by that key.
        centre->addObserver(this, "updateAttackStatus", [this](void*) { ++attackStatus; });
        centre->addObserver(this, "updateLostStatus", [this](void*) { ++lostStatus; });
    }
    ~Notices() { engine::NotificationCenter::getInstance()->removeAllObservers(this); }
    // A copy would have an address that was never registered, while the callbacks went on counting
    // in the first object.
    Notices(const Notices&) = delete;
    Notices& operator=(const Notices&) = delete;
};

// The game's next random draws, made known by seeding its source: the same formulas as the
// raid's give the expected waits.
std::vector<uint32_t> seedNextDraws(uint32_t seed, int count) {
    // Seeds twice: once to read the numbers ahead, once more to wind the source back so that the
    // game draws the same ones. This holds only if the call comes after the game's previous draw
    // and before the one to be predicted.
    System::seedRandom(seed);
    std::vector<uint32_t> draws;
    for (int i = 0; i < count; ++i) draws.push_back(System::random32());
    System::seedRandom(seed);
    return draws;
}
// The remainder plus 50 runs from 50 to 99, so a wait lies between 5.0 and 9.9 seconds in steps of
// a tenth. A draw of 123 gives 23 + 50 = 73, that is 7.3 seconds.
double approachWait(uint32_t draw) { return static_cast<float>(draw % 50u + 50u) / 10.0f; }
// A seed whose first draw gives an approach of `low` to `high` seconds.
uint32_t seedForApproach(double low, double high) {
    // Has no upper bound, so the range asked for must contain a wait that can occur, between 5.0
    // and 9.9. The source is left seeded with the seed returned.
    for (uint32_t seed = 1;; ++seed) {
        const double wait = approachWait(seedNextDraws(seed, 1)[0]);
        if (wait >= low && wait <= high) return seed;
    }
}

// Each test fills in the static setup and `prepare` first and builds its GameDriver afterwards,
// since the application reads them while it starts.
class RaidPagesTest : public ::testing::Test {
protected:
    static ScreenTestApp::Setup& app() { return ScreenTestApp::setup; }
    // What the test adds to the store before the screen is built.
    static inline StoreSetup prepare;

    void SetUp() override {
        // Screens of the screen base alone, without the page's own screen, over 1000 of count that
        // changes only by raids.
        app().windowTitle = "Raid test";
        app().page = 2;
        app().makeScene = &BareScreen::createScene;
        app().standInForAbsence = true;
        // Being static, it would otherwise carry over from one test to the next.
        prepare = nullptr;
        app().settleOnReturn = nullptr;
    }
    void TearDown() override {
        // A sink set by a test refers to that test's local variables, so it must not stay in place
        // after the test.
        engine::Log::setSink({});
        app() = {};
    }

    static GameDriver::Options options(bool bootNow = true) {
        GameDriver::Options o;
        // The common values go in first, so a test's own `prepare` can overwrite them, as the
        // cases with another count do. `prepare` is looked up when the store is filled, not when
        // options() is called.
        app().prepare = [](KeyValueStore& store) {
            store.setStringForKey("current_count", "1000");
            store.setStringForKey("fecundity", "0");
            if (prepare) prepare(store);
        };
        o.makeApplication = [] { return new ScreenTestApp(); };
        o.clockStart = kClockStart;
        o.bootNow = bootNow;
        return o;
    }
    // A raid wait of `seconds` from now, stored as a screen leaves it.
    static std::function<void(KeyValueStore&)> waitOf(int seconds) {
        // The time is read when the hook runs, so the wait is counted from the game's clock at
        // that moment and not from the call to waitOf().
        return [seconds](KeyValueStore& store) {
            store.setInteger64ForKey("raid_schedule", System::unixTime());
            store.setIntegerForKey("raid_schedule_time", seconds);
        };
    }

    // Runs frames until `done` holds, for at most `limit` seconds; the seconds it took, or -1.
    static double runUntil(GameDriver& game, const std::function<bool()>& done, double limit) {
        // The condition is checked only after a frame has run, so success gives at least one
        // frame's time and never 0. That lets callers tell it from -1 with a plain "greater than
        // 0".
        for (int frame = 1; frame <= static_cast<int>(limit / kFrame); ++frame) {
            game.frames(1);
            if (done()) return frame * kFrame;
        }
        return -1;
    }
    // A missing key gives -1, so it cannot be mistaken for a raid whose attacks have all been
    // made.
    static int attacksLeft(GameDriver& game) { return game.store().getIntegerForKey("raid_attack", -1); }
    static bool raiding(GameDriver& game) { return game.store().getBoolForKey("raid_now"); }
    static int commonSetting(const char* key) {
        return common::SettingsTable::load()["common"].at(key).asInt();
    }
    // The remainder by ENEMY_SECOND is the random part and ENEMY_SECOND_SUM the fixed one. With
    // 100 and 30, a draw of 250 would give 50 + 30 = 80 seconds. ENEMY_SECOND must not be 0 here,
    // as the remainder would be undefined.
    static int raidWait(uint32_t draw) {
        return static_cast<int>(draw % static_cast<uint32_t>(commonSetting("ENEMY_SECOND"))) +
               commonSetting("ENEMY_SECOND_SUM");
    }
    static std::vector<std::string> musicPlayed(const GameDriver& game) {
        std::vector<std::string> played;
        // Keeps the journal's order, so the last name is the music started last. Folders are cut
        // off to leave the file name alone.
        for (const auto& entry : game.soundJournal()) {
            if (entry.kind != engine::AudioEvent::MusicPlay) continue;
            const auto slash = entry.path.find_last_of('/');
            played.push_back(slash == std::string::npos ? entry.path : entry.path.substr(slash + 1));
        }
        return played;
    }
    static bool homeBadgeShown(const GameDriver& game) { return game.find("btnHome/batch") != nullptr; }
};

TEST_F(RaidPagesTest, ARaidRunsItsAttacksThenTheNextWaitBegins) {
    prepare = waitOf(30);
    GameDriver game(options());
    const int attacks = commonSetting("RAID_ATTACK");
    // At least two attacks are needed to see both pauses, the 5 seconds before the first and the
    // half second before a later one.
    ASSERT_GE(attacks, 2);
    EXPECT_FALSE(homeBadgeShown(game));

    EXPECT_NEAR(runUntil(game, [&] { return raiding(game); }, 40), 30, kTolerance);
    KeyValueStore& store = game.store();
    EXPECT_EQ(store.getIntegerForKey("raid_count"), 1);
    EXPECT_EQ(attacksLeft(game), attacks);
    // The raid starts 30 seconds after 21:04:50, at 21:05:20, and the stored text stops at the
    // minute.
    EXPECT_EQ(store.getStringForKey("raid_datetime_01"), "03/07 21:05") << "local (Japan) time of the start";
    EXPECT_TRUE(store.getBoolForKey("tab_batch_home"));
    EXPECT_TRUE(homeBadgeShown(game));
    EXPECT_EQ(store.getIntegerForKey("play_bgm_id"), 4);
    ASSERT_FALSE(musicPlayed(game).empty());
    EXPECT_EQ(musicPlayed(game).back(), "bgm04.wav");

    // Each attack takes the whole part of the single-precision share and records all of it.
    const double share = static_cast<double>(0.1f);
    // The expected sums below are worked out with 0.1, so a different share in the settings has to
    // stop the test here.
    ASSERT_FLOAT_EQ(common::SettingsTable::load()["common"].at("RAID_ATTACK_MAG").asFloat(), 0.1f);
    double count = 1000;
    double lost = 0;
    uint32_t nextWaitDraw = 0;
    for (int attack = 1; attack <= attacks; ++attack) {
        const bool last = attack == attacks;
        // Seeds during the pause, before the approach makes its draw. The last attack is followed
        // by a second draw, the wait for the next raid, so two numbers are read ahead then.
        const auto draws = seedNextDraws(7000u + static_cast<uint32_t>(attack), last ? 2 : 1);
        const double expected = (attack == 1 ? 5.0 : 0.5) + approachWait(draws[0]);
        EXPECT_NEAR(runUntil(game, [&] { return attacksLeft(game) == attacks - attack; }, 20), expected, kTolerance)
            << "attack " << attack;
        // 0.1 in single precision is slightly more than 0.1: 1000 gives about 100.0000015. The
        // count drops by 100 and the record gets 100.000001. The second attack takes 90 from 900,
        // and the record becomes 190.000002.
        const double loss = count * share;
        count -= std::trunc(loss);
        // The records are texts with six decimals: each attack adds to the stored text's value.
        lost = SafeNumber::parseDouble(SafeNumber::sixDecimals(lost + loss));
        // The stored count stays a whole number although the record has decimals, because only the
        // whole part is taken away.
        EXPECT_EQ(store.getStringForKey("current_count"), SafeNumber::sixDecimals(count)) << "attack " << attack;
        EXPECT_EQ(store.getStringForKey("raid_lost_count_01"), SafeNumber::sixDecimals(lost));
        EXPECT_EQ(store.getStringForKey("raid_lost_total_count"), SafeNumber::sixDecimals(lost));
        if (attack == 1) {
            EXPECT_EQ(store.getStringForKey("current_count"), "900.000000");
            EXPECT_EQ(store.getStringForKey("raid_lost_count_01"), "100.000001");
        }
        if (last) {
            nextWaitDraw = draws[1];
        } else {
            EXPECT_TRUE(raiding(game));
        }
    }

    EXPECT_FALSE(raiding(game));
    EXPECT_EQ(store.getIntegerForKey("beat_off_pattern_01"), 1);
    EXPECT_FALSE(store.getBoolForKey("tab_batch_home"));
    EXPECT_FALSE(homeBadgeShown(game));
    EXPECT_EQ(store.getIntegerForKey("play_bgm_id"), 1);
    // Taken again after the raid: the last two entries must be the raid's music and then the
    // normal one, with nothing started in between.
    const auto music = musicPlayed(game);
    ASSERT_GE(music.size(), 2u);
    EXPECT_EQ(music[music.size() - 2], "bgm04.wav");
    EXPECT_EQ(music.back(), "bgm01.wav");
    const int wait = raidWait(nextWaitDraw);
    EXPECT_EQ(store.getIntegerForKey("raid_schedule_time"), wait);
    // The new wait is counted from the second in which the last attack ended the raid.
    EXPECT_EQ(store.getInteger64ForKey("raid_schedule"), System::unixTime());

    // The stored wait must also be acted on without leaving the screen: the second raid starts
    // when it is over and gets records of its own.
    EXPECT_NEAR(runUntil(game, [&] { return raiding(game); }, wait + 5.0), wait, kTolerance);
    EXPECT_EQ(store.getIntegerForKey("raid_count"), 2);
    EXPECT_EQ(attacksLeft(game), attacks);
    EXPECT_FALSE(store.getStringForKey("raid_datetime_02").empty());
}

TEST_F(RaidPagesTest, OnlyTheRecordsScreenIsToldOfTheRaid) {
    struct Case {
        int page;
        int startNotices;
        bool lossNotices;
    };
    // Page 4 is the records screen. It gets one notice at the start and one for each attack; the
    // raid itself runs the same on the other pages, but without notices.
    for (const Case& c : {Case{2, 0, false}, Case{3, 0, false}, Case{4, 1, true}}) {
        SCOPED_TRACE(c.page);
        app().page = c.page;
        prepare = waitOf(1);
        GameDriver game(options());
        Notices notices;
        ASSERT_GT(runUntil(game, [&] { return game.store().getIntegerForKey("beat_off_pattern_01") == 1; }, 80), 0);
        EXPECT_EQ(notices.attackStatus, c.startNotices);
        EXPECT_EQ(notices.lostStatus, c.lossNotices ? commonSetting("RAID_ATTACK") : 0);
    }
}

TEST_F(RaidPagesTest, ARaidNumberKeysItsRecordsAndTheCountSaturates) {
    struct Case {
        int countBefore;
        int number;
        const char* suffix;
    };
    // Raid numbers are padded to two digits and written in full from 100 on. At INT_MAX the count
    // stays where it is instead of overflowing, so that raid's records go under the same number.
    for (const Case& c : {Case{6, 7, "07"}, Case{99, 100, "100"}, Case{INT_MAX, INT_MAX, "2147483647"}}) {
        SCOPED_TRACE(c.suffix);
        prepare = [c](KeyValueStore& store) {
            // A wait of 0 starts the raid at once, within the ten seconds left of 21:04, which the
            // stored time below relies on.
            waitOf(0)(store);
            store.setIntegerForKey("raid_count", c.countBefore);
        };
        GameDriver game(options());
        const std::string pattern = std::string("beat_off_pattern_") + c.suffix;
        ASSERT_GT(runUntil(game, [&] { return game.store().getIntegerForKey(pattern) == 1; }, 80), 0);
        KeyValueStore& store = game.store();
        EXPECT_EQ(store.getIntegerForKey("raid_count"), c.number);
        EXPECT_EQ(store.getStringForKey(std::string("raid_datetime_") + c.suffix), "03/07 21:04");
        EXPECT_GT(SafeNumber::parseDouble(store.getStringForKey(std::string("raid_lost_count_") + c.suffix)), 0);
    }
}

TEST_F(RaidPagesTest, OneAttackTakesTheWholePartAndRecordsTheShare) {
    struct Case {
        const char* count;
        const char* countAfter;
        const char* raidLost;  // raid 7 had lost 10 before
        const char* totalLost;  // all raids had lost 50 before
    };
    // The first row adds 100.000001 to both records: 10 becomes 110.000001 and 50 becomes
    // 150.000001. With 5 creatures the share is 0.5, whose whole part is 0, so the count stays
    // while the records grow.
    const Case cases[] = {
        {"1000", "900.000000", "110.000001", "150.000001"},
        {"5", "5.000000", "10.500000", "50.500000"},   // half a creature: nothing paid, all recorded
        {"0", "0.000000", "10.000000", "50.000000"},
        {"-50", "0.000000", "10.000000", "50.000000"},  // a count below zero reads as none and loses nothing
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.count);
        app().page = 3;
        // The store says that raid 7 is under way with one attack left, so the screen goes on with
        // that attack instead of waiting for a new raid. It runs after the common values and
        // replaces their count.
        prepare = [c](KeyValueStore& store) {
            store.setStringForKey("current_count", c.count);
            store.setBoolForKey("raid_now", true);
            store.setIntegerForKey("raid_attack", 1);
            store.setIntegerForKey("raid_count", 7);
            store.setStringForKey("raid_lost_count_07", "10.000000");
            store.setStringForKey("raid_lost_total_count", "50.000000");
        };
        GameDriver game(options());
        // Twelve seconds cover the longest approach, 9.9 seconds.
        ASSERT_GT(runUntil(game, [&] { return attacksLeft(game) == 0; }, 12), 0);
        KeyValueStore& store = game.store();
        EXPECT_EQ(store.getStringForKey("current_count"), c.countAfter);
        EXPECT_EQ(store.getStringForKey("raid_lost_count_07"), c.raidLost);
        EXPECT_EQ(store.getStringForKey("raid_lost_total_count"), c.totalLost);
        EXPECT_FALSE(raiding(game)) << "the last attack ends the raid";
        EXPECT_EQ(store.getIntegerForKey("beat_off_pattern_07"), 1);
    }
}

TEST_F(RaidPagesTest, RecordsNearTheDoubleRangeStayFinite) {
    prepare = [](KeyValueStore& store) {
        // A tenth of this is 1e307, which added to a total of DBL_MAX goes beyond the range of a
        // double. The sum must stop at DBL_MAX, because infinity written to the store would spoil
        // the record for good.
        store.setStringForKey("current_count", "1e308");
        store.setBoolForKey("raid_now", true);
        store.setIntegerForKey("raid_attack", 1);
        store.setIntegerForKey("raid_count", 1);
        store.setStringForKey("raid_lost_total_count", SafeNumber::sixDecimals(DBL_MAX));
    };
    GameDriver game(options());
    ASSERT_GT(runUntil(game, [&] { return attacksLeft(game) == 0; }, 12), 0);
    const double total = SafeNumber::parseDouble(game.store().getStringForKey("raid_lost_total_count"));
    EXPECT_TRUE(std::isfinite(total));
    EXPECT_EQ(total, DBL_MAX);
    EXPECT_TRUE(std::isfinite(SafeNumber::parseDouble(game.store().getStringForKey("current_count"))));
}

TEST_F(RaidPagesTest, GoingAwayMidRaidStopsItAndNoStaleStepFires) {
    app().page = 4;
    prepare = waitOf(2);
    GameDriver game(options());
    Notices notices;
    ASSERT_GT(runUntil(game, [&] { return raiding(game); }, 5), 0);
    // 6 s in: the approach has begun and its attack is due 4 to 9 s later.
    game.advance(6.0);
    // Makes sure that the attack is still pending when the game goes away; otherwise the checks
    // after the return would prove nothing.
    ASSERT_EQ(notices.lostStatus, 0);
    const int attacks = commonSetting("RAID_ATTACK");
    ASSERT_EQ(attacksLeft(game), attacks);

    game.background();
    game.advance(600);
    // Seeded while the game is away, so that the first draw after the return is the wait for the
    // next raid.
    const int wait = raidWait(seedNextDraws(4242u, 1)[0]);
    game.foreground();
    const int64_t returnedAt = System::unixTime();
    const double started = runUntil(game, [&] { return raiding(game); }, wait + 5.0);
    // The first income tick back draws the wait, up to a tick after the return.
    EXPECT_NEAR(started, wait, kTolerance + 0.05) << "the wait drawn on return";
    EXPECT_GE(game.store().getInteger64ForKey("raid_schedule"), returnedAt);
    // The wait is drawn up to a tick after the return, and that tick may fall into the next
    // second.
    EXPECT_LE(game.store().getInteger64ForKey("raid_schedule"), returnedAt + 1);
    EXPECT_EQ(notices.lostStatus, 0) << "the stopped raid's pending attack took nothing";
    EXPECT_EQ(game.store().getStringForKey("current_count"), "1000.000000");
    // "0" is the default given here. An attack would have written a text with six decimals, so
    // this shows that the key was never written.
    EXPECT_EQ(game.store().getStringForKey("raid_lost_total_count", "0"), "0");
    // The raid broken off keeps number 1, and the one after the return is number 2.
    EXPECT_EQ(game.store().getIntegerForKey("raid_count"), 2);

    ASSERT_GT(runUntil(game, [&] { return game.store().getIntegerForKey("beat_off_pattern_02") == 1; }, 80), 0);
    EXPECT_EQ(notices.lostStatus, attacks) << "one chain of attacks, not two";
}

// The settling of the absence leaves a raid under way while this screen still holds a pending
// step from before: the raid goes on as one chain, and nothing starts a second raid on top.
TEST_F(RaidPagesTest, ARaidLeftUnderWayOnReturnRunsAsOneChain) {
    struct Case {
        const char* name;
        int waitBefore;        // seconds of wait stored when the screen is built
        double awayAfter;      // seconds of play before going away
    };
    // In the first case the raid starts at 1 second and its approach at 6; with 5.0 to 5.5 seconds
    // to go, the attack is due at about 11, some 3 seconds after leaving at 8. In the second the
    // raid is still 5 seconds off when the game goes away.
    const Case cases[] = {
        {"an approach was pending", 1, 8.0},
        {"a raid start was pending", 20, 15.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        app().page = 4;
        prepare = waitOf(c.waitBefore);
        // Runs on the return and leaves raid 1 under way with three attacks to go, whatever the
        // screen had pending.
        app().settleOnReturn = [](KeyValueStore& store) {
            store.setBoolForKey("raid_now", true);
            store.setIntegerForKey("raid_attack", 3);
            store.setIntegerForKey("raid_count", 1);
        };
        GameDriver game(options());
        Notices notices;
        // A pending approach from before is one whose attack would come soon after the return.
        seedNextDraws(seedForApproach(5.0, 5.5), 1);
        game.advance(c.awayAfter);
        ASSERT_EQ(notices.lostStatus, 0);
        const int countBefore = game.store().getIntegerForKey("raid_count");
        game.background();
        game.advance(300);
        // An approach of at least 9 seconds cannot be confused with the old step, which would fire
        // within about 5 seconds of the return.
        const double freshApproach = approachWait(seedNextDraws(seedForApproach(9.0, 9.9), 1)[0]);
        game.foreground();
        // The first attack comes after the approach begun on the return, never after the old one.
        EXPECT_NEAR(runUntil(game, [&] { return attacksLeft(game) == 2; }, 15), freshApproach, kTolerance + 0.05);
        ASSERT_GT(runUntil(game, [&] { return game.store().getIntegerForKey("beat_off_pattern_01") == 1; }, 60), 0);
        EXPECT_EQ(notices.lostStatus, 3);
        // Only in the first case did a raid start on this screen before it went away, so only
        // there has one start notice been counted.
        EXPECT_EQ(notices.attackStatus, countBefore == 1 ? 1 : 0) << "no raid started after the return";
        EXPECT_EQ(game.store().getIntegerForKey("raid_count"), 1);
        EXPECT_FALSE(game.store().getBoolForKey("tab_batch_home"));
        EXPECT_FALSE(homeBadgeShown(game));
        // Long enough for a second chain of attacks to show itself. The next raid's wait must be
        // longer than these 20 seconds for the last check to hold.
        game.advance(20);
        EXPECT_EQ(notices.lostStatus, 3) << "no attack after the end";
        EXPECT_FALSE(raiding(game));
    }
}

TEST_F(RaidPagesTest, ARaidGoesOnAcrossScreens) {
    prepare = waitOf(1);
    GameDriver game(options());
    const int attacks = commonSetting("RAID_ATTACK");
    ASSERT_GT(runUntil(game, [&] { return attacksLeft(game) == attacks - 1; }, 20), 0);
    ASSERT_TRUE(game.tap("layoutFooter/btnRecord"));
    game.frames(2);
    // Created only after the change of screen, so it counts what the records screen does and not
    // the first attack, made on the screen before.
    Notices notices;
    EXPECT_TRUE(homeBadgeShown(game)) << "the new screen shows the raid's badge";
    ASSERT_GT(runUntil(game, [&] { return game.store().getIntegerForKey("beat_off_pattern_01") == 1; }, 60), 0);
    EXPECT_EQ(notices.lostStatus, attacks - 1) << "the records screen ran the remaining attacks";
    // The new screen takes up the raid under way. A start notice or a higher raid_count would mean
    // that it had begun another.
    EXPECT_EQ(notices.attackStatus, 0);
    EXPECT_EQ(game.store().getIntegerForKey("raid_count"), 1);
}

TEST_F(RaidPagesTest, AClockSetBackNeverLengthensTheStoredWait) {
    struct Case {
        const char* name;
        double clockStart;
        int64_t scheduledFromNow;
        int storedWait;
        int expectedWait;
    };
    // Ten of 30 seconds gone leaves 20. With a start 1000 seconds ahead, the plain sum would give
    // 30 + 1000 = 1030, so time passed must not count as less than none. The last two rows use
    // times that do not fit in 32 signed bits.
    const Case cases[] = {
        {"time passed", kClockStart, -10, 30, 20},
        {"clock set back", kClockStart, 1000, 30, 30},
        {"clock set far back", kClockStart, int64_t{1} << 40, 30, 30},
        {"after 2038", 2240611200.0, -10, 30, 20},
        {"after 2038, set back", 2240611200.0, 5000000000LL, 30, 30},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        app().page = 3;
        prepare = [c](KeyValueStore& store) {
            store.setInteger64ForKey("raid_schedule", System::unixTime() + c.scheduledFromNow);
            store.setIntegerForKey("raid_schedule_time", c.storedWait);
        };
        GameDriver::Options o = options();
        // The stored start is worked out from the clock once the game runs, so changing the clock
        // here moves both together.
        o.clockStart = c.clockStart;
        GameDriver game(o);
        KeyValueStore& store = game.store();
        EXPECT_EQ(store.getIntegerForKey("raid_schedule_time"), c.expectedWait);
        EXPECT_LE(store.getIntegerForKey("raid_schedule_time"), c.storedWait);
        // The screen stores the wait that is left and starts it again from now, so both keys have
        // to change together; otherwise the time passed would be taken off twice.
        EXPECT_EQ(store.getInteger64ForKey("raid_schedule"), static_cast<int64_t>(c.clockStart));
        EXPECT_NEAR(runUntil(game, [&] { return raiding(game); }, c.storedWait + 5.0), c.expectedWait, kTolerance);
    }
}

TEST_F(RaidPagesTest, AZeroRandomSpanInADownloadedTableReadsAsOne) {
    std::ifstream packaged(GameDriver::sourceResources() + "/settings.plist");
    ASSERT_TRUE(packaged);
    std::stringstream text;
    text << packaged.rdbuf();
    // $1 puts back the white space between key and value, so nothing but the number changes.
    std::string server = std::regex_replace(
        text.str(), std::regex("<key>ENEMY_SECOND</key>(\\s*)<integer>-?[0-9]+</integer>"),
        "<key>ENEMY_SECOND</key>$1<integer>0</integer>");
    // One attack ends the raid, which brings the draw with the zero span after a single approach.
    server = std::regex_replace(server, std::regex("<key>RAID_ATTACK</key>(\\s*)<integer>-?[0-9]+</integer>"),
                                "<key>RAID_ATTACK</key>$1<integer>1</integer>");

    prepare = waitOf(1);
    std::vector<std::string> warnings;  // outlives the game, whose shutdown still logs
    // Not booted yet, because the downloaded table has to be in the data folder before the game
    // starts. The block below closes the file before boot().
    GameDriver game(options(/*bootNow=*/false));
    {
        std::ofstream out(game.dataFolder() / "settings_server.plist");
        out << server;
    }
    game.boot();
    // Set after the boot, so only warnings from playing are collected, among them the one about
    // the zero span.
    engine::Log::setSink([&](engine::LogLevel level, const std::string& line) {
        if (level >= engine::LogLevel::Warning) warnings.push_back(line);
    });
    ASSERT_EQ(commonSetting("ENEMY_SECOND"), 0) << "the downloaded table is the one in use";

    ASSERT_GT(runUntil(game, [&] { return game.store().getIntegerForKey("beat_off_pattern_01") == 1; }, 20), 0);
    const int fixed = commonSetting("ENEMY_SECOND_SUM");
    // A remainder by 0 is undefined, so a span of 0 is read as 1. Any draw then leaves 0, and the
    // wait is the fixed part alone.
    EXPECT_EQ(game.store().getIntegerForKey("raid_schedule_time"), fixed) << "r mod 1 is 0";
    bool logged = false;
    for (const auto& line : warnings) logged = logged || line.find("ENEMY_SECOND") != std::string::npos;
    EXPECT_TRUE(logged);
    EXPECT_NEAR(runUntil(game, [&] { return raiding(game); }, fixed + 5.0), fixed, kTolerance);
}

}  // namespace
