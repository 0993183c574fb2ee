// The income tick of the header and the boost countdown, on screens built for their pages.

#include <gtest/gtest.h>

#include <string>

#include "platform/label.h"
#include "platform/system.h"
#include "services/SettingsTable.h"
#include "services/StoreKeys.h"
#include "support/ScreenSession.h"

namespace {

using testing_support::PostRecorder;
using testing_support::ScreenSession;

// Gives null when the page has no header layout, when no child carries the tag, or when that child
// is not a label, so a missing header shows up as a failed expectation and not as a crash in the
// lookup.
engine::Label* headerLabel(Common& screen, int tag) {
    return screen.header().layoutHeader() != nullptr
               ? dynamic_cast<engine::Label*>(screen.header().layoutHeader()->getChildByTag(tag))
               : nullptr;
}

// Tests of the periodic income step. They write the count and rate as text, build a page, run
// frames and read the same keys back.
class IncomeTick : public ScreenSession {
protected:
    // Runs frames up to the first income tick (it fires every third frame).
    void untilTick() {
        // The text is compared, so a rewrite of the count in another form ends the loop too. Six
        // frames cover two ticks; if the count never changes the loop still ends, and the test's
        // own expectations report it.
        const std::string before = store().getStringForKey("current_count");
        for (int i = 0; i < 6 && store().getStringForKey("current_count") == before; ++i) game->frames(1);
    }
    // Has to run before show(), so that the screen finds these values when it is built. The flush
    // leaves nothing pending that could blur a later check of what the screen itself wrote.
    void prepare(const char* rate, const char* count) {
        store().setStringForKey("fecundity", rate);
        store().setStringForKey("current_count", count);
        store().flush();
    }
};

// One tick adds 3 / 20 = 0.15 to both counters: 10 becomes 10.15 and 100 becomes 100.15. The
// stored text carries six decimals.
TEST_F(IncomeTick, AddsATwentiethOfTheRateEveryTickAndShowsItInTheHeader) {
    prepare("3.000000", "10");
    store().setStringForKey("total_count", "100");
    BareScreen* screen = show(2);
    ASSERT_NE(screen, nullptr);
    untilTick();
    EXPECT_EQ(store().getStringForKey("current_count"), "10.150000");
    EXPECT_EQ(store().getStringForKey("total_count"), "100.150000");

    // One tick has already run, so 19 more at three frames each complete the twenty: 20 x 0.15 =
    // 3, which takes 10 to 13 and 100 to 103.
    game->frames(19 * 3);
    EXPECT_EQ(store().getStringForKey("current_count"), "13.000000") << "twenty ticks make one second's rate";
    EXPECT_EQ(store().getStringForKey("total_count"), "103.000000");
    // The units come from the settings, so the expectation follows a change of wording there. The
    // header shows the count without decimals and the rate with one.
    const std::string unit = common::SettingsTable::load()["common"].at("unit").asString();
    ASSERT_NE(headerLabel(*screen, Common::kTagCountLabel), nullptr);
    EXPECT_EQ(headerLabel(*screen, Common::kTagCountLabel)->getString(), "13" + unit);
    EXPECT_EQ(headerLabel(*screen, Common::kTagRateLabel)->getString(),
              "3.0" + common::SettingsTable::load()["common"].at("unit_power").asString() + "/秒");
}

TEST_F(IncomeTick, RaisesTheHighestCountOnlyWhenPassed) {
    // A new record is stored as the count's own text, here 10.150000. In the equal case "10" has
    // to stay without decimals, which shows that the key was not rewritten with the same value.
    const struct { const char* rate; const char* count; const char* highest; const char* after; } cases[] = {
        {"3.000000", "10", "10.1", "10.150000"},  // passed on this tick
        {"0.000000", "10", "10", "10"},           // equal: left as it was
        {"3.000000", "10", "50", "50"},           // below
    };
    for (const auto& c : cases) {
        prepare(c.rate, c.count);
        store().setStringForKey("highest_count", c.highest);
        store().flush();
        ASSERT_NE(show(2), nullptr);
        // Three frames hold the single tick the first row expects; a second one would already give
        // 10.300000.
        game->frames(3);
        EXPECT_EQ(store().getStringForKey("highest_count"), c.after) << c.count << " against " << c.highest;
    }
}

// Both pages go through the same two ticks with the same values, so a difference in the posts can
// come from the page alone.
TEST_F(IncomeTick, OnlyTheRecordsScreenIsToldOfEveryTickAndOfANewHighest) {
    for (int page : {2, 4}) {
        prepare("3.000000", "10");
        // The first tick gives 10.15, still below 10.2, and the second gives 10.30, which passes
        // it. That separates a plain tick from one with a new record.
        store().setStringForKey("highest_count", "10.2");  // passed on the second tick
        store().flush();
        // Created before the screen, so posts made while it is being built would be caught as
        // well, and created inside the loop, so each page starts with an empty list.
        PostRecorder posts({"updateStatus", "updateHighestStatus"});
        ASSERT_NE(show(page), nullptr);
        untilTick();
        game->frames(3);
        if (page == 4) {
            // The first entry belongs to the first tick. On the second tick the new highest is
            // announced before the ordinary update, and the comparison fixes that order.
            EXPECT_EQ(posts.posts, (std::vector<std::string>{"updateStatus", "updateHighestStatus", "updateStatus"}));
        } else {
            EXPECT_TRUE(posts.posts.empty()) << "page " << page;
        }
    }
}

TEST_F(IncomeTick, LeavesTheForegroundFlagUnwrittenWhileItDoesNotChange) {
    ASSERT_NE(show(2), nullptr);
    game->advance(1.0);
    // hasKey tells an absent key from a stored false, which a plain read would not do.
    EXPECT_FALSE(store().hasKey("will_enter_foreground")) << "twenty ticks, and the absent flag was never written";
}

TEST_F(IncomeTick, WithEnemiesRemovedTheForegroundFlagIsJustCleared) {
    store().setBoolForKey("will_enter_foreground", true);
    store().setBoolForKey("enemy_delete", true);
    store().flush();
    BareScreen* screen = show(3);
    ASSERT_NE(screen, nullptr);
    game->frames(3);
    EXPECT_TRUE(store().hasKey("will_enter_foreground"));
    // The default is true, so a missing key would fail here; the pass needs a false that was
    // really stored.
    EXPECT_FALSE(store().getBoolForKey("will_enter_foreground", true));
    EXPECT_EQ(store().pendingCount(), 0u) << "and flushed";
    EXPECT_FALSE(screen->isScheduled("addEnemy"));
}

// The two pages run in this order on purpose: the main page has to leave the flag set, because the
// shop built afterwards reacts to that same flag.
TEST_F(IncomeTick, BackFromTheBackgroundTheShopDrawsANewRaidWaitAndTheMainPageLeavesTheFlag) {
    store().setBoolForKey("will_enter_foreground", true);
    store().flush();
    BareScreen* main = show(1);
    ASSERT_NE(main, nullptr);
    // Two ticks' worth of frames, so the main page has had its chance to clear the flag.
    game->frames(6);
    EXPECT_TRUE(store().getBoolForKey("will_enter_foreground")) << "the main screen's own tick clears it";
    EXPECT_FALSE(main->isScheduled("addEnemy"));

    BareScreen* shop = show(3);
    ASSERT_NE(shop, nullptr);
    game->frames(3);
    EXPECT_FALSE(store().getBoolForKey("will_enter_foreground", true));
    const auto settings = common::SettingsTable::load();
    // The wait is a fixed part plus a random part below the span. With a span of 300 and a fixed
    // part of 600, waits from 600 to 899 would pass and 900 would fail.
    const int span = settings.at("common").at("ENEMY_SECOND").asInt();
    const int fixed = settings.at("common").at("ENEMY_SECOND_SUM").asInt();
    const int wait = store().getIntegerForKey("raid_schedule_time");
    EXPECT_GE(wait, fixed);
    EXPECT_LT(wait, fixed + span);
    // The start of the wait is kept in Unix seconds. One second of tolerance allows for the clock
    // moving on between the tick and this line.
    EXPECT_NEAR(static_cast<double>(store().getInteger64ForKey("raid_schedule")),
                static_cast<double>(engine::System::unixTime()), 1.0);
    EXPECT_TRUE(shop->isScheduled("addEnemy"));
}

// With a raid already running, the return from the background leaves a mark on the home tab, and
// the flag is used up as in the other cases.
TEST_F(IncomeTick, BackFromTheBackgroundDuringARaidMarksTheHomeTab) {
    store().setBoolForKey("will_enter_foreground", true);
    store().setBoolForKey("raid_now", true);
    store().flush();
    ASSERT_NE(show(4), nullptr);
    game->frames(3);
    EXPECT_TRUE(store().getBoolForKey("tab_batch_home"));
    EXPECT_FALSE(store().getBoolForKey("will_enter_foreground", true));
}

// Tests of the boost's countdown. Each starts with ten of class 1 and a boost switched on, and
// sets the seconds left itself.
class BoostCountdown : public ScreenSession {
protected:
    void SetUp() override {
        ScreenSession::SetUp();
        store().setIntegerForKey(common::StoreKeys::classCount(1), 10);
        store().setIntegerForKey("is_boost", 1);
        store().flush();
    }
    // The ten is the class count stored in SetUp, and both have to change together. No other class
    // is owned, so this product is the whole rate once the boost is gone.
    double rateWithoutBoost() {
        const auto settings = common::SettingsTable::load();
        return 10 * settings.at("classes").at("1").at("fecundity").asDouble();
    }
};

TEST_F(BoostCountdown, TheLastSecondEndsTheBoostAndTheRateLabelCalmsDown) {
    store().setIntegerForKey("boost_time", 2);
    store().flush();
    BareScreen* screen = show(2);
    ASSERT_NE(screen, nullptr);
    // Of the two seconds stored, the first call takes one off straight away, so 1 is left after a
    // tenth of a second.
    game->advance(0.1);
    EXPECT_EQ(store().getIntegerForKey("boost_time"), 1) << "the first call comes at the next frame";
    engine::Label* rate = headerLabel(*screen, Common::kTagRateLabel);
    ASSERT_NE(rate, nullptr);
    EXPECT_EQ(rate->getColor(), (engine::Color3B{255, 156, 33}));
    EXPECT_TRUE(screen->isScheduled("fecundityLabelScalAnimation"));
    game->advance(0.8);
    EXPECT_GT(rate->getScaleX(), 0.48f) << "the pulse swells the label";

    // About 1.2 seconds have passed by now, beyond the second call, which comes one second after
    // the first.
    game->advance(0.3);  // the second call: one second left before it, none after
    // The default of -1 keeps an absent key from passing as a stored 0.
    EXPECT_EQ(store().getIntegerForKey("is_boost", -1), 0);
    EXPECT_EQ(store().getIntegerForKey("boost_time", -1), 0);
    EXPECT_NEAR(std::stod(store().getStringForKey("fecundity")), rateWithoutBoost(), 1e-6);
    EXPECT_FALSE(screen->isScheduled("boostItemTimeCount"));
    // The label's colour and pulse are checked after another tick's worth of frames, because the
    // header follows the end of the boost with its next update.
    game->frames(3);
    EXPECT_EQ(rate->getColor(), (engine::Color3B{0, 0, 0}));
    EXPECT_FALSE(screen->isScheduled("fecundityLabelScalAnimation"));
    game->advance(0.5);
    EXPECT_FLOAT_EQ(rate->getScaleX(), 0.48f) << "back to its resting scale";
}

TEST_F(BoostCountdown, NoTimeLeftEndsTheBoostAtTheFirstCallAndTellsTheShop) {
    // The absent case must come first: the second pass writes the key, and after that it could no
    // longer be missing.
    for (bool absent : {true, false}) {
        if (!absent) store().setIntegerForKey("boost_time", 0);
        store().setIntegerForKey("is_boost", 1);
        store().flush();
        // The charges dialog's post is recorded too, so that its absence from the list below
        // proves something.
        PostRecorder posts({"updateBoostLabel", "updateBoostButton", "updateChargesDialog"});
        BareScreen* shop = show(3);
        ASSERT_NE(shop, nullptr);
        game->frames(2);
        EXPECT_EQ(store().getIntegerForKey("is_boost", -1), 0) << (absent ? "absent" : "0");
        EXPECT_EQ(posts.posts, (std::vector<std::string>{"updateBoostLabel", "updateBoostButton"}))
            << "no charges dialog is open";
    }
}

TEST_F(BoostCountdown, AnOpenChargesDialogIsToldWhenTheBoostEnds) {
    store().setIntegerForKey("boost_time", 1);
    store().flush();
    PostRecorder posts({"updateChargesDialog"});
    // The screen is created without being made the running scene, so no scheduled call can use up
    // the single second before the direct call below does.
    auto screen = Common::createScreen<BareScreen>("bare", ScreenContext::forPage(3));
    ASSERT_NE(screen, nullptr);
    // A dialog number other than the closed state is all the countdown looks at here; no dialog
    // has to be built.
    screen->dialogs().setChargesDialogNo(2);
    screen->boostItemTimeCount(0.0f);
    EXPECT_EQ(posts.count("updateChargesDialog"), 1u);
    EXPECT_EQ(store().getIntegerForKey("is_boost", -1), 0);
}

}  // namespace
