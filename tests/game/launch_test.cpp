// The application object through the real game: the first-run values, the platform calls of a
// launch in their order, the ad configuration's answer, the layout chosen for each window, the
// return from the background, and what a restart forgets.

#include <gtest/gtest.h>

#include <chrono>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "platform/audio.h"
#include "platform/call_journal.h"
#include "platform/director.h"
#include "platform/java_bridge.h"
#include "platform/java_classes.h"
#include "platform/sdk_push.h"
#include "platform/sdk_video.h"
#include "platform/store.h"
#include "platform/system.h"
#include "platform/view.h"
#include "services/GameManager.h"
#include "services/SettingsTable.h"
#include "services/StoreKeys.h"
#include "support/GameDriver.h"
#include "support/LogCapture.h"
#include "support/ShownPage.h"
#include "Zandor/Zandor.h"

namespace {

using engine::CallJournal;
using testing_support::GameDriver;

// Expected values are taken from the packaged table the game ships with, so the tests neither
// repeat the keys nor break when one is changed there.
std::string appSetting(const char* key) { return common::SettingsTable::loadPackaged()["app"].at(key).asString(); }

// "service.method" of the first `count` calls: launch makes its calls before any frame runs.
std::vector<std::string> firstCalls(size_t count) {
    std::vector<std::string> calls;
    for (const auto& call : CallJournal::calls()) {
        // If the journal holds fewer calls than asked for, the shorter list is returned, and the
        // comparison in the test then fails and prints it.
        if (calls.size() == count) break;
        calls.push_back(call.service + "." + call.method);
    }
    return calls;
}

// Takes the whole journal in order, so comparing with it also proves that no other call was made.
std::vector<std::string> callNames() {
    std::vector<std::string> calls;
    for (const auto& call : CallJournal::calls()) calls.push_back(call.service + "." + call.method);
    return calls;
}

// The request to the configured endpoint fails at once (nothing listens there); wait for it in
// real time, a frame at a time.
bool waitForAdConfiguration(GameDriver& game) {
    // The limit uses the real clock because the request runs in real time, whereas the game's
    // clock moves only as frames are run.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!Zandor::isLoaded() && std::chrono::steady_clock::now() < deadline) {
        game.frames(1);
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    // Asks once more instead of assuming success, so the result is false only when the 10 seconds
    // ran out before the configuration was settled.
    return Zandor::isLoaded();
}

// The numeric reads use a default of -1 and the item flag a default of true, neither of which is a
// starting value, so a key that was never written cannot pass. Counts are compared as text: "0"
// and "0.000000" are different here, and the first launch writes one form for the counts and the
// other for the rate.
void expectStartingValues(engine::KeyValueStore& store) {
    EXPECT_EQ(store.getIntegerForKey("tutorial_progress", -1), 0);
    EXPECT_EQ(store.getStringForKey("current_count"), "0");
    EXPECT_EQ(store.getStringForKey("total_count"), "0");
    EXPECT_EQ(store.getStringForKey("fecundity"), "0.000000");
    EXPECT_EQ(store.getStringForKey("highest_count"), "0");
    EXPECT_EQ(store.getStringForKey("tap_count"), "0");
    for (int c = 1; c <= 11; ++c) {
        SCOPED_TRACE("class " + std::to_string(c));
        EXPECT_TRUE(store.hasKey(common::StoreKeys::classCount(c)));
        EXPECT_EQ(store.getIntegerForKey(common::StoreKeys::classCount(c), -1), 0);
        EXPECT_EQ(store.getIntegerForKey(common::StoreKeys::classLevel(c), -1), 1);
        EXPECT_TRUE(store.hasKey(common::StoreKeys::classItem(c)));
        EXPECT_FALSE(store.getBoolForKey(common::StoreKeys::classItem(c), true));
    }
    // The defence starts at 1 of 1, not at 0.
    EXPECT_EQ(store.getIntegerForKey("defense_count", -1), 1);
    EXPECT_EQ(store.getIntegerForKey("defense_max", -1), 1);
}

// Progress a player could have made in an unfinished tutorial.
void playSomeProgress(engine::KeyValueStore& store) {
    store.setIntegerForKey("tutorial_progress", 3);
    store.setStringForKey("current_count", "123.450000");
    store.setStringForKey("total_count", "900");
    store.setStringForKey("fecundity", "0.700000");
    store.setStringForKey("highest_count", "900");
    store.setStringForKey("tap_count", "15");
    store.setStringForKey("tap_fecundity_count", "15");
    store.setIntegerForKey(common::StoreKeys::classCount(1), 4);
    store.setIntegerForKey(common::StoreKeys::classLevel(1), 2);
    store.setBoolForKey(common::StoreKeys::classItem(2), true);
    store.setIntegerForKey("defense_count", 0);
    store.setIntegerForKey("defense_max", 3);
    store.flush();
}

TEST(Launch, FreshInstallWritesTheStartingValuesAndTheStartTime) {
    GameDriver game;
    expectStartingValues(game.store());
    // The virtual clock does not move by itself, so the stored time can be compared exactly with
    // the default start of the driver's clock.
    EXPECT_EQ(game.store().getInteger64ForKey("game_start_time"), static_cast<int64_t>(GameDriver::Options{}.clockStart));
    EXPECT_TRUE(game.store().getBoolForKey("did_finish_launching")) << "set by launch, cleared by the loading screen";
    EXPECT_FALSE(game.store().hasKey("tap_fecundity_count")) << "the first run does not write it";
    EXPECT_EQ(testing_support::shownPage(), 0);
}

TEST(Launch, StartTimesAfter2038StayExact) {
    GameDriver::Options options;
    // A signed 32-bit integer ends at 2147483647; this value squeezed into one would turn into
    // -2094967296. The start time and the background time below both have to go through the 64-bit
    // accessors.
    options.clockStart = 2200000000.0;  // 2039-09-18, beyond the 32-bit range
    GameDriver game(options);
    EXPECT_EQ(game.store().getInteger64ForKey("game_start_time"), 2200000000);
    game.advance(5);
    game.background();
    EXPECT_EQ(game.store().getInteger64ForKey("background_time"), engine::System::unixTime());
    EXPECT_GT(game.store().getInteger64ForKey("background_time"), 2200000000);
}

TEST(Launch, EveryLaunchBeforeTheTutorialEndsStartsAfreshButKeepsTheStartTime) {
    GameDriver game;
    const int64_t started = game.store().getInteger64ForKey("game_start_time");
    playSomeProgress(game.store());
    game.advance(90);
    game.restart();
    expectStartingValues(game.store());
    EXPECT_EQ(game.store().getInteger64ForKey("game_start_time"), started);
    // Shows that the clock really had moved on by the relaunch. Without this, a start time written
    // anew could equal the old one and the check above would prove nothing.
    EXPECT_GT(engine::System::unixTime(), started + 60);
    EXPECT_EQ(game.store().getStringForKey("tap_fecundity_count"), "15") << "not among the starting values";
}

// Once "tutorial_end" is set, a launch must leave the progress alone. The two cases differ only in
// the stored start time, where 0 counts as missing. Each pass of the loop builds its own driver,
// so nothing carries over between them.
TEST(Launch, AfterTheTutorialALaunchOnlyFillsAMissingStartTime) {
    struct Case {
        const char* name;
        int64_t storedStart;
        bool expectNow;
    };
    const Case cases[] = {{"start time kept", 1700000000, false}, {"start time 0 is filled", 0, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        GameDriver game;
        auto& store = game.store();
        playSomeProgress(store);
        store.setBoolForKey("tutorial_end", true);
        store.setInteger64ForKey("game_start_time", c.storedStart);
        store.flush();
        // Separates the relaunch from the first launch by 30 seconds, so a filled start time can
        // be recognised as clockStart + 30 and not the time of the first launch.
        game.advance(30);
        game.restart();
        // Fetched again after the restart instead of using the earlier reference, so the checks do
        // not depend on the old store object still being there.
        auto& after = game.store();
        EXPECT_EQ(after.getIntegerForKey("tutorial_progress"), 3);
        EXPECT_EQ(after.getStringForKey("current_count"), "123.450000");
        EXPECT_EQ(after.getStringForKey("fecundity"), "0.700000");
        EXPECT_EQ(after.getStringForKey("tap_count"), "15");
        EXPECT_EQ(after.getIntegerForKey(common::StoreKeys::classCount(1)), 4);
        EXPECT_EQ(after.getIntegerForKey(common::StoreKeys::classLevel(1)), 2);
        EXPECT_TRUE(after.getBoolForKey(common::StoreKeys::classItem(2)));
        EXPECT_EQ(after.getIntegerForKey("defense_count", -1), 0);
        EXPECT_EQ(after.getIntegerForKey("defense_max"), 3);
        const int64_t launchedAt = static_cast<int64_t>(GameDriver::Options{}.clockStart) + 30;
        EXPECT_EQ(after.getInteger64ForKey("game_start_time"), c.expectNow ? launchedAt : c.storedStart);
    }
}

// Compares the first twelve journal entries as one list, so a swapped, missing or additional call
// among them fails. What follows them is not part of this check. Afterwards the arguments of
// single calls are compared with the packaged settings.
TEST(Launch, PlatformCallsComeInTheLaunchOrderWithTheConfiguredValues) {
    GameDriver game;
    const std::vector<std::string> launchOrder = {
        "video.initVideoAd", "appc.setOptions", "appc.setMK_iOS", "appc.start",
        "push.initialize", "push.registerDeviceToken", "push.setDeviceTags",
        "push.setOpenNotificationCallback", "push.setTag", "java.trackView",
        "java.getVersionNo", "java.getUniqueId"};
    EXPECT_EQ(firstCalls(launchOrder.size()), launchOrder);
    // Counted over the whole journal and by method name alone, so a second start from any service
    // would show up.
    for (const char* once : {"initVideoAd", "start", "initialize", "trackView"}) {
        size_t count = 0;
        for (const auto& call : CallJournal::calls()) count += call.method == once ? 1 : 0;
        EXPECT_EQ(count, 1u) << once;
    }

    EXPECT_EQ(CallJournal::lastCallTo("video", "initVideoAd").args,
              (std::vector<std::string>{engine::kActivityDottedName, appSetting("VIDEO_APP_KEY_1"),
                                        appSetting("VIDEO_APP_KEY_2")}));
    EXPECT_EQ(CallJournal::lastCallTo("appc", "setOptions").args, std::vector<std::string>{"4096"});
    EXPECT_EQ(CallJournal::lastCallTo("appc", "setMK_iOS").args, std::vector<std::string>{appSetting("APPC_MEDIA_KEY")});
    EXPECT_EQ(CallJournal::lastCallTo("push", "initialize").args,
              (std::vector<std::string>{appSetting("PUSH_APPLICATION_ID"), appSetting("PUSH_CREDENTIAL_KEY"), "2",
                                        "true"}));
    EXPECT_EQ(CallJournal::lastCallTo("push", "registerDeviceToken").args,
              std::vector<std::string>{appSetting("PUSH_SENDER_ID")});
    EXPECT_EQ(CallJournal::lastCallTo("push", "setTag").args, std::vector<std::string>{"Android"});
    const auto view = CallJournal::lastCallTo("java", "trackView");
    EXPECT_EQ(view.args, std::vector<std::string>{"プレイ中"});
    EXPECT_EQ(view.javaClass, engine::kActivityJavaClass);
    EXPECT_TRUE(engine::GrowthPush::Stand::hasOpenCallback());

    // The plugin's start-up report asks for a video to be prepared at the next frame.
    game.frames(2);
    EXPECT_EQ(CallJournal::countOf("video", "prepareAdDelegate"), 1u);
}

// Looks for the configured keys anywhere in the log. The capture is created before the driver, and
// the inner block ends the driver before the text is read, so lines written at boot and at
// shutdown are searched too.
TEST(Launch, NoSecretReachesTheLog) {
    LogCapture log;
    std::vector<std::string> secrets;
    {
        GameDriver game;
        waitForAdConfiguration(game);
        game.advance(3);
        for (const char* key : {"PUSH_CREDENTIAL_KEY", "VIDEO_APP_KEY_1", "VIDEO_APP_KEY_2", "APPC_MEDIA_KEY",
                                "NEND_API_KEY", "AD_CONFIG_PASSWORD", "PUSH_SENDER_ID"}) {
            secrets.push_back(appSetting(key));
            // An empty text is found at position 0 of any string, so a missing setting would later
            // look like a leak. This check names the setting instead.
            ASSERT_FALSE(secrets.back().empty()) << key;
        }
    }
    const std::string text = log.text();
    // Proves that the capture worked: searching an empty log for secrets would pass without having
    // tested anything.
    ASSERT_NE(text.find("倍率:1.000000"), std::string::npos) << text;
    for (const auto& secret : secrets) EXPECT_EQ(text.find(secret), std::string::npos) << secret;
}

TEST(Launch, VideoPluginFailuresAreOnlyLogged) {
    LogCapture log;
    GameDriver::Options options;
    // Builds the driver without launching the game. The outcome has to be set before boot(),
    // because launch itself initialises the video plugin.
    options.bootNow = false;
    GameDriver game(options);
    engine::ApppVideoPlugin::Stand::setNextOutcome(engine::ApppVideoPlugin::Stand::Step::Init,
                                                    engine::ApppVideoPlugin::Stand::Outcome::Failure);
    game.boot();
    game.frames(2);
    EXPECT_EQ(CallJournal::countOf("video", "prepareAdDelegate"), 0u);
    // The spelling is the one the game logs and must match it letter for letter.
    EXPECT_NE(log.text().find("Viedo initFailure:"), std::string::npos);
    EXPECT_EQ(log.text().find("Viedo success init ad"), std::string::npos);
}

// Follows the path on which the request for the ad configuration fails. The callback must still
// store the status flag, restore the font mode, read the API level and load the icon ads, so a
// phone without a connection gets past this point.
TEST(Launch, AFailedAdConfigurationStillSetsTheFlagsAndLoadsTheAds) {
    LogCapture log;
    GameDriver::Options options;
    options.bootNow = false;
    GameDriver game(options);
    // Set before launch: the refusal may already come in the first frame.
    engine::JavaBridge::setIntAnswer(engine::kActivityJavaClass, "getApiLevel", 33);
    GameManager::getInstance()->fontMode = 0;  // the answer must set it back
    game.boot();

    // An ASSERT, since the remaining checks describe what the answer leaves behind and mean
    // nothing while it is outstanding.
    ASSERT_TRUE(waitForAdConfiguration(game)) << "the request to the placeholder endpoint never finished";
    EXPECT_NE(log.text().find("loadZandorCallBack:601"), std::string::npos) << log.text();
    EXPECT_TRUE(game.store().hasKey("status_flag"));
    EXPECT_EQ(game.store().getIntegerForKey("status_flag"), 2);
    EXPECT_EQ(GameManager::getInstance()->fontMode, 1);
    EXPECT_EQ(GameManager::getInstance()->apiLevel, 33);

    // Without a configuration no interstitial loads; the icon ads do.
    std::vector<std::string> answerCalls;
    // Picks four methods out of the journal and keeps their order. The result shows at once that
    // the API level is asked for before the icon ads load and that neither interstitial call was
    // made.
    for (const auto& call : CallJournal::calls()) {
        const auto& m = call.method;
        if (m == "getApiLevel" || m == "loadIconAd" || m == "loadIntersAd" || m == "createNADInterstitial") {
            answerCalls.push_back(call.service + "." + m);
        }
    }
    EXPECT_EQ(answerCalls, (std::vector<std::string>{"java.getApiLevel", "java.loadIconAd"}));
}

// The aspect is width over height. 1536 / 2048 = 0.75 is wide enough for ShowAll, 1080 / 1920 =
// 0.5625 gets FixedWidth, and 740 / 1000 tests the edge at 0.74. The design size stays 640 x 1136
// in all cases; only the policy and the scale change.
TEST(Launch, LayoutFollowsTheWindowsAspect) {
    struct Case {
        std::optional<engine::Size> frame;
        engine::ResolutionPolicy policy;
        // The logged scale is 640 divided by the window's width, for example 640 / 1080 =
        // 0.592593. It differs in each row and so also serves as the trace label.
        const char* scaleLog;
        const char* viewName;
    };
    const Case cases[] = {
        {engine::Size(1536, 2048), engine::ResolutionPolicy::ShowAll, "倍率:0.416667", "Test Device"},
        {engine::Size(1080, 1920), engine::ResolutionPolicy::FixedWidth, "倍率:0.592593", "Test Device"},
        // 740 / 1000 in single precision lies just above the double 0.74.
        {engine::Size(740, 1000), engine::ResolutionPolicy::ShowAll, "倍率:0.864865", "Test Device"},
        // No view installed: the game makes its own, of the phone's 640 x 1136.
        {std::nullopt, engine::ResolutionPolicy::FixedWidth, "倍率:1.000000", "My Game"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.scaleLog);
        LogCapture log;
        GameDriver::Options options;
        // An empty frame size means that no view is installed before launch, which is what makes
        // the game create its own and give it the name in the last row.
        options.frameSize = c.frame;
        GameDriver game(options);
        auto* director = engine::Director::getInstance();
        engine::View* view = director->getOpenGLView();
        ASSERT_TRUE(director->hasInstalledView());
        EXPECT_EQ(view->getName(), c.viewName);
        EXPECT_EQ(view->getResolutionPolicy(), c.policy);
        EXPECT_EQ(view->getDesignResolutionSize().width, 640.0f);
        EXPECT_EQ(view->getDesignResolutionSize().height, 1136.0f);
        EXPECT_FLOAT_EQ(director->getContentScaleFactor(), 640.0f / director->getWinSize().width);
        EXPECT_NE(log.text().find(c.scaleLog), std::string::npos);
        EXPECT_FALSE(director->isDisplayStats());
        EXPECT_DOUBLE_EQ(director->getAnimationInterval(), 1.0 / 60.0);
    }
}

TEST(Launch, BackgroundStoresItsTimeStopsDrawingAndFlushes) {
    GameDriver game;
    game.advance(12);
    // Read before going to the background, so the stored time is compared with the moment of
    // leaving.
    const int64_t now = engine::System::unixTime();
    game.background();
    EXPECT_FALSE(engine::Director::getInstance()->isAnimating());
    EXPECT_EQ(game.store().getInteger64ForKey("background_time"), now);
    // Restarting without a flush drops whatever is still only in memory, so the time can be read
    // afterwards only if the game flushed it on its own.
    game.restart(/*flushFirst=*/false);
    EXPECT_EQ(game.store().getInteger64ForKey("background_time"), now) << "flushed when it was written";
}

// The raid warnings (tags 1 to 3) and the daily reminder (555) are cancelled, then the absence is
// settled (its first log line gives the time away).
void expectCancelThenSettle(const LogCapture& log) {
    std::vector<std::string> tags;
    for (const auto& call : CallJournal::callsTo("java", "cancelLocalNotification")) tags.push_back(call.args.at(0));
    // All cancellations in the journal are compared, so a second round of them fails just as a
    // missing tag does.
    EXPECT_EQ(tags, (std::vector<std::string>{"1", "2", "3", "555"}));
    const std::string text = log.text();
    const size_t cancel = text.find("ローカル通知取り消し");
    const size_t settle = text.find("経過時間");
    // Both texts must be found before their positions are compared. npos is the largest size_t, so
    // without these checks a missing second text would still satisfy cancel < settle.
    ASSERT_NE(cancel, std::string::npos) << text;
    ASSERT_NE(settle, std::string::npos) << text;
    EXPECT_LT(cancel, settle);
}

TEST(Launch, ForegroundBeforeTheTutorialEndsOnlyRestartsDrawingAndClearsTheBadge) {
    LogCapture log;
    GameDriver game;
    game.background();
    game.advance(60);
    // Journal and log are emptied after the 60 seconds in the background, so what they hold
    // afterwards comes from the return alone and can be compared as a complete list.
    CallJournal::clear();
    log.clear();
    game.foreground();
    EXPECT_TRUE(engine::Director::getInstance()->isAnimating());
    EXPECT_EQ(callNames(), std::vector<std::string>{"push.clearBadge"});
    // The key must be absent, not merely false: before the tutorial ends the return does not write
    // the mark at all.
    EXPECT_FALSE(game.store().hasKey("will_enter_foreground"));
    EXPECT_EQ(log.text().find("経過時間"), std::string::npos) << "no absence is settled";
}

TEST(Launch, ForegroundAfterTheTutorialMarksTheReturnForTheRunningScreen) {
    LogCapture log;
    GameDriver game;
    // Set after boot, so the launch itself still took the path before the tutorial's end and made
    // no cancellations that the helper would count.
    game.store().setBoolForKey("tutorial_end", true);
    game.store().flush();
    game.background();
    log.clear();
    game.foreground();
    EXPECT_TRUE(game.store().getBoolForKey("will_enter_foreground"));
    expectCancelThenSettle(log);
    // The kill drops unflushed values, so the mark must have been flushed by the game. The
    // relaunch must leave it standing too.
    game.restart(/*flushFirst=*/false);
    EXPECT_TRUE(game.store().getBoolForKey("will_enter_foreground")) << "flushed when it was written";
}

TEST(Launch, AfterTheTutorialLaunchCancelsNotificationsThenSettles) {
    LogCapture log;
    GameDriver game;
    EXPECT_EQ(log.text().find("localNotificationCancel"), std::string::npos) << "not before the tutorial ends";
    game.store().setBoolForKey("tutorial_end", true);
    game.store().flush();
    // Going to the background stores "background_time", so the relaunch has a moment of leaving on
    // record. The log is cleared after it, and the order is then judged on the relaunch's lines
    // alone.
    game.background();
    log.clear();
    game.restart();
    expectCancelThenSettle(log);
}

TEST(Launch, APushThatOpensTheGameClearsTheBadge) {
    LogCapture log;
    GameDriver game;
    // Drops the calls made by the launch, so the one clearBadge counted below belongs to the push.
    CallJournal::clear();
    engine::GrowthPush::Stand::openFromPush({{"message", engine::Value("hello")}});
    game.frames(1);
    EXPECT_EQ(CallJournal::countOf("push", "clearBadge"), 1u);
    EXPECT_NE(log.text().find("プッシュ通知から開きましたな！！！！！！！！！"), std::string::npos);
}

// Plants sound numbers under "21" and "25" and a music number of 4, as a killed run could leave
// them. The relaunch must set the first two to 0, written and not just missing, which the default
// of -1 proves. The music ends at 1 because the first screen has already started its own.
TEST(Launch, SoundsOfTheLastRunAreForgottenAtLaunch) {
    GameDriver game;
    auto& store = game.store();
    store.setIntegerForKey("21", 5);
    store.setIntegerForKey("25", 9);
    store.setIntegerForKey("play_bgm_id", 4);
    store.flush();
    game.restart();
    EXPECT_EQ(game.store().getIntegerForKey("21", -1), 0);
    EXPECT_EQ(game.store().getIntegerForKey("25", -1), 0);
    // With the stale raid music forgotten the first screen starts the normal music.
    EXPECT_EQ(game.store().getIntegerForKey("play_bgm_id", -1), 1);
    // The stored number alone could be right while something else plays, so the audio engine is
    // asked as well. Searching for part of the name leaves the folder and the file type open.
    const std::string music = engine::AudioEngine::currentBackgroundMusic();
    EXPECT_NE(music.find("bgm01"), std::string::npos) << music;
}

}  // namespace
