// The rewarded-video offer, played as a player meets it: a raid enemy beaten on the main screen,
// the plugin's ready report, the offer dialog, play (pressed once or twice), the reward, the end
// card and the thank-you message; then what the offer does with reports that reach another screen
// or no screen, with rewards that are no positive number, and with counts near the top.

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <functional>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include "frame/VideoAdForwarder.h"
#include "frame/VideoOffer.h"
#include "platform/call_journal.h"
#include "platform/director.h"
#include "platform/files.h"
#include "platform/java_classes.h"
#include "platform/label.h"
#include "platform/sdk_video.h"
#include "platform/store.h"
#include "play/MainScene.h"
#include "services/SafeNumber.h"
#include "services/SettingsTable.h"
#include "support/GameDriver.h"
#include "support/LogCapture.h"
#include "support/PlayerSetups.h"
#include "support/ScreenSession.h"
#include "support/ScreenTestApp.h"
#include "Zandor/Zandor.h"

namespace {

using common::SafeNumber;
using engine::ApppVideoPlugin;
using engine::CallJournal;
using engine::KeyValueStore;
using testing_support::GameDriver;
using testing_support::ScreenTestApp;

using SettingChange = std::tuple<const char*, const char*, engine::Value>;

// The packaged settings with the given entries changed, as the downloaded table of the folder.
void writeSettings(const std::string& folder, const std::vector<SettingChange>& changes) {
    // Starts from the packaged table and not from one written earlier, so a second call drops the
    // changes of the first. Entries that are not named keep their packaged values.
    engine::ValueMap settings = common::SettingsTable::loadPackaged();
    for (const auto& [section, key, value] : changes) {
        // The section is copied out, changed and put back, because a change to the copy alone
        // would not reach the table. Several changes to one section add up: each turn reads what
        // the turn before stored.
        engine::ValueMap entries = settings[section].asValueMap();
        entries[key] = value;
        settings[section] = engine::Value(entries);
    }
    // The file name is joined on as it stands, so the folder has to end with a separator. A failed
    // assertion leaves only this helper: the test is marked as failed, but its caller runs on.
    ASSERT_TRUE(engine::FileUtils::writeValueMapToFile(settings, folder + common::SettingsTable::kServerName));
}

std::string appSetting(const char* key) { return common::SettingsTable::load()["app"].at(key).asString(); }

// The video placement answered with frequency 0: the settings' chance decides.
void configureVideoAtSettingsChance() {
    nlohmann::json videos = nlohmann::json::array();
    // The two inner pairs become one JSON object, so the array holds a single entry. Both values
    // are texts, the frequency too.
    videos.push_back({{"ad_network_id", "1"}, {"frequency", "0"}});
    Zandor::setJsonData({{"status", 201}, {"5", videos}});
}

// The texts of the labels on the open dialog's panel.
std::vector<std::string> panelTexts(const Common& screen) {
    std::vector<std::string> texts;
    // With no dialog open the result is an empty list, so a check for a text fails instead of
    // reading through a null panel.
    if (screen.dialogs().imgDialog() == nullptr) return texts;
    for (const auto& child : screen.dialogs().imgDialog()->getChildren()) {
        // Only direct children of the panel count, and nodes that are no label fail the cast and
        // are passed over. The order of the children is kept, which lets a test name the last
        // text.
        if (auto* label = dynamic_cast<engine::Label*>(child.get())) texts.push_back(label->getString());
    }
    return texts;
}

bool anyContains(const std::vector<std::string>& texts, const std::string& part) {
    for (const auto& text : texts) {
        if (text.find(part) != std::string::npos) return true;
    }
    return false;
}

// Counts over the whole journal, so a test takes the number before and after a step and compares
// the two.
size_t musicStops() {
    size_t stops = 0;
    for (const auto& entry : engine::AudioEngine::journal()) stops += entry.kind == engine::AudioEvent::MusicStop ? 1 : 0;
    return stops;
}

// ------------------------------------------------------------------ after a beaten raid

constexpr double kRate = 1000.0;  // production per second while the offer runs

class VideoOfferAfterRaid : public ::testing::Test {
protected:
    // The setup is static and outlives the test, so it is filled before the driver makes the
    // application, and TearDown puts it back to its defaults.
    void SetUp() override {
        ScreenTestApp::setup.windowTitle = "Video offer test";
        ScreenTestApp::setup.prepare = [](KeyValueStore& store) {
            testing_support::pastTutorial(store, 100000);
            testing_support::raidUnderWay(store, 1, 3);
            store.setStringForKey("current_count", "1000");
            store.setStringForKey("total_count", "1000");
            // The same rate as kRate. The quoted gift and the bounds of the reward are worked out
            // from kRate, so the two have to change together.
            store.setStringForKey("fecundity", "1000.000000");
        };
        GameDriver::Options options;
        options.makeApplication = [] { return new ScreenTestApp(); };
        game_ = std::make_unique<GameDriver>(options);
        // Frequency 0 leaves the choice to this chance, and the tests count on a video being asked
        // for after the beaten enemy. The driver has to exist first, because the data folder comes
        // from it.
        writeSettings(game_->dataFolder().string() + "/", {{"adFrequency", "MOVIE_SHOW", engine::Value(100)}});
        game_->restart(true);  // the screens of the new run read the table
        ASSERT_NE(screen(), nullptr);
        configureVideoAtSettingsChance();
        // Calls made while the game started are forgotten, so the tests can expect exact counts,
        // such as one loadTrigger after the raid.
        CallJournal::clear();
    }
    void TearDown() override {
        game_.reset();
        ScreenTestApp::setup = {};
    }

    // Looked up afresh at each call, since restart replaces the screens and a kept pointer would
    // go stale. Null when the running screen is not a MainScene.
    MainScene* screen() const { return testing_support::runningScreen<MainScene>(); }
    KeyValueStore& store() { return game_->store(); }
    double stored(const char* key) { return SafeNumber::parseDouble(store().getStringForKey(key, "")); }
    // The default of -1 keeps a missing entry apart from 0, the value the tests expect while the
    // music is stopped.
    int music() { return store().getIntegerForKey("play_bgm_id", -1); }

    void beatTheEnemy() {
        // Ends as soon as the raid flag clears, as soon as the button can't be tapped, or after
        // ten taps. The assertion below then tells a beaten enemy from a loop that gave up.
        for (int tap = 0; tap < 10 && store().getBoolForKey("raid_now"); ++tap) {
            if (!game_->tap("imgSquare/btnEnemy")) break;
        }
        ASSERT_FALSE(store().getBoolForKey("raid_now"));
    }
    // Frames until the offer's play button shows, for at most half a second.
    bool waitForOffer() {
        for (int frame = 0; frame < 30; ++frame) {
            if (game_->find("btnPlay") != nullptr) return true;
            game_->frames(1);
        }
        // One more look after the loop, which checks before it steps: a button that appears in the
        // thirtieth frame would be missed otherwise.
        return game_->find("btnPlay") != nullptr;
    }

    std::unique_ptr<GameDriver> game_;
};

TEST_F(VideoOfferAfterRaid, ADoubleTapOnPlayStartsOneVideoAndGivesOneReward) {
    beatTheEnemy();
    ASSERT_EQ(CallJournal::countOf("video", "loadTrigger"), 1u);
    ASSERT_TRUE(waitForOffer());
    EXPECT_EQ(music(), 0) << "the music stops while the offer is open";
    // The offer keeps the id that was playing while the stored one is 0; the check after the end
    // card expects this same 1 to be stored again.
    EXPECT_EQ(screen()->videoOffer().savedBgmId(), 1);
    EXPECT_EQ(CallJournal::countOf("video", "setLPEventDelegate"), 1u);

    const int giftSeconds = screen()->setting("dialog", "movie_gift").asInt();
    // The quoted gift is the rate times the seconds from the settings, 30000 for 30 seconds, for
    // example, put into the game's number format. It is separate from the reward, which follows
    // the seconds the plugin reports.
    const std::string gift = screen()->numberFormat(static_cast<long long>(kRate) * giftSeconds,
                                                    screen()->setting("common", "unit").asString());
    const auto texts = panelTexts(*screen());
    ASSERT_EQ(texts.size(), 2u);
    EXPECT_TRUE(anyContains(texts, gift)) << texts.front();
    EXPECT_TRUE(anyContains(texts, std::to_string(giftSeconds)));
    EXPECT_EQ(texts.back(), screen()->setting("dialog", "movie2").asString());
    EXPECT_FLOAT_EQ(game_->find("btnPlay")->getPositionY(), 60.0f) << "15 below its layout place";

    const double countBefore = stored("current_count");
    const double totalBefore = stored("total_count");
    // Only the first tap has to land. The second comes before another frame has run and the third
    // one frame later; their results are ignored, because what counts is the single
    // onTriggerClick.
    ASSERT_TRUE(game_->tap("btnPlay"));
    game_->tap("btnPlay");
    game_->frames(1);
    game_->tap("btnPlay");
    EXPECT_EQ(CallJournal::countOf("video", "onTriggerClick"), 1u);
    EXPECT_EQ(CallJournal::lastCallTo("video", "onTriggerClick").args,
              (std::vector<std::string>{engine::kActivityDottedName, "param1", "param2", "111111", "222222",
                                        appSetting("VIDEO_CLICK_KEY_1"), appSetting("VIDEO_CLICK_KEY_2")}));

    // The stand-in reports a reward of 30 seconds, then the end card closes.
    const double seconds = 0.5;
    game_->advance(seconds);
    const double reward = 30 * kRate;
    // At 1000 a second this allows 600 on top of the reward of 30000. The extra 0.1 s covers the
    // frame that ran after the counts were read. A second reward would add another 30000 and break
    // the upper bound.
    const double ticks = kRate * (seconds + 0.1);  // the income tick goes on meanwhile
    EXPECT_GE(stored("current_count"), countBefore + reward);
    EXPECT_LE(stored("current_count"), countBefore + reward + ticks);
    EXPECT_GE(stored("total_count"), totalBefore + reward);
    EXPECT_LE(stored("total_count"), totalBefore + reward + ticks);

    EXPECT_EQ(music(), 1) << "the end card closed: the music comes back";
    // The first request came from the beaten raid, the second from the closing of the end card.
    EXPECT_EQ(CallJournal::countOf("video", "loadTrigger"), 2u) << "the next video is asked for";
    EXPECT_FALSE(screen()->videoOffer().isTriggerReload()) << "its ready report came and opened no offer";
    EXPECT_EQ(game_->find("btnPlay"), nullptr);
    EXPECT_TRUE(anyContains(panelTexts(*screen()), screen()->setting("dialog", "movie_res").asString()));
}

TEST_F(VideoOfferAfterRaid, ClosingTheOfferLeavesTheMusicStopped) {
    beatTheEnemy();
    ASSERT_TRUE(waitForOffer());
    ASSERT_TRUE(game_->tap("imgDialog/btnClose"));
    // A second tap on the closing dialog may land or miss; neither may start a video or bring the
    // dialog back.
    game_->tap("imgDialog/btnClose");
    game_->advance(0.5);
    EXPECT_EQ(game_->find("btnPlay"), nullptr);
    EXPECT_EQ(screen()->getChildByTag(Common::kTagDialog), nullptr);
    EXPECT_EQ(music(), 0);
    EXPECT_EQ(CallJournal::countOf("video", "onTriggerClick"), 0u);
}

TEST_F(VideoOfferAfterRaid, NoOfferOpensOverAnotherDialogAndTheMusicIsAsItWas) {
    // The dialog is open when the ready report comes: the music is never stopped.
    beatTheEnemy();
    screen()->createNormalDialog("お知らせ");
    // The music id alone would not show a stop followed by a restart, so the stops are counted as
    // well.
    const size_t stopsBefore = musicStops();
    LogCapture log;
    game_->advance(0.5);
    EXPECT_EQ(game_->find("btnPlay"), nullptr);
    EXPECT_EQ(music(), 1);
    EXPECT_EQ(musicStops(), stopsBefore);
    EXPECT_EQ(log.countContaining("another dialog is open; no offer"), 1u);
}

TEST_F(VideoOfferAfterRaid, ADialogThatOpensBeforeTheOfferShowsBringsTheMusicBack) {
    beatTheEnemy();
    game_->frames(2);  // the ready report has come: the offer is 0.1 s away
    // Shows that the music really was stopped by now; without this the final check for 1 would
    // pass even if nothing had been brought back.
    ASSERT_EQ(music(), 0);
    screen()->createNormalDialog("お知らせ");
    game_->advance(0.5);
    EXPECT_EQ(game_->find("btnPlay"), nullptr);
    EXPECT_EQ(music(), 1);
}

// ------------------------------------------------------------------ reports and rewards

class VideoReports : public testing_support::ScreenSession {
protected:
    // The plugin's state is reached without an object and can outlast a test, so it is reset on
    // both sides: after the session is up, and before it is taken down.
    void SetUp() override {
        ScreenSession::SetUp();
        ApppVideoPlugin::reset();
    }
    void TearDown() override {
        ApppVideoPlugin::reset();
        ScreenSession::TearDown();
    }
    // Takes texts and not numbers, so a case can store a fraction or the largest 64-bit value
    // exactly. The flush leaves nothing pending, so a later check for pending writes speaks only
    // of the code under test.
    void setCounts(const char* fecundity, const char* count, const char* total) {
        store().setStringForKey("fecundity", fecundity);
        store().setStringForKey("current_count", count);
        store().setStringForKey("total_count", total);
        store().flush();
    }
};

TEST_F(VideoReports, AReportGoesToTheScreenRunningWhenItArrivesNeverToOneThatIsGone) {
    ApppVideoPlugin::Stand::setAutoAnswer(false);
    BareScreen* first = show(2);
    ASSERT_NE(first, nullptr);
    first->loadVideoTrigger();
    BareScreen* second = show(3);
    ASSERT_NE(second, nullptr);
    // The request came from the first screen, yet the parameters must turn up in the second. The
    // first pointer is not used again, since its screen has been replaced.
    ApppVideoPlugin::Stand::fireTriggerSuccess("ready", "p1", "p2");
    game->frames(1);
    EXPECT_EQ(second->videoOffer().triggerParam1(), "p1");
    EXPECT_EQ(second->videoOffer().triggerParam2(), "p2");
    EXPECT_TRUE(second->isScheduled("createMovieDialog"));
}

TEST_F(VideoReports, AReportWithNoScreenToTakeItIsDroppedWithALogLine) {
    ASSERT_NE(show(2), nullptr);
    ApppVideoPlugin::Stand::setAutoAnswer(false);
    testing_support::runningScreen<BareScreen>()->loadVideoTrigger();
    store().setStringForKey("fecundity", "10");
    store().setStringForKey("current_count", "5");
    store().flush();
    // A plain scene is no Common, so there is a running scene but no screen that could take a
    // report.
    engine::Director::getInstance()->replaceScene(engine::Scene::create());
    game->frames(1);
    ASSERT_EQ(testing_support::runningScreen<Common>(), nullptr);

    LogCapture log;
    ApppVideoPlugin::Stand::fireTriggerSuccess("ready", "p1", "p2");
    ApppVideoPlugin::Stand::fireTriggerFailure("key", "none");
    game->frames(1);
    engine::Director::getInstance()->stopAnimation();  // as the end card leaves it
    VideoAdForwarder::getInstance()->conversion("30", "a", "b");
    VideoAdForwarder::getInstance()->conversionError("x");
    VideoAdForwarder::getInstance()->closeVideoLP();
    EXPECT_EQ(log.countContaining("no screen to take it; dropped"), 5u) << log.text();
    EXPECT_EQ(store().getStringForKey("current_count"), "5");
    EXPECT_TRUE(engine::Director::getInstance()->isAnimating()) << "the drawing comes back all the same";
}

TEST_F(VideoReports, TheRewardIsTheProductionOfTheReportedSecondsAndOnlyAPositiveOne) {
    BareScreen* screen = show(2);
    ASSERT_NE(screen, nullptr);
    // The reward is the rate times the leading number of the amount, added to the whole part of
    // the count: 12.5 * 30 = 375; 100.75 becomes 100, plus 10 makes 110; "30seconds" counts as 30,
    // so 5 + 375 = 380. A changed count is written with six decimals, while a refused reward
    // leaves the stored text as it was.
    const struct {
        const char* what;
        const char* fecundity;
        const char* count;
        const char* amount;
        std::string expected;  // both counts; the count itself when nothing is added
    } cases[] = {
        {"12.5 a second for 30 seconds", "12.5", "0", "30", "375.000000"},
        {"a stored fraction is dropped first", "1", "100.75", "10", "110.000000"},
        {"leading digits", "12.5", "5", "30seconds", "380.000000"},
        {"zero seconds", "12.5", "5", "0", "5"},
        {"negative seconds", "12.5", "5", "-30", "5"},
        {"not a number", "12.5", "5", "abc", "5"},
        {"empty", "12.5", "5", "", "5"},
        {"no production", "0", "5", "30", "5"},
        {"a negative rate", "-4", "5", "30", "5"},
        {"a huge rate stops at the top", "1e300", "1", "30", "9223372036854774784.000000"},
        {"a full count stops at the top", "1000", "9223372036854775807", "30", "9223372036854774784.000000"},
        {"huge seconds", "1", "0", "99999999999999999999999", "9223372036854774784.000000"},
    };
    // The top is 9223372036854774784, which is 2^63 - 1024, the largest double below 2^63. The
    // largest 64-bit integer itself would round up to 2^63 as a double and no longer fit when read
    // back.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Both counts start from the same text, so one expected value serves for both.
        setCounts(c.fecundity, c.count, c.count);
        screen->conversion(c.amount, "param1", "param2");
        EXPECT_EQ(store().getStringForKey("current_count"), c.expected);
        EXPECT_EQ(store().getStringForKey("total_count"), c.expected);
        EXPECT_EQ(store().pendingCount(), 0u) << "flushed";
        EXPECT_GE(SafeNumber::parseInt64(store().getStringForKey("current_count")), 0) << "never wraps round";
    }
}

TEST_F(VideoReports, NullTextsFromThePluginAreEmptyTexts) {
    BareScreen* screen = show(2);
    ASSERT_NE(screen, nullptr);
    setCounts("10", "5", "5");
    LogCapture log;
    auto* forwarder = VideoAdForwarder::getInstance();
    forwarder->conversion(nullptr, nullptr, nullptr);
    forwarder->conversionError(nullptr);
    forwarder->triggerFailure(nullptr, nullptr);
    forwarder->initFailure(nullptr);
    forwarder->triggerSuccess(nullptr, nullptr, nullptr);
    EXPECT_EQ(store().getStringForKey("current_count"), "5");
    EXPECT_EQ(screen->videoOffer().triggerParam1(), "");
    EXPECT_TRUE(screen->isScheduled("createMovieDialog"));
    // The one line belongs to initFailure, which goes to the application; the other four reports
    // go to the running screen.
    EXPECT_EQ(log.countContaining("no application to take it; dropped"), 1u) << "the quiet application is no GameApp";
}

TEST_F(VideoReports, TheOfferQuotesTheProductionOfTheGiftSeconds) {
    // Written before the screen is shown, so that the screen finds the changed entry. With 12.5 a
    // second the 30 seconds make the 375 expected below.
    writeSettings(engine::FileUtils::getWritablePath(), {{"dialog", "movie_gift", engine::Value(30)}});
    BareScreen* screen = show(2);
    ASSERT_NE(screen, nullptr);
    store().setStringForKey("fecundity", "12.500000");
    screen->triggerSuccess("ready", "p1", "p2");
    game->advance(0.2);
    ASSERT_NE(game->find("btnPlay"), nullptr);
    const auto texts = panelTexts(*screen);
    EXPECT_TRUE(anyContains(texts, "30秒")) << texts.front();
    EXPECT_TRUE(anyContains(texts, screen->numberFormat(375, screen->setting("common", "unit").asString())));
}

TEST_F(VideoReports, ASecondReadyReportBeforeTheOfferShowsKeepsTheMusicToComeBack) {
    BareScreen* screen = show(2);
    ASSERT_NE(screen, nullptr);
    ASSERT_EQ(store().getIntegerForKey("play_bgm_id"), 1);
    screen->triggerSuccess("ready", "p1", "p2");
    // By now the stored music id is 0. Taking this report like the first would save that 0 over
    // the 1, so the second one leaves both the saved id and the parameters alone.
    screen->triggerSuccess("ready", "q1", "q2");
    EXPECT_EQ(screen->videoOffer().savedBgmId(), 1);
    EXPECT_EQ(screen->videoOffer().triggerParam1(), "p1");
    game->advance(0.3);
    EXPECT_EQ(game->findAllByTag(Common::kTagDialog).size(), 1u) << "one offer";
}

TEST_F(VideoReports, AfterAViewTheNextReadyReportOpensNoOfferButTheOneAfterDoes) {
    BareScreen* screen = show(2);
    ASSERT_NE(screen, nullptr);
    // An id other than the one playing, so that bringing it back can be told from leaving the
    // music untouched.
    screen->videoOffer().setSavedBgmId(4);
    screen->closeVideoLP();
    EXPECT_TRUE(screen->videoOffer().isTriggerReload());
    EXPECT_EQ(store().getIntegerForKey("play_bgm_id"), 4) << "the saved music comes back";
    EXPECT_EQ(CallJournal::lastCallTo("video", "loadTrigger").args,
              (std::vector<std::string>{appSetting("VIDEO_TRIGGER_KEY_1"), appSetting("VIDEO_TRIGGER_KEY_2")}));
    game->advance(0.3);  // the stand-in's ready report has come
    EXPECT_FALSE(screen->videoOffer().isTriggerReload());
    EXPECT_EQ(game->find("btnPlay"), nullptr);
    EXPECT_TRUE(anyContains(panelTexts(*screen), screen->setting("dialog", "movie_res").asString()));
    // The thank-you dialog has to go first: an open dialog keeps an offer from showing, and the
    // next check would then fail for that reason.
    ASSERT_TRUE(game->tap("imgDialog/btnClose"));
    game->advance(0.3);

    ApppVideoPlugin::Stand::fireTriggerSuccess("ready", "p1", "p2");
    game->advance(0.3);
    EXPECT_NE(game->find("btnPlay"), nullptr);
}

TEST_F(VideoReports, FailuresOnlyLog) {
    BareScreen* screen = show(2);
    ASSERT_NE(screen, nullptr);
    setCounts("10", "5", "5");
    // Each value is set so that a change would show: music stopped with an id saved, the reload
    // mark on, and the drawing halted.
    store().setIntegerForKey("play_bgm_id", 0);
    screen->videoOffer().setSavedBgmId(1);
    screen->videoOffer().setTriggerReload(true);
    engine::Director::getInstance()->stopAnimation();
    LogCapture log;
    screen->triggerFailure("TRIGGERKEY01", "no fill");
    screen->conversionError("network");
    screen->failVideoLP();
    EXPECT_FALSE(screen->videoOffer().isTriggerReload());
    EXPECT_TRUE(engine::Director::getInstance()->isAnimating());
    EXPECT_EQ(store().getIntegerForKey("play_bgm_id"), 0) << "a failed end card brings no music back";
    EXPECT_EQ(store().getStringForKey("current_count"), "5");
    for (const char* line : {"triggerKey:TRIGGERKEY01", "triggerFailure:no fill", "error => network",
                             "エンドカード表示に失敗しました"}) {
        EXPECT_EQ(log.countContaining(line), 1u) << line;
    }
}

TEST_F(VideoReports, HostileOfferTextsShowWithoutACrash) {
    // The offer text holds printf marks and must reach the label unchanged; used as a format, it
    // would read arguments that are not there. The gift of -60 seconds at a rate of 1e308 gives a
    // product beyond the range of a double, and the dialog still has to open.
    writeSettings(engine::FileUtils::getWritablePath(), {{"dialog", "movie", engine::Value("%s%s%n%d")},
                                                         {"dialog", "movie_gift", engine::Value(-60)},
                                                         {"dialog", "movie2", engine::Value("")}});
    BareScreen* screen = show(2);
    ASSERT_NE(screen, nullptr);
    store().setStringForKey("fecundity", "1e308");
    screen->triggerSuccess("ready", "p1", "p2");
    game->advance(0.2);
    ASSERT_NE(game->find("btnPlay"), nullptr);
    EXPECT_TRUE(anyContains(panelTexts(*screen), "%s%s%n%d")) << "shown as it is";
}

}  // namespace
