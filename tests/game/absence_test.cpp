// Going away and coming back, played through the game driver with the real application object:
// the raid times drawn and the notifications scheduled when the game goes to the background, their
// cancelling on return, the settling of the absence (its income, the raids that fell due, the
// defences used, a raid left under way), each absence settled once, Japan-time dates, and settings
// that would break the arithmetic.

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "collection/RecordScene.h"
#include "frame/GameApp.h"
#include "platform/call_journal.h"
#include "platform/director.h"
#include "platform/files.h"
#include "platform/scene.h"
#include "platform/store.h"
#include "platform/system.h"
#include "play/MainScene.h"
#include "services/AbsenceSettlement.h"
#include "services/GameManager.h"
#include "services/SafeNumber.h"
#include "services/SettingsTable.h"
#include "services/StoreKeys.h"
#include "support/GameDriver.h"
#include "support/LogCapture.h"

namespace {

using common::SafeNumber;
using common::StoreKeys;
using engine::CallJournal;
using engine::KeyValueStore;
using engine::System;
using engine::Value;
using engine::ValueMap;
using testing_support::GameDriver;

// 2027-03-07 21:04:50 Japan time.
constexpr double kEvening = 1804421090.0;
// 2027-01-01 10:00:00 Japan time.
constexpr double kMorning = 1798765200.0;
constexpr int kDay = 86400;
// The raid times the table's absences are settled against, seconds after going away.
const std::vector<int> kRaidTimes = {600, 1500, 2400, 3300, 4200};
// Their dates, from the evening clock.
const std::vector<std::string> kRaidDates = {"03/07 21:14", "03/07 21:29", "03/07 21:44", "03/07 21:59",
                                             "03/07 22:14"};

ValueMap packaged() { return common::SettingsTable::loadPackaged(); }
std::string noticeText(const char* key) { return packaged().at("notice").at(key).asString(); }

// A downloaded settings table, made once the game's files can be read.
using SettingsMaker = std::function<ValueMap()>;

// The packaged settings (or those of `base`) with some entries of a section replaced.
SettingsMaker settingsWith(const std::string& section, const ValueMap& entries, SettingsMaker base = packaged) {
    return [=] {
        ValueMap table = base();
        ValueMap part = table[section].asValueMap();
        for (const auto& [key, value] : entries) part[key] = value;
        table[section] = Value(part);
        return table;
    };
}

double number(KeyValueStore& store, const std::string& key) {
    return SafeNumber::parseDouble(store.getStringForKey(key, "<absent>"));
}

std::vector<engine::PlatformCall> javaCalls(const char* method) { return CallJournal::callsTo("java", method); }

// A player past the tutorial and the prologue, whose next raid on screen is a week away.
struct Player {
    std::string count = "1000";
    std::string total = "5000";
    std::string rate = "20.000000";  // one creature a second while away
    int defences = 0;
    bool enemiesRemoved = false;
    int boost = 0;
};

class AbsenceTest : public ::testing::Test {
protected:
    void TearDown() override { game_.reset(); }

    // A new install of the player, started again so the launch sees it, on the splash screen
    // (no income while it shows).
    void start(const Player& player, double clock = kEvening, const SettingsMaker& settings = nullptr) {
        game_.reset();
        GameDriver::Options options;
        options.clockStart = clock;
        game_ = std::make_unique<GameDriver>(options);
        if (settings) {
            const auto path = game_->dataFolder() / common::SettingsTable::kServerName;
            ASSERT_TRUE(engine::FileUtils::writeValueMapToFile(settings(), path.string()));
        }
        KeyValueStore& s = store();
        s.setBoolForKey("show_prologue", true);
        s.setBoolForKey("tutorial_end", true);
        s.setBoolForKey("did_finish_launching", false);
        s.setInteger64ForKey("raid_schedule", System::unixTime());
        s.setIntegerForKey("raid_schedule_time", 7 * kDay);
        s.setStringForKey("current_count", player.count);
        s.setStringForKey("total_count", player.total);
        s.setStringForKey("fecundity", player.rate);
        s.setIntegerForKey("defense_count", player.defences);
        s.setBoolForKey("enemy_delete", player.enemiesRemoved);
        s.setIntegerForKey("is_boost", player.boost);
        s.setIntegerForKey("boost_time", player.boost != 0 ? 600 : 0);
        game_->restart(true);
        // Moved back to the start: the boot's frame must not shift the dates.
        System::setClock(clock);
        CallJournal::clear();
    }
    // Goes to the background with the table's raid times in place of the drawn ones.
    void goAwayWithRaidsAt(const std::vector<int>& times) {
        game_->background();
        for (size_t i = 0; i < times.size(); ++i) {
            store().setIntegerForKey(StoreKeys::indexed("raid_notice_time_%02d", static_cast<int>(i) + 1), times[i]);
        }
        store().flush();
    }
    void comeBackAfter(double seconds) {
        System::advanceClock(seconds);
        game_->foreground();
    }
    KeyValueStore& store() { return game_->store(); }
    GameApp& app() { return *dynamic_cast<GameApp*>(game_->application()); }

    std::unique_ptr<GameDriver> game_;
};

// ------------------------------------------------------------------ the settling, as a table

struct Raid {
    int number;
    int pattern;  // 0: none stored (the raid goes on live)
    double loss;
};

struct AbsenceCase {
    const char* name;
    double away;
    int defences = 0;
    bool enemiesRemoved = false;
    int boost = 0;
    double count = 0;
    double total = 0;
    std::vector<Raid> raids;
    int defencesLeft = 0;
    int attacksLeft = -1;  // the raid resumed with this many attacks; -1 none resumed
};

class AbsenceTable : public AbsenceTest, public ::testing::WithParamInterface<AbsenceCase> {};

TEST_P(AbsenceTable, CreditsEverySecondOnceAndDecidesEachRaidThatFellDue) {
    const AbsenceCase& c = GetParam();
    Player player;
    player.defences = c.defences;
    player.enemiesRemoved = c.enemiesRemoved;
    player.boost = c.boost;
    if (c.boost != 0) player.rate = "40.000000";  // the stored rate carries the 2x boost
    // A share of one half per offline attack keeps the losses easy to follow.
    start(player, kEvening, settingsWith("common", {{"RAID_BACK_ATTACK_MAG", Value(0.5)}}));
    goAwayWithRaidsAt(kRaidTimes);
    const int64_t bg = store().getInteger64ForKey("background_time");
    comeBackAfter(c.away);

    KeyValueStore& s = store();
    EXPECT_NEAR(number(s, "current_count"), c.count, 0.01);
    EXPECT_NEAR(number(s, "total_count"), c.total, 0.01);
    EXPECT_EQ(s.getIntegerForKey("raid_count"), static_cast<int>(c.raids.size()));
    double lost = 0;
    int repelled = 0;
    for (const Raid& raid : c.raids) {
        const size_t index = static_cast<size_t>(raid.number - 1);
        EXPECT_EQ(s.getStringForKey(StoreKeys::indexed("raid_datetime_%02d", raid.number)), kRaidDates[index])
            << "raid " << raid.number;
        EXPECT_EQ(s.getIntegerForKey(StoreKeys::indexed("beat_off_pattern_%02d", raid.number)), raid.pattern)
            << "raid " << raid.number;
        EXPECT_NEAR(number(s, StoreKeys::indexed("raid_lost_count_%02d", raid.number)), raid.loss, 0.01)
            << "raid " << raid.number;
        lost += raid.loss;
        repelled += raid.pattern == 2;
    }
    EXPECT_NEAR(SafeNumber::parseDouble(s.getStringForKey("raid_lost_total_count", "0")), lost, 0.01);
    EXPECT_EQ(s.getIntegerForKey("beat_off_item_count"), repelled);
    EXPECT_EQ(s.getIntegerForKey("defense_count"), c.defencesLeft);
    EXPECT_EQ(s.getBoolForKey("raid_now"), c.attacksLeft >= 0);
    if (c.attacksLeft >= 0) {
        EXPECT_EQ(s.getIntegerForKey("raid_attack"), c.attacksLeft);
        EXPECT_EQ(s.getInteger64ForKey("raid_schedule"), System::unixTime());
    }
    EXPECT_EQ(s.getInteger64ForKey("background_time"), bg) << "kept after the settling";
    EXPECT_EQ(s.pendingCount(), 0u) << "everything flushed";
}

// Raids at 600, 1500, 2400, 3300 and 4200 s; a creature a second; each offline attack takes half.
INSTANTIATE_TEST_SUITE_P(
    Absences, AbsenceTable,
    ::testing::Values(
        AbsenceCase{"NoTimeAway", 0, 0, false, 0, 1000, 5000, {}, 0, -1},
        AbsenceCase{"BeforeTheFirstRaid", 500, 0, false, 0, 1500, 5500, {}, 0, -1},
        AbsenceCase{"ReturnAtTheDueSecond", 600, 0, false, 0, 1600, 5600, {}, 0, -1},
        AbsenceCase{"HeroArrives", 630, 0, false, 0, 1630, 5630, {{1, 0, 0}}, 0, 5},
        AbsenceCase{"HeroArrivesAtTheLastSecond", 660, 0, false, 0, 1660, 5660, {{1, 0, 0}}, 0, 5},
        AbsenceCase{"UnderWayAfterOneAttack", 661, 0, false, 0, 861, 5661, {{1, 0, 800}}, 0, 5},
        AbsenceCase{"UnderWayAfterTwoAttacks", 700, 0, false, 0, 500, 5700, {{1, 0, 1200}}, 0, 4},
        AbsenceCase{"UnderWayAfterFourAttacks", 779, 0, false, 0, 279, 5779, {{1, 0, 1500}}, 0, 2},
        AbsenceCase{"ReturnAsTheRaidEnds", 780, 0, false, 0, 1780, 5780, {}, 0, -1},
        AbsenceCase{"WipedOutThenNotYetDue", 1000, 0, false, 0, 450, 6000, {{1, 1, 1550}}, 0, -1},
        AbsenceCase{"RepelledByADefence", 1000, 1, false, 0, 2000, 6000, {{1, 2, 0}}, 0, -1},
        AbsenceCase{"TwoDefencesThreeRaidsDue", 3000, 2, false, 0, 706.25, 8000,
                    {{1, 2, 0}, {2, 2, 0}, {3, 1, 3293.75}}, 0, -1},
        AbsenceCase{"EveryRaidRepelledOverADay", kDay, 5, false, 0, 87400, 91400,
                    {{1, 2, 0}, {2, 2, 0}, {3, 2, 0}, {4, 2, 0}, {5, 2, 0}}, 0, -1},
        AbsenceCase{"EveryRaidWipedOutAndTheRestOfTheDayCredited", kDay, 0, false, 0, 82229.03, 91400,
                    {{1, 1, 1550}, {2, 1, 920.3125}, {3, 1, 900.6348}, {4, 1, 900.0198}, {5, 1, 900.0006}}, 0,
                    -1},
        AbsenceCase{"ThreeDaysCountAsOne", 3 * kDay, 0, false, 0, 82229.03, 91400,
                    {{1, 1, 1550}, {2, 1, 920.3125}, {3, 1, 900.6348}, {4, 1, 900.0198}, {5, 1, 900.0006}}, 0,
                    -1},
        AbsenceCase{"EnemiesRemovedOnlyIncome", 5000, 1, true, 0, 6000, 10000, {}, 1, -1},
        AbsenceCase{"ARunningBoostIsTakenOut", 500, 0, false, 1, 1500, 5500, {}, 0, -1},
        AbsenceCase{"AClockSetBackCountsAsNoTime", -1000, 1, false, 0, 1000, 5000, {}, 1, -1}),
    [](const ::testing::TestParamInfo<AbsenceCase>& info) { return std::string(info.param.name); });

// ------------------------------------------------------------------ one absence, one settling

TEST_F(AbsenceTest, AnAbsenceIsSettledOnceWhateverStartsAndReturnsFollow) {
    start(Player{}, kEvening, settingsWith("common", {{"RAID_BACK_ATTACK_MAG", Value(0.5)}}));
    goAwayWithRaidsAt(kRaidTimes);
    comeBackAfter(1000);
    ASSERT_NEAR(number(store(), "current_count"), 450, 0.01);
    ASSERT_EQ(store().getIntegerForKey("raid_count"), 1);
    const std::string count = store().getStringForKey("current_count");

    // A crash right after the return: the next launch finds the same background time.
    System::advanceClock(600);
    game_->kill(true);
    game_->boot();
    EXPECT_EQ(store().getStringForKey("current_count"), count) << "the splash screen earns nothing";
    EXPECT_EQ(store().getIntegerForKey("raid_count"), 1);
    // The platform reports a return right after the launch.
    game_->application()->enterForeground();
    EXPECT_EQ(store().getStringForKey("current_count"), count);
    EXPECT_EQ(store().getIntegerForKey("raid_count"), 1);
}

TEST_F(AbsenceTest, AGameKilledWhileAwayIsSettledByTheNextLaunch) {
    start(Player{}, kEvening, settingsWith("common", {{"RAID_BACK_ATTACK_MAG", Value(0.5)}}));
    goAwayWithRaidsAt(kRaidTimes);
    System::advanceClock(1000);
    game_->kill(false);  // what the background wrote was flushed then
    game_->boot();
    EXPECT_NEAR(number(store(), "current_count"), 450, 0.01);
    EXPECT_EQ(store().getIntegerForKey(StoreKeys::indexed("beat_off_pattern_%02d", 1)), 1);
    EXPECT_EQ(store().getStringForKey(StoreKeys::indexed("raid_datetime_%02d", 1)), kRaidDates[0]);
    const std::string count = store().getStringForKey("current_count");
    game_->application()->enterForeground();
    EXPECT_EQ(store().getStringForKey("current_count"), count) << "the same start does not settle it twice";
}

// A download while away raises the number of raids past those whose times were drawn when the
// game went away: those without a time are not due.
TEST_F(AbsenceTest, ARaidWithNoTimeDrawnIsNotDue) {
    const struct {
        const char* what;
        int drawn;
    } cases[] = {
        {"two drawn", 2},
        {"none drawn", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        start(Player{}, kEvening, settingsWith("notice", {{"background-raid_count", Value(c.drawn)}}));
        game_->background();
        const auto table = game_->dataFolder() / common::SettingsTable::kServerName;
        ASSERT_TRUE(engine::FileUtils::writeValueMapToFile(
            settingsWith("notice", {{"background-raid_count", Value(5)}})(), table.string()));
        common::SettingsTable::serverCopyReplaced();  // as the download does
        LogCapture log;
        comeBackAfter(kDay);
        EXPECT_EQ(store().getIntegerForKey("raid_count"), c.drawn) << "only the drawn raids came";
        for (int raid = 1; raid <= 5; ++raid) {
            EXPECT_EQ(store().hasKey(StoreKeys::indexed("beat_off_pattern_%02d", raid)), raid <= c.drawn) << raid;
        }
        EXPECT_FALSE(store().getBoolForKey("raid_now"));
        EXPECT_EQ(log.countContaining("raid " + std::to_string(c.drawn + 1) + " has no time drawn; not due"), 1u)
            << log.text();
        if (c.drawn == 0) {
            EXPECT_NEAR(number(store(), "current_count"), 1000.0 + kDay, 1.0) << "the day's income";
        }
    }
}

TEST_F(AbsenceTest, EachNewAbsenceIsSettledEvenWithinTheSameSecond) {
    start(Player{});
    game_->background();
    game_->foreground();  // no time away
    game_->background();  // the same second
    comeBackAfter(500);
    EXPECT_NEAR(number(store(), "current_count"), 1500, 0.01);
}

// ------------------------------------------------------------------ going away

// The game's next draws from its random source, seeded now: the raid times follow from them.
std::vector<int> expectedRaidTimes(uint32_t seed, int raids, int span, int fixed) {
    System::seedRandom(seed);
    std::vector<int> times;
    int64_t t = System::random32() % static_cast<uint32_t>(span) + fixed;
    for (int i = 0; i < raids; ++i) {
        t += System::random32() % static_cast<uint32_t>(span) + fixed;
        times.push_back(static_cast<int>(t));
        t += 180;
    }
    System::seedRandom(seed);
    return times;
}

TEST_F(AbsenceTest, GoingAwayDrawsTheRaidTimesAndSchedulesTheReminderAndTheWarnings) {
    Player player;
    player.defences = 1;
    start(player, kMorning);
    const auto notice = packaged().at("notice");
    const std::vector<int> times = expectedRaidTimes(4242, notice.at("background-raid_count").asInt(),
                                                     notice.at("notice_time").asInt(), notice.at("notice_time_sum").asInt());
    game_->background();
    EXPECT_FALSE(engine::Director::getInstance()->isAnimating());
    EXPECT_EQ(store().getInteger64ForKey("background_time"), static_cast<int64_t>(kMorning));
    EXPECT_FALSE(store().getBoolForKey("raid_now"));
    EXPECT_EQ(store().getInteger64ForKey("raid_schedule"), 0);
    for (size_t i = 0; i < times.size(); ++i) {
        EXPECT_EQ(store().getIntegerForKey(StoreKeys::indexed("raid_notice_time_%02d", static_cast<int>(i) + 1)), times[i]);
    }
    EXPECT_EQ(store().pendingCount(), 0u);

    // 10:00 Japan time: the reminder in 11 hours; the first three raids fall in the morning, the
    // first of them repelled by the one defence held.
    std::vector<std::vector<std::string>> shown;
    for (const auto& call : javaCalls("showLocalNotification")) shown.push_back(call.args);
    const std::vector<std::vector<std::string>> expected = {
        {noticeText("routine_notice_text"), "39600", "555"},
        {noticeText("notice_text_item"), std::to_string(times[0]), "1"},
        {noticeText("notice_text"), std::to_string(times[1]), "2"},
        {noticeText("notice_text"), std::to_string(times[2]), "3"},
    };
    EXPECT_EQ(shown, expected);

    CallJournal::clear();
    comeBackAfter(60);
    std::vector<std::string> cancelled;
    for (const auto& call : javaCalls("cancelLocalNotification")) cancelled.push_back(call.args.at(0));
    EXPECT_EQ(cancelled, (std::vector<std::string>{"1", "2", "3", "555"}));
}

TEST_F(AbsenceTest, WarningsAreOnlyForRaidsBetweenEightAndTen) {
    // 21:30 Japan time: every raid falls after 22:00; the reminder waits for tomorrow's 21:00.
    start(Player{}, 1804422600.0);
    game_->background();
    const auto shown = javaCalls("showLocalNotification");
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].args, (std::vector<std::string>{noticeText("routine_notice_text"), "84600", "555"}));
    EXPECT_TRUE(store().hasKey("raid_notice_time_01"));
}

TEST_F(AbsenceTest, WithEnemiesRemovedOnlyTheReminderIsScheduled) {
    Player player;
    player.enemiesRemoved = true;
    start(player, kMorning);
    game_->background();
    const auto shown = javaCalls("showLocalNotification");
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].args.at(2), "555");
    EXPECT_FALSE(store().hasKey("raid_notice_time_01")) << "no raid time is drawn";
}

TEST_F(AbsenceTest, TheReminderWaitsUntilTheNextNineInTheEveningJapanTime) {
    // 2027-03-07 in Japan time, by the seconds after midnight UTC+9.
    const double midnight = 1804345200.0;
    const struct { double at; const char* seconds; } cases[] = {
        {midnight + 20 * 3600 + 59 * 60 + 30, "30"},
        {midnight + 21 * 3600, "86400"},
        {midnight + 21 * 3600 + 1, "86399"},
        {midnight, "75600"},
        {midnight + 23 * 3600 + 59 * 60 + 59, "75601"},
    };
    for (const auto& c : cases) {
        start(Player{}, c.at);
        game_->background();
        const auto shown = javaCalls("showLocalNotification");
        ASSERT_FALSE(shown.empty());
        EXPECT_EQ(shown[0].args.at(1), c.seconds) << static_cast<int64_t>(c.at);
    }
}

// ------------------------------------------------------------------ Japan time

TEST_F(AbsenceTest, DatesAreJapanTimeInSixtyFourBits) {
    start(Player{});
    const struct { int64_t unix; const char* text; } cases[] = {
        {0, "01/01 09:00"},
        {1704034800, "01/01 00:00"},  // 2024-01-01, after the leap-free 2023
        {1709136000, "02/29 01:00"},  // 2024-02-29
        {2147483647, "01/19 12:14"},  // the last second of 32-bit time
        {2214140340, "02/29 23:59"},  // 2040-02-29
    };
    for (const auto& c : cases) EXPECT_EQ(app().getDateFormatString(c.unix), c.text) << c.unix;
    EXPECT_FALSE(app().isLeapYear(2023));
    EXPECT_TRUE(app().isLeapYear(2024));
    EXPECT_FALSE(app().isLeapYear(1900));
    EXPECT_TRUE(app().isLeapYear(2000));
    // 21:04:50 now: an hour on is 22, three hours on past midnight.
    EXPECT_EQ(app().getDateHour(3600), 22);
    EXPECT_EQ(app().getDateHour(3 * 3600), 0);
}

TEST_F(AbsenceTest, RaidsSettledAfter2038CarryTheirDates) {
    // 2040-02-29 23:49 Japan time: the first raid falls at 23:59, the second on 03/01.
    start(Player{}, 2214139740.0);
    goAwayWithRaidsAt({600, 1500, 2400, 3300, 4200});
    comeBackAfter(2000);
    EXPECT_EQ(store().getStringForKey("raid_datetime_01"), "02/29 23:59");
    EXPECT_EQ(store().getStringForKey("raid_datetime_02"), "03/01 00:14");
    EXPECT_GT(store().getInteger64ForKey("background_time"), int64_t{2147483647});
}

// ------------------------------------------------------------------ the raid after the return

// The records screen over a raid under way, its chain of steps running.
void showRecordsDuringARaid(GameDriver& game) {
    KeyValueStore& store = game.store();
    store.setBoolForKey("raid_now", true);
    store.setIntegerForKey("raid_count", 1);
    store.setIntegerForKey("raid_attack", 5);
    store.setStringForKey("fecundity", "0");
    store.flush();
    engine::Director::getInstance()->replaceScene(RecordScene::createScene(ScreenContext::forPage(4)));
    game.frames(1);
}

TEST_F(AbsenceTest, AStepPendingFromBeforeTheBackgroundDoesNothingAfterTheReturn) {
    // A first run finds the frame of the first attack; the same run again (same clock, same
    // random draws) goes away two frames before it.
    start(Player{});
    showRecordsDuringARaid(*game_);
    int framesToAttack = 0;
    while (store().getIntegerForKey("raid_attack") == 5 && framesToAttack < 20 * 60) {
        game_->frames(1);
        ++framesToAttack;
    }
    ASSERT_LT(framesToAttack, 20 * 60) << "the raid never attacked";

    start(Player{});
    showRecordsDuringARaid(*game_);
    game_->frames(framesToAttack - 2);
    ASSERT_EQ(store().getIntegerForKey("raid_attack"), 5) << "no attack before the background";
    goAwayWithRaidsAt({100, 1500, 2400, 3300, 4200});
    comeBackAfter(130);  // the hero arrives at raid 2: it goes on with all its attacks
    ASSERT_TRUE(store().getBoolForKey("raid_now"));
    ASSERT_EQ(store().getIntegerForKey("raid_count"), 2);
    // The resumed raid's first approach takes at least 5 s; the old step was due at once.
    game_->advance(4.9);
    EXPECT_EQ(store().getIntegerForKey("raid_attack"), 5) << "a step from before the background attacked";
    game_->advance(5.2);
    EXPECT_EQ(store().getIntegerForKey("raid_attack"), 4) << "the resumed raid attacks once per approach";
}

TEST_F(AbsenceTest, ARaidFoundUnderWayOnTheMainScreenShowsOneEnemy) {
    start(Player{});
    store().setIntegerForKey(StoreKeys::classCount(1), 3);
    store().setBoolForKey("raid_now", true);
    store().setIntegerForKey("raid_count", 1);
    store().setIntegerForKey("raid_attack", 5);
    store().flush();
    game_->restart(true);
    for (int i = 0; i < 200 && game_->findByTag(MainScene::kTagEnemy) == nullptr; ++i) game_->advance(0.1);
    ASSERT_EQ(game_->findAllByTag(MainScene::kTagEnemy).size(), 1u);
    game_->advance(2.0);
    goAwayWithRaidsAt({100, 1500, 2400, 3300, 4200});
    comeBackAfter(200);  // raid 2 under way after two attacks
    ASSERT_TRUE(store().getBoolForKey("raid_now"));
    ASSERT_EQ(store().getIntegerForKey("raid_attack"), 4);
    game_->advance(2.0);
    EXPECT_EQ(game_->findAllByTag(MainScene::kTagEnemy).size(), 1u);
    EXPECT_EQ(store().getIntegerForKey("raid_attack"), 4) << "the old enemy's steps do not attack";
}

// ------------------------------------------------------------------ settings that break arithmetic

TEST_F(AbsenceTest, ZerosAndExtremesInTheDownloadedSettingsAreReadSafely) {
    const struct {
        const char* name;
        ValueMap notice;
        ValueMap common;
    } cases[] = {
        {"zeros", {{"notice_time", Value(0)}, {"notice_time_sum", Value(0)}, {"background-raid_count", Value(0)},
                   {"local_notice_count", Value(0)}},
         {{"RAID_BACK_ATTACK_MAG", Value(0.0)}, {"RAID_ATTACK", Value(0)}}},
        {"huge", {{"notice_time", Value(2147483647)}, {"notice_time_sum", Value(2147483647)},
                  {"background-raid_count", Value(1000000000)}, {"local_notice_count", Value(1000000000)}},
         {{"RAID_BACK_ATTACK_MAG", Value(1e30)}, {"RAID_ATTACK", Value(2147483647)}}},
        {"negative", {{"notice_time", Value(-5)}, {"notice_time_sum", Value(-100000)},
                      {"background-raid_count", Value(-3)}, {"local_notice_count", Value(-1)}},
         {{"RAID_BACK_ATTACK_MAG", Value(-2.0)}, {"RAID_ATTACK", Value(-2147483647 - 1)}}},
        {"every raid at once", {{"notice_time", Value(0)}, {"notice_time_sum", Value(0)},
                                {"background-raid_count", Value(1000000000)}},
         {{"RAID_BACK_ATTACK_MAG", Value(1e30)}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        LogCapture log;
        start(Player{}, kEvening, settingsWith("notice", c.notice, settingsWith("common", c.common)));
        game_->background();
        EXPECT_FALSE(store().hasKey(StoreKeys::indexed("raid_notice_time_%02d", common::AbsenceSettlement::kMostRaids + 1)));
        EXPECT_LE(javaCalls("showLocalNotification").size(), 4u);
        comeBackAfter(kDay);
        EXPECT_LE(javaCalls("cancelLocalNotification").size(),
                  static_cast<size_t>(common::AbsenceSettlement::kMostRaids + 1));
        const double count = number(store(), "current_count");
        EXPECT_TRUE(std::isfinite(count));
        EXPECT_GE(count, 0.0) << "a raid never takes more than there is";
        EXPECT_LE(store().getIntegerForKey("raid_count"), common::AbsenceSettlement::kMostRaids);
        game_->advance(1.0);  // the screens go on
    }
}

TEST_F(AbsenceTest, AZeroOrMissingBoostFactorOfThePackagedTableReadsAsOne) {
    // The packaged table cannot be changed by a download, so the settling is given one directly.
    start(Player{});
    for (const Value& factor : {Value(0.0), Value()}) {
        KeyValueStore& s = store();
        s.setInteger64ForKey("background_time", System::unixTime() - 100);
        s.setBoolForKey("background_settled", false);
        s.setBoolForKey("enemy_delete", true);
        s.setStringForKey("current_count", "0");
        s.setIntegerForKey("is_boost", 1);
        ValueMap table = packaged();
        ValueMap item = table["item"].asValueMap();
        ValueMap boost = item["boost"].asValueMap();
        ValueMap first = boost["1"].asValueMap();
        if (factor.isNull()) {
            first.erase("effect_mag");
        } else {
            first["effect_mag"] = factor;
        }
        boost["1"] = Value(first);
        item["boost"] = Value(boost);
        table["item"] = Value(item);
        const ValueMap settings = packaged();
        LogCapture log;
        common::AbsenceSettlement(s, settings).settle(System::unixTime(), table);
        EXPECT_NEAR(number(s, "current_count"), 100, 0.01);
        EXPECT_EQ(log.countContaining("effect_mag"), 1u) << log.text();
    }
}

}  // namespace
