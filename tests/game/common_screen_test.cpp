// What the screen base does while a screen is built: the header, sheets and walk animations,
// the raid resume, the ad icons, the interstitial roll, the once-per-launch ranking and the music;
// and what its destruction lets go of.

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <string>

#include "frame/VideoOffer.h"
#include "platform/animation.h"
#include "platform/audio.h"
#include "platform/label.h"
#include "platform/sdk_video.h"
#include "platform/system.h"
#include "services/SettingsTable.h"
#include "services/StoreKeys.h"
#include "support/ScreenSession.h"
#include "Zandor/Zandor.h"

namespace {

using testing_support::ScreenSession;
using engine::CallJournal;

// A seed whose first random draw gives the roll r (1 to 100).
uint32_t seedForRoll(int r) {
    // The search ends at the first fitting seed, so r has to lie between 1 and 100; another value
    // would never match. A draw ending in 06, for example, gives 6 + 1 = 7. The test draw uses up
    // the number, so the caller has to seed again with the result.
    for (uint32_t seed = 1;; ++seed) {
        engine::System::seedRandom(seed);
        if (static_cast<int>(engine::System::random32() % 100) + 1 == r) return seed;
    }
}

// Every interstitial placement on AdFurikun, with the chances of the settings (frequency 0).
void configureInterstitialsAtSettingsChance() {
    nlohmann::json list = nlohmann::json::array();
    // The frequency is present but zero, which leaves the decision to the chance in the settings.
    // That differs from a missing entry, which keeps interstitials away altogether.
    for (int i = 0; i < 4; ++i) list.push_back({{"ad_network_id", "1"}, {"frequency", "0"}});
    Zandor::setJsonData({{"status", 201}, {"3", list}});
}

// Picks the music starts out of the audio journal in their order. The entries are copied, so the
// result stays valid when the journal is cleared later.
std::vector<engine::AudioJournalEntry> musicPlays() {
    std::vector<engine::AudioJournalEntry> plays;
    for (const auto& entry : engine::AudioEngine::journal()) {
        if (entry.kind == engine::AudioEvent::MusicPlay) plays.push_back(entry);
    }
    return plays;
}

// Tests of what is already in place once a page has been built, before anyone uses it.
class ScreenConstruction : public ScreenSession {
protected:
    // A screen of the page on the bare screen base, with nothing of its own.
    Common* showPlain(int page) {
        auto scene = Common::createSceneWith<Common>("plain", ScreenContext::forPage(page));
        // The replacement takes effect as frames run, so one frame has to pass before the running
        // screen is asked for.
        engine::Director::getInstance()->replaceScene(scene);
        game->frames(1);
        // A plain pointer to a screen the director holds; it must not be used after the next page
        // has replaced it.
        return testing_support::runningScreen<Common>();
    }
};

TEST_F(ScreenConstruction, TheHeaderShowsTheStoredCountAndRateInTheGamesFont) {
    // The fraction .89 is cut off and not rounded up: the header must show 1,234,567, not
    // 1,234,568.
    store().setStringForKey("current_count", "1234567.890000");
    store().setStringForKey("fecundity", "12.5");
    store().flush();
    auto screen = Common::createScreen<BareScreen>("bare", ScreenContext::forPage(2));
    ASSERT_NE(screen, nullptr);
    ASSERT_NE(screen->header().root(), nullptr);
    EXPECT_EQ(screen->getChildByTag(Common::kTagHeader), screen->header().root());
    EXPECT_EQ(screen->header().root()->getLocalZOrder(), 10);
    // The anchor is the top left corner, so a vertical position equal to the window height sets
    // the header flush with the upper edge.
    EXPECT_EQ(screen->header().root()->getAnchorPoint(), engine::Vec2(0.0f, 1.0f));
    EXPECT_EQ(screen->header().root()->getPositionY(), engine::Director::getInstance()->getWinSize().height);

    const auto settings = common::SettingsTable::load();
    auto* count = dynamic_cast<engine::Label*>(screen->header().layoutHeader()->getChildByTag(Common::kTagCountLabel));
    auto* rate = dynamic_cast<engine::Label*>(screen->header().layoutHeader()->getChildByTag(Common::kTagRateLabel));
    ASSERT_NE(count, nullptr);
    ASSERT_NE(rate, nullptr);
    EXPECT_EQ(count->getString(), "1,234,567" + settings.at("common").at("unit").asString());
    EXPECT_EQ(rate->getString(), "12.5" + settings.at("common").at("unit_power").asString() + "/秒");
    EXPECT_EQ(count->getKind(), engine::Label::Kind::BitmapFont);
    EXPECT_TRUE(count->hasFont());
    // The same size rule as for other labels: 28 over the font's 50 points gives 0.56.
    EXPECT_FLOAT_EQ(count->getScaleX(), 28.0f / 50.0f);
    EXPECT_FLOAT_EQ(rate->getScaleX(), 0.48f);
    EXPECT_EQ(count->getColor(), (engine::Color3B{0, 0, 0}));
    EXPECT_TRUE(screen->isScheduled("updateNaviBarLabel"));
}

TEST_F(ScreenConstruction, TheHeaderButtonsOpenTheDeveloperPageAndTheAdWall) {
    ASSERT_NE(show(1), nullptr);
    ASSERT_TRUE(game->tap("layoutHeader/btnTm"));
    ASSERT_TRUE(game->tap("layoutHeader/btnApp"));
    const auto opened = CallJournal::lastCallTo("java", "showOpenUrl");
    // When no such call was made the entry comes back empty, so this is checked before its
    // arguments are compared.
    ASSERT_FALSE(opened.service.empty());
    EXPECT_EQ(opened.args,
              (std::vector<std::string>{common::SettingsTable::load()["app"].at("DEVELOPER_PAGE_URL").asString()}));
    EXPECT_EQ(CallJournal::countOf("java", "showWall"), 1u);
    // The whole journal is searched, because a sound from either of the two taps would break the
    // rule.
    for (const auto& entry : engine::AudioEngine::journal()) {
        EXPECT_NE(entry.kind, engine::AudioEvent::EffectPlay) << "header buttons play no sound";
    }
}

TEST_F(ScreenConstruction, StartUpAndStoryPagesGetOnlyTheMusicRule) {
    // Read before any page is built, so the check below can show that no raid resume moved the
    // start of the wait.
    const int64_t scheduled = store().getInteger64ForKey("raid_schedule");
    for (int page : {0, 5}) {
        // A raid is marked as running and no music as playing. On other pages this state would
        // bring the enemy back; here the music must be its one effect.
        store().setBoolForKey("raid_now", true);
        store().setIntegerForKey("play_bgm_id", 0);
        store().flush();
        // Both journals are cleared for each page, so the counts below belong to this construction
        // alone.
        engine::AudioEngine::clearJournal();
        CallJournal::clear();
        Common* screen = showPlain(page);
        ASSERT_NE(screen, nullptr);
        EXPECT_EQ(screen->getChildByTag(Common::kTagHeader), nullptr) << "page " << page;
        EXPECT_EQ(screen->commonCache(), nullptr);
        EXPECT_FALSE(screen->isScheduled("moveEnemy")) << "no raid resume";
        EXPECT_EQ(store().getInteger64ForKey("raid_schedule"), scheduled);
        // The two calls are added up, so neither showing nor hiding the icons is allowed.
        EXPECT_EQ(CallJournal::countOf("java", "showIconAd") + CallJournal::countOf("java", "hideIconAd"), 0u);
        const auto plays = musicPlays();
        ASSERT_EQ(plays.size(), 1u);
        EXPECT_NE(plays.front().path.find("bgm04"), std::string::npos) << "a raid under way: raid music";
        // Stopping the sound effects is the last audio step, after the music has been started.
        EXPECT_EQ(engine::AudioEngine::journal().back().kind, engine::AudioEvent::AllEffectsStop);
    }
}

TEST_F(ScreenConstruction, MusicThatIsAlreadyRightGoesOn) {
    // Track 1 is the ordinary music and 4 the raid music, while 0 means nothing is playing. A null
    // name means the right track is already on and must not start again from the beginning.
    const struct { bool raid; int playing; const char* started; } cases[] = {
        {false, 1, nullptr}, {false, 4, "bgm01"}, {false, 0, "bgm01"}, {true, 4, nullptr}, {true, 1, "bgm04"},
    };
    for (const auto& c : cases) {
        store().setBoolForKey("raid_now", c.raid);
        store().setIntegerForKey("play_bgm_id", c.playing);
        store().flush();
        engine::AudioEngine::clearJournal();
        ASSERT_NE(show(3), nullptr);
        const auto plays = musicPlays();
        if (c.started == nullptr) {
            EXPECT_TRUE(plays.empty()) << "raid " << c.raid << " playing " << c.playing;
        } else {
            ASSERT_EQ(plays.size(), 1u);
            EXPECT_NE(plays.front().path.find(c.started), std::string::npos);
        }
    }
}

TEST_F(ScreenConstruction, TheAdIconsShowOnTheMainAndClassesPagesOnly) {
    const struct { int page; bool adsRemoved; const char* call; } cases[] = {
        {1, false, "showIconAd"}, {2, false, "showIconAd"}, {3, false, "hideIconAd"},
        {4, false, "hideIconAd"}, {1, true, "hideIconAd"},  {2, true, "hideIconAd"},
    };
    for (const auto& c : cases) {
        store().setBoolForKey("ad_delete", c.adsRemoved);
        store().flush();
        CallJournal::clear();
        ASSERT_NE(show(c.page), nullptr);
        // The first check asks for one call of the expected kind, the second for one call of both
        // kinds together, so the opposite call cannot have been made as well.
        EXPECT_EQ(CallJournal::countOf("java", c.call), 1u) << "page " << c.page << " ads removed " << c.adsRemoved;
        EXPECT_EQ(CallJournal::countOf("java", "showIconAd") + CallJournal::countOf("java", "hideIconAd"), 1u);
    }
}

TEST_F(ScreenConstruction, SheetsAndWalkAnimationsForTheLevelsReached) {
    // Class 2 is raised to level 3 and class 1 stays at its first level, so both the upper limit
    // and the untouched case can be seen in the cache.
    store().setIntegerForKey(common::StoreKeys::classLevel(2), 3);
    store().flush();
    BareScreen* screen = show(2);
    ASSERT_NE(screen, nullptr);
    EXPECT_NE(screen->headFootCache(), nullptr);
    EXPECT_NE(screen->classDialog02Cache(), nullptr);
    auto* cache = engine::AnimationCache::getInstance();
    // The cache key is built from class and level, two digits each. The animation is there for the
    // level reached, and the next level must have none.
    const auto walk = cache->getAnimation("class02_lv03_walk");
    ASSERT_NE(walk, nullptr);
    EXPECT_EQ(walk->getFrames().size(), 2u);
    EXPECT_FLOAT_EQ(walk->getDelayPerUnit(), 0.5f);
    // Restoring the first picture suits an animation that is left and taken up again; the enemy's
    // death below is set the other way.
    EXPECT_TRUE(walk->getRestoreOriginalFrame());
    EXPECT_NE(cache->getAnimation("class01_lv01_walk"), nullptr);
    EXPECT_EQ(cache->getAnimation("class01_lv02_walk"), nullptr) << "class 1 is still at level 1";
    EXPECT_EQ(cache->getAnimation("class02_lv04_walk"), nullptr);

    const auto dead = cache->getAnimation("enemy_dead");
    ASSERT_NE(dead, nullptr);
    EXPECT_FLOAT_EQ(dead->getDelayPerUnit(), 0.4f);
    EXPECT_FALSE(dead->getRestoreOriginalFrame()) << "the beaten enemy stays on its last picture";
    EXPECT_EQ(dead->getFrames().size(), 2u);
    EXPECT_TRUE(cache->getAnimation("enemy_attack")->getRestoreOriginalFrame());

    const auto walkBefore = cache->getAnimation("class01_lv01_walk");
    const auto enemyBefore = cache->getAnimation("enemy_walk");
    // A second run over a filled cache. Walk animations found there are kept as the same objects,
    // while those of the enemy are replaced.
    screen->animationInit();
    EXPECT_EQ(cache->getAnimation("class01_lv01_walk"), walkBefore) << "walks are made once";
    EXPECT_NE(cache->getAnimation("enemy_walk"), enemyBefore) << "enemy animations are made anew";
}

// Tests of the wait for the next raid when the player changes pages. It is stored as a start in
// Unix seconds and a length in seconds.
class RaidResume : public ScreenSession {
protected:
    // Both values belong together: the rest of the wait is the length less the time since the
    // start, so a test has to set them as a pair.
    void schedule(int64_t at, int wait) {
        store().setInteger64ForKey("raid_schedule", at);
        store().setIntegerForKey("raid_schedule_time", wait);
        store().flush();
    }
};

TEST_F(RaidResume, TheClassesShopAndRecordsScreensGoOnWithTheStoredWait) {
    // The new wait is 600 less the seconds since 1000. At 1300 that is 600 - 300 = 300, and at
    // 2000 it is 600 - 1000 = -400. At 900 the time gone would be -100, which counts as none, so
    // 600 stays.
    const struct { double clock; int stored; } cases[] = {
        {1300, 300},   // 600 s wait, 300 s gone
        {2000, -400},  // overdue: the raid starts at the next frame
        {900, 600},    // a clock set back never lengthens the wait
        {1000, 600},
    };
    for (const auto& c : cases) {
        // Written again for every case, because building the screen stores a new start and a new
        // wait.
        schedule(1000, 600);
        engine::System::setClock(c.clock);
        BareScreen* screen = show(2);
        ASSERT_NE(screen, nullptr);
        // The start moves to the present along with the shortened wait. If it stayed at 1000, the
        // next page change would take the same seconds off a second time.
        EXPECT_EQ(store().getInteger64ForKey("raid_schedule"), static_cast<int64_t>(c.clock));
        EXPECT_EQ(store().getIntegerForKey("raid_schedule_time"), c.stored) << "at " << c.clock;
    }
}

TEST_F(RaidResume, TheRaidStartsWhenTheRestOfTheWaitHasPassed) {
    schedule(1000, 600);
    // The wait ends at 1000 + 600 = 1600, so two seconds remain. 1.5 seconds are too few, and 2.5
    // in all are enough.
    engine::System::setClock(1598);
    ASSERT_NE(show(4), nullptr);
    game->advance(1.5);
    EXPECT_FALSE(store().getBoolForKey("raid_now"));
    game->advance(1.0);
    EXPECT_TRUE(store().getBoolForKey("raid_now")) << "two seconds were left";

    // The first half has started a raid; without this reset the second half would find one running
    // and prove nothing.
    store().setBoolForKey("raid_now", false);
    schedule(1000, 600);
    // The wait ended 3400 seconds ago, so the stored rest is negative and the raid must not wait
    // any longer.
    engine::System::setClock(5000);
    ASSERT_NE(show(3), nullptr);
    game->frames(1);
    EXPECT_TRUE(store().getBoolForKey("raid_now")) << "an overdue raid starts at the next frame";
}

TEST_F(RaidResume, NotOnTheMainPageNorBeforeTheTutorialEndsNorWithEnemiesRemoved) {
    // Each row breaks exactly one of the three conditions, so every one is shown to stop the
    // resume by itself.
    const struct { int page; bool tutorialEnded; bool enemiesRemoved; } cases[] = {
        {1, true, false}, {2, false, false}, {3, true, true},
    };
    for (const auto& c : cases) {
        schedule(1000, 600);
        store().setBoolForKey("tutorial_end", c.tutorialEnded);
        store().setBoolForKey("enemy_delete", c.enemiesRemoved);
        store().flush();
        BareScreen* screen = show(c.page);
        ASSERT_NE(screen, nullptr);
        EXPECT_FALSE(screen->isScheduled("addEnemy")) << "page " << c.page;
        // The start is still the one written above, so the wait was not even worked out anew.
        EXPECT_EQ(store().getInteger64ForKey("raid_schedule"), 1000);
    }
}

TEST_F(RaidResume, ARaidUnderWayMovesTheEnemyHalfASecondLater) {
    LogCapture log;
    store().setBoolForKey("raid_now", true);
    store().flush();
    BareScreen* screen = show(2);
    ASSERT_NE(screen, nullptr);
    EXPECT_EQ(log.countContaining("敵襲撃中"), 1u);
    EXPECT_FALSE(screen->isScheduled("addEnemy"));
    // At 0.4 seconds the move is still waiting and no action runs. At 0.6 it has fired and is no
    // longer scheduled, so it happens once.
    game->advance(0.4);
    EXPECT_TRUE(screen->isScheduled("moveEnemy"));
    EXPECT_EQ(screen->getNumberOfRunningActions(), 0u);
    game->advance(0.2);
    EXPECT_FALSE(screen->isScheduled("moveEnemy"));
    EXPECT_GT(screen->getNumberOfRunningActions(), 0u) << "the enemy is on its way";
}

// Tests of the random choice to show an interstitial when a page opens. The roll is fixed through
// the random seed, so the limits can be tested exactly.
class InterstitialRoll : public ScreenSession {
protected:
    void SetUp() override {
        ScreenSession::SetUp();
        configureInterstitialsAtSettingsChance();
        // Two classes are owned. The three pieces of class 4 still count as one class, so they add
        // 1 to the chance and not 3.
        store().setIntegerForKey(common::StoreKeys::classCount(1), 1);
        store().setIntegerForKey(common::StoreKeys::classCount(4), 3);
        store().flush();
    }
    // Builds the screen with the roll r; whether an interstitial was asked for within 0.6 s.
    bool shownFor(int page, int r, LogCapture& log, const char* line = "遷移時インタースティシャル:") {
        const size_t before = CallJournal::countOf("java", "showIntersAd");
        // Seeding comes directly before the screen is built, since the roll has to be the first
        // number drawn. A new random draw earlier in the construction would shift every roll in
        // these tests.
        engine::System::seedRandom(seedForRoll(r));
        if (show(page) == nullptr) return false;
        // 0.6 seconds is the longest delay, so a request that was rolled has been made by now.
        game->advance(0.6);
        const bool asked = CallJournal::countOf("java", "showIntersAd") > before;
        // The log line and the request have to agree. The capture keeps lines from earlier calls
        // and looks for part of the text, so a roll expected to fail must be tried before the same
        // roll succeeds.
        EXPECT_EQ(log.countContaining(std::string(line) + std::to_string(r)) > 0, asked) << "r " << r;
        return asked;
    }
};

TEST_F(InterstitialRoll, PageChangesShowOneWhenTheRollIsWithinTheChancePlusTheOwnedClasses) {
    LogCapture log;
    // "PAGE_TRANSITION" 5 plus two owned classes.
    EXPECT_TRUE(shownFor(2, 1, log));
    EXPECT_TRUE(shownFor(3, 7, log));
    EXPECT_FALSE(shownFor(2, 8, log));
    EXPECT_FALSE(shownFor(4, 100, log));
    // The limit is now 5 + 11 = 16. If the two classes were still added it would be 18, and the
    // roll of 17 below would pass.
    store().setIntegerForKey("reincarnation", 1);
    store().flush();
    EXPECT_TRUE(shownFor(2, 16, log)) << "after a reincarnation 11 instead of the classes";
    EXPECT_FALSE(shownFor(2, 17, log));
}

TEST_F(InterstitialRoll, NoneWhenAdsAreRemovedBeforeTheTutorialEndsOrRightAfterLaunch) {
    LogCapture log;
    store().setBoolForKey("ad_delete", true);
    store().flush();
    // A roll of 1 is the most favourable one, so a refusal here comes from the condition set above
    // and not from bad luck.
    EXPECT_FALSE(shownFor(2, 1, log));
    store().setBoolForKey("ad_delete", false);
    store().setBoolForKey("tutorial_end", false);
    store().flush();
    EXPECT_FALSE(shownFor(2, 1, log));
    store().setBoolForKey("tutorial_end", true);
    // Marks the next screen as the first after launch. That screen clears the mark, which is why
    // the same roll succeeds on the one after it.
    store().setBoolForKey("did_finish_launching", true);
    store().flush();
    EXPECT_FALSE(shownFor(2, 1, log));
    EXPECT_FALSE(store().getBoolForKey("did_finish_launching", true)) << "the next screen may roll again";
    EXPECT_TRUE(shownFor(2, 1, log));
}

TEST_F(InterstitialRoll, AnAbsentConfiguredChanceKeepsInterstitialsAway) {
    LogCapture log;
    Zandor::destroyInstance();  // no answer yet: every entry reads as absent (-99)
    // Even the lowest roll fails, so no roll can succeed while the entry is absent.
    EXPECT_FALSE(shownFor(2, 1, log));
}

TEST_F(InterstitialRoll, TheMainPageDuringARaidRollsTheRaidPlacement) {
    LogCapture log;
    store().setBoolForKey("raid_now", true);
    store().flush();
    // Read from the settings, so the test tries the limit itself and the value just above it
    // whatever the chance is.
    const int chance = common::SettingsTable::load()["adFrequency"].at("RAID_NOW").asInt();
    EXPECT_TRUE(shownFor(1, chance, log, "襲撃時インタースティシャル:"));
    // With the two owned classes added this roll would still be within the chance, so its refusal
    // shows they are left out.
    EXPECT_FALSE(shownFor(1, chance + 1, log, "襲撃時インタースティシャル:")) << "no classes added";
    // Here the page change limit of 7 applies, so the refusal holds as long as the raid chance in
    // the settings is above 7.
    EXPECT_FALSE(shownFor(2, chance, log)) << "other pages roll the page change";
}

TEST_F(InterstitialRoll, TheDelayIsTheScreensOwnAndDiesWithIt) {
    LogCapture log;
    const size_t before = CallJournal::countOf("java", "showIntersAd");
    // The roll succeeds for certain, so a missing request at the end can only come from the change
    // of screen.
    engine::System::seedRandom(seedForRoll(1));
    ASSERT_NE(show(2), nullptr);
    game->advance(0.25);
    EXPECT_EQ(CallJournal::countOf("java", "showIntersAd"), before) << "never sooner than 0.3 s";
    // Set after the first screen has rolled, so it stops a new roll by the second screen but does
    // not take back the request already waiting.
    store().setBoolForKey("ad_delete", true);  // the next screen rolls nothing
    store().flush();
    ASSERT_NE(show(3), nullptr);
    // Longer than the longest delay of 0.6 seconds; a request that had survived its screen would
    // show up here.
    game->advance(1.0);
    EXPECT_EQ(CallJournal::countOf("java", "showIntersAd"), before) << "the screen was replaced before its delay ended";
}

TEST_F(ScreenConstruction, TheFirstScreenAfterLaunchResendsTheReincarnationScore) {
    // With no reincarnation there is no score to send, but the launch mark must be cleared all the
    // same.
    for (int reincarnations : {0, 2}) {
        store().setBoolForKey("did_finish_launching", true);
        store().setIntegerForKey("reincarnation", reincarnations);
        store().flush();
        CallJournal::clear();
        ASSERT_NE(showPlain(0), nullptr);
        EXPECT_EQ(CallJournal::countOf("java", "sendReincarnationRanking"), reincarnations > 0 ? 1u : 0u);
        EXPECT_FALSE(store().getBoolForKey("did_finish_launching", true));
        EXPECT_EQ(store().pendingCount(), 0u);
        // The journal is not cleared in between, so an unchanged count proves that the second
        // screen sent nothing.
        ASSERT_NE(showPlain(1), nullptr);
        EXPECT_EQ(CallJournal::countOf("java", "sendReincarnationRanking"), reincarnations > 0 ? 1u : 0u) << "once";
    }
}

TEST_F(ScreenConstruction, AReplacedScreenLetsGoOfItsObserversAndVideoAnswers) {
    BareScreen* screen = show(3);
    ASSERT_NE(screen, nullptr);
    // Registered in the screen's name, as a screen does for itself. The observer has to go with
    // the screen, or a later post would reach an object that no longer exists.
    engine::NotificationCenter::getInstance()->addObserver(screen, "startShareBoost", [](void*) {});
    // Leaves an answer outstanding that is addressed to an object inside the screen, so it has to
    // be withdrawn when the screen goes.
    engine::ApppVideoPlugin::loadTrigger("key1", "key2", &screen->videoOffer());
    EXPECT_EQ(engine::NotificationCenter::getInstance()->observerCount("startShareBoost"), 1u);
    ASSERT_NE(show(2), nullptr);
    EXPECT_EQ(engine::NotificationCenter::getInstance()->observerCount("startShareBoost"), 0u);
    EXPECT_EQ(engine::ApppVideoPlugin::Stand::pendingAnswers(), 0u);
    game->frames(2);  // nothing is delivered to the screen that is gone
}

}  // namespace
