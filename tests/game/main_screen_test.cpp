// The main screen as a player meets it: its construction from the stored state, the door tap from
// end to end (counts, sound, tutorial step, class-tab badge, rising amount), the ranking button,
// the one screenshot of a run, the ending follow-up and the income tick that the header shows.

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "frame/Common.h"
#include "platform/director.h"
#include "platform/files.h"
#include "platform/label.h"
#include "platform/layout_loader.h"
#include "platform/scripted_input.h"
#include "platform/sprite.h"
#include "platform/sprite_frame.h"
#include "platform/store.h"
#include "platform/texture.h"
#include "platform/touch.h"
#include "platform/widgets.h"
#include "play/MainScene.h"
#include "services/GameConstants.h"
#include "services/GameManager.h"
#include "services/SafeNumber.h"
#include "services/PointManager.h"
#include "services/SettingsTable.h"
#include "services/StoreKeys.h"
#include "support/GameDriver.h"
#include "support/GoldenPicture.h"
#include "support/LogCapture.h"

namespace {

using testing_support::GameDriver;
using engine::Widget;

// Both paths go to GameDriver's find and tap, which look the node up by its place in the layout,
// so a renamed or moved parent in the layout breaks the tests that use them.
constexpr const char* kDoorPath = "imgSquare/btnDoor";
constexpr const char* kRankingPath = "imgSquare/btnRanking";
// One id is shared by the raw touch calls, so that a begin, a move and an end belong to the same
// finger.
constexpr int kTouchId = 7;

// Expected values come from the packaged table, whatever downloaded copy a test installs in the
// data folder. The map is returned by value, so a caller may change its own copy freely.
engine::ValueMap packagedSettings() { return common::SettingsTable::loadPackaged(); }

// Table keys are decimal text, hence to_string, and the production itself is stored as text and
// parsed like the game's numbers. Level 4 gives 5000, which the rising label shows as "+5,000".
int64_t doorProductionOf(int level) {
    const auto settings = packagedSettings();
    const auto& entry = settings.at("production").at(std::to_string(level));
    return common::SafeNumber::parseInt64(entry.at("value").asString());
}

// Reads the same "production" section as the door value, since a door item and a door level share
// one entry. The number is the tap count at which the class tab gets its badge.
int64_t unlockCountOf(int item) {
    return packagedSettings().at("production").at(std::to_string(item)).at("unlock").asInt64();
}

std::string settingText(const char* section, const char* key) {
    return packagedSettings().at(section).at(key).asString();
}

// Shared ground of the tests: SetUp brings a fresh game to the main screen, and a test then plants
// values in the store, taps or advances time, and reads the store, the journals and the node tree.
// Planted values that matter at launch need relaunch(), and those that matter when the screen is
// built need showNewMainScreen(). A door tap reads the tutorial state, door level and counts from
// the store at that moment.
class MainScreenTest : public ::testing::Test {
protected:
    // The real game, past its prologue: splash, loading, then the main screen. Until the
    // tutorial has ended every launch starts it afresh at step 0.
    void SetUp() override {
        // The game is started here and not in a constructor because tutorialEndedAtLaunch() is
        // virtual: called from the base constructor it would not reach the override of the
        // tutorial fixture.
        game_ = std::make_unique<GameDriver>();
        store().setBoolForKey("show_prologue", true);
        store().setBoolForKey("tutorial_end", tutorialEndedAtLaunch());
        // Comes after both flags are written, because the launch decides from them whether the
        // prologue and the opening story are shown.
        relaunch();
    }
    virtual bool tutorialEndedAtLaunch() const { return true; }

    GameDriver& game() { return *game_; }
    engine::KeyValueStore& store() { return game_->store(); }

    // Looks the screen up afresh on each call, as a new scene or a relaunch replaces the object.
    // It gives null while another scene runs, which relaunch() uses to wait. Pointers taken from
    // it, door() or scroll() must not be kept across a screen change.
    MainScene* screen() const {
        engine::Scene* scene = game_->runningScene();
        if (scene == nullptr) return nullptr;
        for (const auto& child : scene->getChildren()) {
            if (auto* main = dynamic_cast<MainScene*>(child.get())) return main;
        }
        return nullptr;
    }
    engine::Button* door() const { return screen()->btnDoor; }
    engine::ScrollView* scroll() const { return screen()->scrollMain; }

    // A new main screen built from the store as it is now, the way the home tab builds one.
    void showNewMainScreen() {
        // The director swaps scenes as frames run, so two frames pass before the new screen is
        // looked for. The helper returns void because ASSERT_NE needs it, and a failure there
        // leaves this helper but not the calling test.
        engine::Director::getInstance()->replaceScene(MainScene::createScene(ScreenContext::forPage(1)));
        game_->frames(2);
        ASSERT_NE(screen(), nullptr);
    }
    // Ends the process after a flush and starts it again: a new run over the same data, shown
    // once the loading screen has moved on to the main screen.
    void relaunch() {
        // Values planted by a test must be flushed before the restart or the new run would not see
        // them.
        store().flush();
        game_->restart(true);
        // Waits at most 100 steps of 0.1 s, ten seconds of game time, and stops at the first step
        // that shows the main screen, so little time has passed on it when a test begins.
        for (int step = 0; step < 100 && screen() == nullptr; ++step) game_->advance(0.1);
        ASSERT_NE(screen(), nullptr) << "the game did not reach the main screen";
    }
    // Changes the stored tutorial state without rebuilding the screen. The door follows it from
    // the next tap, while a story or a screenshot is decided when a main screen is shown.
    void setTutorial(bool ended, int progress) {
        store().setBoolForKey("tutorial_end", ended);
        store().setIntegerForKey("tutorial_progress", progress);
        store().flush();
    }
    // The default "<absent>" tells a key that was never written from one that holds an empty text
    // or "0".
    std::string text(const char* key) { return store().getStringForKey(key, "<absent>"); }

    bool tapDoor() { return game_->tap(kDoorPath); }
    // Moves the content up a little, as a small drag would; the door stays in view.
    void scrollDownBy(float points) {
        // A larger y moves the inner container up, which takes the view away from its top. The
        // check that it really left the top matters: without it, a later "is at top" would pass
        // even if no event had scrolled anything.
        const engine::Vec2 at = scroll()->getInnerContainerPosition();
        scroll()->setInnerContainerPosition(engine::Vec2(at.x, at.y + points));
        ASSERT_FALSE(scroll()->isAtTop()) << "the main view must be taller than the window";
    }
    engine::Vec2 centreOf(const char* path) const { return engine::ScriptedInput::centreOf(*game_->find(path)); }

    // Counts over the whole journal, so a test takes the number before an action and compares it
    // with the one after. The file name for the id comes from sounds.plist.
    size_t effectsPlayed(int soundId) const {
        const std::string file =
            engine::FileUtils::getValueMapFromFile("sounds.plist")[std::to_string(soundId)].asString();
        size_t count = 0;
        // The journal holds the path as the sound service resolved it.
        for (const auto& entry : game_->soundJournal()) {
            // Compares the end of the path with the file name. The length is checked first because
            // sizes are unsigned, and subtracting a longer name from a shorter path would wrap
            // round.
            const bool sameFile = entry.path.size() >= file.size() &&
                                  entry.path.compare(entry.path.size() - file.size(), file.size(), file) == 0;
            count += entry.kind == engine::AudioEvent::EffectPlay && sameFile ? 1 : 0;
        }
        return count;
    }
    // Asks for the label type as well as the tag, since another kind of node may carry the same
    // tag. Labels come in child order, so the latest tap's label is at the back.
    std::vector<engine::Label*> risingLabels() const {
        std::vector<engine::Label*> labels;
        for (const auto& child : door()->getChildren()) {
            auto* label = dynamic_cast<engine::Label*>(child.get());
            if (label != nullptr && child->getTag() == MainScene::kTagRisingAmount) labels.push_back(label);
        }
        return labels;
    }
    // Gives the number of all children of the tab, so only the difference between two calls speaks
    // of a badge. A tab that is not found reads as 0, which is why the badge test first asserts
    // that it exists.
    size_t badgesOn(const char* tabPath) const {
        engine::Node* tab = game_->find(tabPath);
        return tab == nullptr ? 0 : tab->getChildrenCount();
    }
    // The file stays in the data folder when the screen changes, so a test that waits for no new
    // picture has to remove the old one first.
    std::filesystem::path screenshotFile() const { return game_->dataFolder() / "screenshot.png"; }
    // A settings table downloaded earlier, the packaged one with the door production of level 1 changed.
    void installServerSettingsWithDoorValue(const std::string& value) {
        // The nested maps are copies. Each changed one is put back into its parent, innermost
        // first: the level into the production, then the production into the settings. Without
        // these steps the written file would equal the packaged table.
        engine::ValueMap settings = packagedSettings();
        engine::ValueMap production = settings["production"].asValueMap();
        engine::ValueMap level1 = production["1"].asValueMap();
        level1["value"] = engine::Value(value);
        production["1"] = engine::Value(level1);
        settings["production"] = engine::Value(production);
        const auto path = game_->dataFolder() / common::SettingsTable::kServerName;
        ASSERT_TRUE(engine::FileUtils::writeValueMapToFile(settings, path.string()));
        // As a download does: the run's table is read again.
        common::SettingsTable::serverCopyReplaced();
    }

    // Made anew in SetUp for each test and destroyed with the fixture, so a test owns its own
    // game. A restart keeps this driver and replaces what runs inside it.
    std::unique_ptr<GameDriver> game_;
};

// A game whose tutorial has not ended: the main screen first shown starts the opening story.
class MainScreenInTutorialTest : public MainScreenTest {
protected:
    bool tutorialEndedAtLaunch() const override { return false; }
};

// ------------------------------------------------------------------ construction

TEST_F(MainScreenTest, DoorPictureFollowsTheDoorLevel) {
    // Four pictures serve eight levels: levels 5 to 8 run through 01 to 04 again with the ending
    // "_a", so level 6 shows 02_a as level 2 shows 02.
    const struct {
        int level;
        const char* picture;
    } cases[] = {
        {1, "mein_upitem01.png"},   {2, "mein_upitem02.png"},   {3, "mein_upitem03.png"},
        {4, "mein_upitem04.png"},   {5, "mein_upitem01_a.png"}, {6, "mein_upitem02_a.png"},
        {7, "mein_upitem03_a.png"}, {8, "mein_upitem04_a.png"},
    };
    // Has to stand before the loop, which writes the level key and so ends the case of a missing
    // one.
    EXPECT_EQ(door()->getNormalImage(), "mein_upitem01.png") << "no stored level is level 1";
    for (const auto& c : cases) {
        store().setIntegerForKey("fecundity_level", c.level);
        showNewMainScreen();
        EXPECT_EQ(door()->getNormalImage(), c.picture) << "door level " << c.level;
    }
}

TEST_F(MainScreenTest, ContentMovesByTheBannerOnlyOnceAdsAreRemoved) {
    // The layout is loaded a second time as the untouched reference. Comparing with it keeps the
    // expected sizes right when the layout file itself is edited.
    auto layout = engine::LayoutLoader::loadFile("Main.json");
    ASSERT_NE(layout, nullptr);
    auto* layoutScroll = engine::findWidgetByName<engine::ScrollView>(layout.get(), "scrollMain");
    auto* layoutSquare = engine::findWidgetByName(layout.get(), "imgSquare");
    ASSERT_NE(layoutScroll, nullptr);
    ASSERT_NE(layoutSquare, nullptr);
    // The layout is drawn for a height of 1136, and the shift is what the window lacks: 0 at 1136,
    // 176 at 960.
    const float windowShift = 1136.0f - engine::Director::getInstance()->getWinSize().height;

    // In a window of 1136 the expected shifts are 0, -100 and 0. The first case shows that a
    // stored banner height alone moves nothing, the last that the ad flag alone moves nothing.
    const struct {
        bool adDelete;
        int bannerHeight;
        float expectedShift;
    } cases[] = {{false, 100, windowShift}, {true, 100, windowShift - 100}, {true, 0, windowShift}};
    for (const auto& c : cases) {
        store().setBoolForKey("ad_delete", c.adDelete);
        store().setIntegerForKey("banner_height", c.bannerHeight);
        showNewMainScreen();
        SCOPED_TRACE(testing::Message() << "ad_delete " << c.adDelete << ", banner " << c.bannerHeight);
        EXPECT_FLOAT_EQ(scroll()->getInnerContainerSize().width, layoutScroll->getInnerContainerSize().width);
        // The inner container is never lower than the view it scrolls in, so the expected height
        // is held at the view's own height when the shift would make it smaller.
        EXPECT_FLOAT_EQ(scroll()->getInnerContainerSize().height,
                        std::max(layoutScroll->getInnerContainerSize().height + c.expectedShift,
                                 scroll()->getContentSize().height));
        // The square moves by the same shift as the container height. As y counts from the bottom,
        // its distance from the top of the content then stays the same, unless the height was held
        // at the view's.
        EXPECT_FLOAT_EQ(screen()->imgSquare->getPositionY(), layoutSquare->getPositionY() + c.expectedShift);
        EXPECT_TRUE(scroll()->isAtTop()) << "a new screen starts at the top of its view";
    }
}

TEST_F(MainScreenTest, TheTwoCharactersStandBesideTheDoorInDepthOrder) {
    MainScene* main = screen();
    const engine::Vec2 at = door()->getPosition();
    ASSERT_NE(main->mainChara01, nullptr);
    EXPECT_EQ(main->mainChara01->getParent(), main->imgSquare);
    // With its anchor at the bottom right, this character has its right edge 140 to the right of
    // the door's position. The other has its anchor at the bottom left and its left edge 180 to
    // the left of it.
    EXPECT_EQ(main->mainChara01->getAnchorPoint(), engine::Vec2(1, 0));
    EXPECT_EQ(main->mainChara01->getPosition(), engine::Vec2(at.x + 140, at.y - 20));
    // Depth follows the height of the feet: at y 100 the order is 450, at y 200 it is 350, so
    // whoever stands lower on the square is drawn in front.
    EXPECT_EQ(main->mainChara01->getLocalZOrder(), static_cast<int>(550 - (at.y - 20)));

    engine::Node* other = nullptr;
    // The second character is found as the sprite on the square that is not mainChara01. The last
    // match wins, so a further sprite added to the square could be taken for it.
    for (const auto& child : main->imgSquare->getChildren()) {
        const bool sprite = dynamic_cast<engine::Sprite*>(child.get()) != nullptr;
        if (sprite && child.get() != main->mainChara01) other = child.get();
    }
    ASSERT_NE(other, nullptr) << "main_chara02.png stands on the square too";
    EXPECT_EQ(other->getAnchorPoint(), engine::Vec2(0, 0));
    EXPECT_EQ(other->getPosition(), engine::Vec2(at.x - 180, at.y - 20));
    EXPECT_EQ(other->getLocalZOrder(), main->mainChara01->getLocalZOrder());
    EXPECT_EQ(game().findByTag(MainScene::kTagMainRoot), main->mainRoot);
    EXPECT_EQ(main->mainRoot->getLocalZOrder(), MainScene::kMainRootZ);
}

// ------------------------------------------------------------------ door

TEST_F(MainScreenTest, BeforeTheDoorStepATapOnlyScrollsTheViewToTheTop) {
    for (int progress : {0, 1, 2}) {
        setTutorial(false, progress);
        scrollDownBy(30);
        // Counts and sounds are noted before the tap and compared after it, so the check holds
        // whatever the store held at launch. The tap production must not even be written, hence
        // "<absent>".
        const size_t sounds = effectsPlayed(common::sound::kDoorTap);
        const std::string taps = text("tap_count");
        const std::string current = text("current_count");
        ASSERT_TRUE(tapDoor());
        EXPECT_TRUE(scroll()->isAtTop()) << "progress " << progress;
        EXPECT_EQ(text("tap_count"), taps) << "progress " << progress;
        EXPECT_EQ(text("current_count"), current);
        EXPECT_EQ(text("tap_fecundity_count"), "<absent>");
        EXPECT_EQ(effectsPlayed(common::sound::kDoorTap), sounds) << "no door sound before step 3";
        EXPECT_TRUE(risingLabels().empty());
    }
    // The same tap on the same screen counts once the stored step is 3, which proves that the step
    // held it back before and not a door out of reach.
    setTutorial(false, 3);
    store().setStringForKey("tap_count", "0");
    ASSERT_TRUE(tapDoor());
    EXPECT_EQ(text("tap_count"), "1") << "from step 3 the door counts";
}

TEST_F(MainScreenTest, EveryTouchEventScrollsButOnlyATouchEndCounts) {
    setTutorial(true, 0);
    store().setStringForKey("tap_count", "0");
    auto* touches = engine::TouchDispatcher::getInstance();
    // The point is taken once, at the top of the view. The later scrolls of 5 to 30 points are
    // small enough that it still lies on the door.
    const engine::Vec2 at = centreOf(kDoorPath);

    // The view is moved off the top again before each kind of event, so that "is at top" can be
    // credited to that event and not to the one before.
    scrollDownBy(30);
    touches->touchBegan(kTouchId, at);
    EXPECT_TRUE(scroll()->isAtTop()) << "a touch beginning on the door scrolls";
    scrollDownBy(5);
    touches->touchMoved(kTouchId, at);
    EXPECT_TRUE(scroll()->isAtTop()) << "a touch moving on the door scrolls";
    scrollDownBy(5);
    touches->touchCancelled(kTouchId, at);
    EXPECT_TRUE(scroll()->isAtTop()) << "a cancelled touch scrolls";
    EXPECT_EQ(text("tap_count"), "0") << "nothing but a touch end counts";
    EXPECT_EQ(effectsPlayed(common::sound::kDoorTap), 0u);

    scrollDownBy(20);
    ASSERT_TRUE(tapDoor());
    EXPECT_TRUE(scroll()->isAtTop());
    EXPECT_EQ(text("tap_count"), "1") << "a tap from a slightly scrolled view counts";
    EXPECT_EQ(effectsPlayed(common::sound::kDoorTap), 1u);
}

TEST_F(MainScreenTest, ACountedTapAddsTheDoorProductionToEveryCountAndIsFlushedAtOnce) {
    setTutorial(true, 0);
    // Four different starting values, so that a tap writing one count into the key of another
    // cannot go unseen.
    store().setStringForKey("current_count", "10");
    store().setStringForKey("total_count", "20");
    store().setStringForKey("tap_fecundity_count", "30");
    store().setStringForKey("tap_count", "40");
    int64_t current = 10, total = 20, tapProduction = 30, taps = 40;
    for (int level = 1; level <= 8; ++level) {
        // The screen is not rebuilt here: the door has to take its level from the store at the
        // tap, or the second round would still add the amount of level 1.
        store().setIntegerForKey("fecundity_level", level);
        const int64_t amount = doorProductionOf(level);
        ASSERT_GT(amount, 0) << "level " << level;
        const size_t sounds = effectsPlayed(common::sound::kDoorTap);
        ASSERT_TRUE(tapDoor());
        current += amount, total += amount, tapProduction += amount, ++taps;
        SCOPED_TRACE(testing::Message() << "door level " << level);
        EXPECT_EQ(text("current_count"), std::to_string(current));
        EXPECT_EQ(text("total_count"), std::to_string(total));
        EXPECT_EQ(text("tap_fecundity_count"), std::to_string(tapProduction));
        EXPECT_EQ(text("tap_count"), std::to_string(taps));
        EXPECT_EQ(effectsPlayed(common::sound::kDoorTap), sounds + 1);
    }
    // A restart without a flush loses whatever was written but not flushed, so counts that are
    // still there must have been flushed by the tap itself.
    game().restart(/*flushFirst=*/false);
    EXPECT_EQ(text("tap_count"), std::to_string(taps)) << "the tap flushed its counts itself";
    EXPECT_EQ(text("tap_fecundity_count"), std::to_string(tapProduction));
    // These two are compared as numbers: after a relaunch the amount matters and not how its
    // digits are written, as the income may store a fraction.
    EXPECT_DOUBLE_EQ(common::SafeNumber::parseDouble(text("current_count")), static_cast<double>(current));
    EXPECT_DOUBLE_EQ(common::SafeNumber::parseDouble(text("total_count")), static_cast<double>(total));
}

TEST_F(MainScreenTest, AStoredFractionIsDroppedAndADoorValueWithoutDigitsAddsNothing) {
    // Case by case: 1234.56 loses its fraction and 1234 + 100 gives 1334; "2500x" reads up to the
    // letter, and 0.999999 counts as 0, which gives 2500; "abc" adds 0, so the fraction is dropped
    // and 1234 stays.
    const struct {
        const char* doorValue;
        // A downloaded table must keep digits where the packaged one has them; one without them
        // could only reach the screen's own copy of the table.
        bool downloaded;
        const char* current;
        const char* expectedCurrent;
        const char* expectedLabel;
    } cases[] = {
        {"100", true, "1234.560000", "1334", "+100"},
        {"2500x", true, "0.999999", "2500", "+2,500"},
        {"abc", false, "1234.560000", "1234", "+0"},
    };
    setTutorial(true, 0);
    store().setIntegerForKey("fecundity_level", 1);
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "door value " << c.doorValue);
        if (c.downloaded) {
            installServerSettingsWithDoorValue(c.doorValue);
            showNewMainScreen();
        } else {
            // The value is planted after the screen is built, because a new screen gets its own
            // settings. Map by map it is put back into the screen's copy.
            showNewMainScreen();
            engine::ValueMap production = screen()->settings["production"].asValueMap();
            engine::ValueMap level1 = production["1"].asValueMap();
            level1["value"] = engine::Value(c.doorValue);
            production["1"] = engine::Value(level1);
            screen()->settings["production"] = engine::Value(production);
        }
        store().setStringForKey("current_count", c.current);
        const std::string tapsBefore = text("tap_count");
        const size_t sounds = effectsPlayed(common::sound::kDoorTap);
        ASSERT_TRUE(tapDoor());
        EXPECT_EQ(text("current_count"), c.expectedCurrent);
        EXPECT_EQ(common::SafeNumber::parseInt64(text("tap_count")),
                  common::SafeNumber::parseInt64(tapsBefore) + 1) << "the tap counts whatever it adds";
        EXPECT_EQ(effectsPlayed(common::sound::kDoorTap), sounds + 1);
        const auto labels = risingLabels();
        // One label is expected in each round because a new screen was built, and earlier labels
        // went away with the old door.
        ASSERT_EQ(labels.size(), 1u);
        EXPECT_EQ(labels.front()->getString(), c.expectedLabel);
    }
}

TEST_F(MainScreenTest, CountsSaturateInsteadOfOverflowing) {
    setTutorial(true, 0);
    // Three ways to the limit: a sum that would pass it from five below, counts that already stand
    // on it, and a text with more digits than int64 can hold. Signed overflow is undefined in C++,
    // so the sum has to be limited before it is made.
    const std::string max = std::to_string(INT64_MAX);
    store().setIntegerForKey("fecundity_level", 8);
    store().setStringForKey("current_count", std::to_string(INT64_MAX - 5));
    store().setStringForKey("total_count", max);
    store().setStringForKey("tap_fecundity_count", "99999999999999999999999");
    store().setStringForKey("tap_count", max);
    ASSERT_TRUE(tapDoor());
    EXPECT_EQ(text("current_count"), max);
    EXPECT_EQ(text("total_count"), max);
    EXPECT_EQ(text("tap_fecundity_count"), max);
    EXPECT_EQ(text("tap_count"), max);
}

TEST_F(MainScreenTest, CountsThatAreNoNumberOrBelowZeroReadAsNoneWithOneLineEach) {
    setTutorial(true, 0);
    // The tap and the second of income after it must between them read all five keys, or one of
    // them would have no line in the log.
    const char* const keys[] = {"current_count", "total_count", "highest_count", "tap_count", "tap_fecundity_count"};
    for (const char* stored : {"-1e308", "-9223372036854775808", "-5", "abc", "", "nan", "-inf"}) {
        SCOPED_TRACE(std::string("stored \"") + stored + "\"");
        for (const char* key : keys) store().setStringForKey(key, stored);
        // A rate of 1 a second keeps the income of the advanced second small, so a count above
        // 1000 could only come from a bad value that was taken as a number.
        store().setStringForKey("fecundity", "1.000000");
        store().flush();
        // The capture starts after the planting and the flush, so the lines it holds come from
        // reading the values.
        LogCapture log;
        ASSERT_TRUE(tapDoor());
        game().advance(1.0);
        for (const char* key : keys) {
            const std::string now = text(key);
            EXPECT_FALSE(now.starts_with("-")) << key << " holds " << now;
            EXPECT_LT(common::SafeNumber::parseDouble(now), 1000.0) << key << " holds " << now;
            EXPECT_NE(log.text().find(std::string("\"") + key + "\" holds"), std::string::npos) << key << "\n"
                                                                                                << log.text();
        }
        // The income tick runs about twenty times in the advanced second. Exactly one warning for
        // each of the five keys therefore also proves that a bad value does not fill the log.
        EXPECT_EQ(log.count(engine::LogLevel::Warning), std::size(keys)) << "one line a key\n" << log.text();
        auto* count = dynamic_cast<engine::Label*>(game().findByTag(Common::kTagCountLabel));
        ASSERT_NE(count, nullptr);
        EXPECT_EQ(count->getString().find('-'), std::string::npos) << count->getString();
    }
}

// Counts the store keeps as ints read as the decimal ones do: a negative or unreadable value as 0,
// one past the int range as its top, each with one line naming the key.
TEST_F(MainScreenTest, IntCountsBelowZeroOrPastTheRangeReadCheckedWithOneLineEach) {
    const char* const keys[] = {"point", "class01_count", "defense_count", "reincarnation", "boost01_count"};
    // Each case plants with a different setter, so the read meets a small int, a 64-bit number and
    // a text. 5000000000 lies past INT_MAX and must read as INT_MAX, not as its lower 32 bits.
    const struct {
        const char* what;
        std::function<void(engine::KeyValueStore&, const char*)> plant;
        int reads;
    } cases[] = {
        {"-5", [](auto& store, const char* key) { store.setIntegerForKey(key, -5); }, 0},
        {"-2^63", [](auto& store, const char* key) { store.setInteger64ForKey(key, INT64_MIN); }, 0},
        {"5e9", [](auto& store, const char* key) { store.setInteger64ForKey(key, 5000000000); }, INT_MAX},
        {"text", [](auto& store, const char* key) { store.setStringForKey(key, "many"); }, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        setTutorial(true, 0);
        for (const char* key : keys) c.plant(store(), key);
        // Capturing begins before the relaunch because the launch itself reads these counts, and
        // its lines belong to the one expected for each key.
        LogCapture log;
        relaunch();
        game().advance(2.0);
        // The purchase cloud has reported ready and holds the hearts now: the wallet is given the
        // store's copy alone again.
        store().setBoolForKey("appc", false);
        c.plant(store(), "point");
        EXPECT_EQ(common::PointManager::getPoint(), c.reads);
        EXPECT_EQ(common::StoreKeys::kClassCount.readCount(store(), 1), c.reads);
        // A class count of INT_MAX goes into the production too, so the rate has to stay finite as
        // well as not negative.
        const double rate = common::SafeNumber::parseDouble(text("fecundity"));
        EXPECT_GE(rate, 0.0) << "no negative production";
        EXPECT_TRUE(std::isfinite(rate));
        EXPECT_FALSE(text("current_count").starts_with("-"));
        EXPECT_EQ(common::StoreKeys::kDefenseCount.readCount(store()), c.reads);
        EXPECT_EQ(common::StoreKeys::kBoostCount.readCount(store(), 1), c.reads);
        for (const char* key : keys) {
            // The keys were read at launch, while the game ran and by the checks above, yet one
            // line each is allowed. The quotes in the pattern keep a key from matching inside a
            // longer one.
            EXPECT_EQ(log.countContaining(std::string("\"") + key + "\" holds"), 1u) << key << "\n" << log.text();
        }
    }
}

TEST_F(MainScreenTest, TheAmountRisesOverTheDoorAndIsGoneAfterThreeSeconds) {
    setTutorial(true, 0);
    store().setIntegerForKey("fecundity_level", 4);
    ASSERT_TRUE(tapDoor());
    auto labels = risingLabels();
    ASSERT_EQ(labels.size(), 1u);
    engine::Label* label = labels.front();
    EXPECT_EQ(label->getString(), std::string("+").append(screen()->numberFormat(doorProductionOf(4), "")));
    EXPECT_EQ(label->getString(), "+5,000");
    EXPECT_EQ(label->getColor(), engine::Color3B::black());
    EXPECT_EQ(label->getHorizontalAlignment(), engine::TextHAlignment::CENTER);
    EXPECT_EQ(label->getLocalZOrder(), 1);
    EXPECT_EQ(label->getPosition(), engine::Vec2(door()->getContentSize().width / 2 + 10, 80));

    game().advance(1.5);
    // Asserted before the label is touched again: the pointer is a plain one, and would dangle if
    // the label had already removed itself.
    ASSERT_EQ(risingLabels().size(), 1u);
    // The label starts at 80 and rises for three seconds, so 120 after half the time means an end
    // at 160. The opacity goes from 255 towards 0 in the same time, about 128 here. The margins
    // allow for a frame or so.
    EXPECT_NEAR(label->getPositionY(), 120.0f, 2.0f) << "halfway up";
    EXPECT_NEAR(label->getOpacity(), 128, 10) << "half faded";

    // Two frames of a sixtieth are added to the three seconds, so that the removal following the
    // rise has run too.
    game().advance(1.5 + 2.0 / 60);
    EXPECT_TRUE(risingLabels().empty());
}

// What the player sees, as the node inspector reports it: the door and the tabs drawn inside the
// screen, and the rising amount as a drawn text over the door.
TEST_F(MainScreenTest, TheInspectedFrameShowsTheDoorTheTabsAndTheRisingAmount) {
    setTutorial(true, 0);
    store().setIntegerForKey("fecundity_level", 4);
    ASSERT_TRUE(tapDoor());
    game().advance(0.5);
    const auto nodes = game().inspectNodes();
    // Matches the end of a node's path, so the parents above it do not matter, and the leading
    // slash keeps a longer name with the same ending out. The result points into nodes, which has
    // to outlive it.
    auto endingIn = [&](const std::string& tail) -> const engine::InspectedNode* {
        for (const auto& node : nodes) {
            if (node.path.size() >= tail.size() && node.path.compare(node.path.size() - tail.size(), tail.size(), tail) == 0)
                return &node;
        }
        return nullptr;
    };
    const engine::Rect screenBox(0, 0, 640, 1136);
    for (const char* tail : {"/btnDoor", "/btnHome", "/btnChara", "/btnShop", "/btnRecord"}) {
        SCOPED_TRACE(tail);
        const engine::InspectedNode* node = endingIn(tail);
        ASSERT_NE(node, nullptr);
        EXPECT_EQ(node->kind, "button");
        EXPECT_TRUE(node->drawn);
        // An optional is compared, so a node that reports no enabled state fails just as a
        // disabled one does.
        EXPECT_EQ(node->enabled, std::optional<bool>(true));
        EXPECT_GE(node->box.minX(), screenBox.minX());
        EXPECT_LE(node->box.maxX(), screenBox.maxX());
        EXPECT_GE(node->box.minY(), screenBox.minY());
        EXPECT_LE(node->box.maxY(), screenBox.maxY());
    }
    // Not null here, since the loop above has already asserted a node with this ending.
    const engine::InspectedNode* door = endingIn("/btnDoor");
    auto rising = std::find_if(nodes.begin(), nodes.end(), [](const auto& n) { return n.text == "+5,000"; });
    ASSERT_NE(rising, nodes.end());
    EXPECT_EQ(rising->kind, "label");
    EXPECT_TRUE(rising->drawn);
    EXPECT_GT(rising->order, door->order) << "drawn over the door";
    // The four comparisons together say that the two boxes overlap: on both axes each one begins
    // before the other ends.
    EXPECT_LT(rising->box.minX(), door->box.maxX());
    EXPECT_GT(rising->box.maxX(), door->box.minX());
    EXPECT_LT(rising->box.minY(), door->box.maxY()) << "over the door, not beside it";
    EXPECT_GT(rising->box.maxY(), door->box.minY());
}

TEST_F(MainScreenTest, EachRisingLabelRemovesItselfAndNoOtherNodeWithItsTag) {
    setTutorial(true, 0);
    // A plain node with the label's tag, older than any label on the door. A removal by tag would
    // find it first and leave the label standing.
    auto stranger = engine::Node::create();
    door()->addChild(stranger, 0, MainScene::kTagRisingAmount);

    ASSERT_TRUE(tapDoor());
    game().advance(1.0);
    ASSERT_TRUE(tapDoor());
    ASSERT_EQ(risingLabels().size(), 2u);
    engine::Label* second = risingLabels().back();

    // The first label is now just over three seconds old and gone, the second just over two and
    // still rising. One more second ends the second one as well.
    game().advance(2.0 + 2.0 / 60);
    const auto left = risingLabels();
    ASSERT_EQ(left.size(), 1u) << "the first rise has ended";
    EXPECT_EQ(left.front(), second);
    EXPECT_EQ(stranger->getParent(), door()) << "an older node with the same tag stays";

    game().advance(1.0);
    EXPECT_TRUE(risingLabels().empty());
    EXPECT_EQ(stranger->getParent(), door());
}

TEST_F(MainScreenTest, TheFifteenthTapMovesTheTutorialOnOnce) {
    auto dialogsOpened = [&] { return game().findAllByTag(Common::kTagDialog).size(); };
    // The tutorial constant serves as both z-order and tag. The returned plain pointer stays valid
    // as long as the square holds the arrow, and must not be followed once the tutorial has
    // removed it.
    auto placeArrow = [&] {
        auto arrow = engine::Node::create();
        screen()->imgSquare->addChild(arrow, Common::kTagTutorialArrow, Common::kTagTutorialArrow);
        return arrow.get();
    };

    setTutorial(false, 3);
    // Starting from 13, the first tap makes 14 and the second 15, so the two sides of the limit
    // are seen on one screen.
    store().setStringForKey("tap_count", "13");
    placeArrow();
    ASSERT_TRUE(tapDoor());
    EXPECT_EQ(store().getIntegerForKey("tutorial_progress"), 3) << "the 14th tap is an ordinary one";
    EXPECT_NE(screen()->imgSquare->getChildByTag(Common::kTagTutorialArrow), nullptr);
    EXPECT_EQ(dialogsOpened(), 0u);

    ASSERT_TRUE(tapDoor());
    EXPECT_EQ(text("tap_count"), "15");
    EXPECT_EQ(store().getIntegerForKey("tutorial_progress"), 4);
    EXPECT_EQ(screen()->imgSquare->getChildByTag(Common::kTagTutorialArrow), nullptr) << "the arrow is gone";
    EXPECT_EQ(dialogsOpened(), 1u) << "tutorial dialog 3 opens";
    EXPECT_EQ(risingLabels().size(), 2u) << "the tap is counted and shown like any other";

    // Dialog 3 covers the door until its OK closes it (dialog 4 follows 0.5 s later).
    ASSERT_TRUE(game().tap("btnOk"));
    // Long enough for the dialog to close and short of the half second after which the next one
    // would cover the door again.
    game().advance(0.2);
    EXPECT_EQ(dialogsOpened(), 0u);

    engine::Node* laterArrow = placeArrow();
    // Step and arrow are set back to what they were before the 15th tap. The count of 16 is then
    // the one difference, which shows that the step moves on at exactly 15 and not from 15 on.
    store().setIntegerForKey("tutorial_progress", 3);
    ASSERT_TRUE(tapDoor());
    EXPECT_EQ(text("tap_count"), "16");
    EXPECT_EQ(store().getIntegerForKey("tutorial_progress"), 3) << "the 16th tap does nothing of the kind";
    EXPECT_EQ(screen()->imgSquare->getChildByTag(Common::kTagTutorialArrow), laterArrow);
    EXPECT_EQ(dialogsOpened(), 0u) << "no second dialog 3";
}

TEST_F(MainScreenTest, AfterTheTutorialTheFifteenthTapIsAnOrdinaryTap) {
    setTutorial(true, 0);
    // One below the limit, with the arrow in place, so the tutorial flag is the reason that
    // neither the step nor the arrow changes.
    store().setStringForKey("tap_count", "14");
    auto arrow = engine::Node::create();
    screen()->imgSquare->addChild(arrow, Common::kTagTutorialArrow, Common::kTagTutorialArrow);
    ASSERT_TRUE(tapDoor());
    EXPECT_EQ(text("tap_count"), "15");
    EXPECT_EQ(store().getIntegerForKey("tutorial_progress"), 0);
    EXPECT_EQ(arrow->getParent(), screen()->imgSquare);
}

TEST_F(MainScreenTest, TheClassTabShowsABadgeExactlyAtTheUnlockCountsOfDoorItemsTwoToFour) {
    setTutorial(true, 0);
    constexpr const char* kClassTab = "layoutFooter/btnChara";
    ASSERT_NE(game().find(kClassTab), nullptr);
    for (int item : {2, 3, 4}) {
        const int64_t unlock = unlockCountOf(item);
        // At least 2, so that the count planted below, two under the unlock, does not go negative.
        ASSERT_GT(unlock, 1) << "item " << item;
        SCOPED_TRACE(testing::Message() << "door item " << item << ", unlocked at " << unlock << " taps");
        screen()->hideBatch(2);  // the badge of the item before
        // For an unlock at 100 the store starts at 98, and the three taps make 99, 100 and 101:
        // before, at and after the unlock.
        store().setStringForKey("tap_count", std::to_string(unlock - 2));
        const size_t badges = badgesOn(kClassTab);

        ASSERT_TRUE(tapDoor());
        EXPECT_FALSE(store().getBoolForKey("tab_batch_class")) << "one tap before";
        EXPECT_EQ(badgesOn(kClassTab), badges);

        ASSERT_TRUE(tapDoor());
        EXPECT_EQ(text("tap_count"), std::to_string(unlock));
        EXPECT_TRUE(store().getBoolForKey("tab_batch_class"));
        EXPECT_EQ(badgesOn(kClassTab), badges + 1);

        // The flag is cleared by hand so that a third tap setting it again would show. The badge
        // itself stays on the tab, hence one more than at the start.
        store().setBoolForKey("tab_batch_class", false);
        ASSERT_TRUE(tapDoor());
        EXPECT_FALSE(store().getBoolForKey("tab_batch_class")) << "one tap after";
        EXPECT_EQ(badgesOn(kClassTab), badges + 1);
    }
}

// ------------------------------------------------------------------ ranking

TEST_F(MainScreenTest, TheRankingButtonActsOnlyWhenTheTouchEnds) {
    auto* touches = engine::TouchDispatcher::getInstance();
    const engine::Vec2 at = centreOf(kRankingPath);
    store().setStringForKey("fecundity", "12.5");
    store().setStringForKey("tap_count", "77");
    // Calls made during the launch are dropped, so the counts below start from zero.
    engine::CallJournal::clear();

    touches->touchBegan(kTouchId, at);
    touches->touchCancelled(kTouchId, at);
    // The second touch does end, but 400 points below the button, so it must count as little as
    // the cancelled one.
    touches->touchBegan(kTouchId, at);
    touches->touchEnded(kTouchId, engine::Vec2(at.x, at.y - 400));  // released off the button
    EXPECT_EQ(effectsPlayed(common::sound::kOpen), 0u);
    EXPECT_EQ(engine::CallJournal::countOf("java", "sendRanking"), 0u);
    EXPECT_EQ(engine::CallJournal::countOf("java", "presentRanking"), 0u);

    ASSERT_TRUE(game().tap(kRankingPath));
    EXPECT_EQ(effectsPlayed(common::sound::kOpen), 1u);
    std::vector<std::string> order;
    // Other calls may lie between, so the journal is reduced to these two. The scores have to be
    // sent before the ranking is presented.
    for (const auto& call : engine::CallJournal::calls()) {
        if (call.method == "sendRanking" || call.method == "presentRanking") order.push_back(call.method);
    }
    EXPECT_EQ(order, (std::vector<std::string>{"sendRanking", "presentRanking"}));
    const auto sent = engine::CallJournal::lastCallTo("java", "sendRanking");
    // The rate goes out in tenths as a whole number, 12.5 as "125", while the tap count goes out
    // as it is stored.
    EXPECT_EQ(sent.args, (std::vector<std::string>{"fecundity", "door_tap", "125", "77"}));
}

// ------------------------------------------------------------------ shown

TEST_F(MainScreenInTutorialTest, ATutorialStoryTakesNoScreenshotAndTheNextMainScreenTakesIt) {
    // The launch set step 0; the main screen's showing started the opening story and step 1.
    EXPECT_EQ(store().getIntegerForKey("tutorial_progress"), 1);
    // Half a second is well past the 0.1 s delay of the screenshot, so a missing file means that
    // none was asked for, not that it is still to come.
    game().advance(0.5);
    EXPECT_FALSE(std::filesystem::exists(screenshotFile()));
    EXPECT_FALSE(GameManager::getInstance()->isScreenShotTaken);

    setTutorial(false, 6);
    showNewMainScreen();
    game().advance(0.5);
    EXPECT_EQ(store().getIntegerForKey("tutorial_progress"), 6) << "the second story leaves the step to its end";
    EXPECT_FALSE(std::filesystem::exists(screenshotFile()));

    setTutorial(false, 3);
    showNewMainScreen();
    // The flag is set as soon as the screen is shown, before the file exists. This keeps a second
    // screen shown within the delay from asking for another picture.
    EXPECT_TRUE(GameManager::getInstance()->isScreenShotTaken);
    game().advance(0.05);
    EXPECT_FALSE(std::filesystem::exists(screenshotFile())) << "taken 0.1 s after the screen is shown";
    game().advance(0.1);
    EXPECT_TRUE(std::filesystem::exists(screenshotFile()));
}

TEST_F(MainScreenTest, OneScreenshotIsTakenPerRun) {
    setTutorial(true, 0);
    relaunch();
    game().advance(0.2);
    ASSERT_TRUE(std::filesystem::exists(screenshotFile()));

    // Removed so that a file found later can only be a new one.
    std::filesystem::remove(screenshotFile());
    showNewMainScreen();
    game().advance(0.5);
    EXPECT_FALSE(std::filesystem::exists(screenshotFile())) << "a second main screen in the same run takes none";

    relaunch();
    game().advance(0.2);
    EXPECT_TRUE(std::filesystem::exists(screenshotFile())) << "a new run takes one again";
}

TEST_F(MainScreenTest, TheFirstMainScreenAfterTheEndingFollowsItUpOnce) {
    setTutorial(true, 0);
    engine::CallJournal::clear();
    // Set by hand in place of playing the ending. The next main screen reports the ending and
    // clears the flag, and the second screen below finds it cleared.
    GameManager::getInstance()->isEndingFinished = true;
    showNewMainScreen();
    EXPECT_FALSE(GameManager::getInstance()->isEndingFinished);
    const auto events = engine::CallJournal::callsTo("java", "trackEvent");
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events.front().args, (std::vector<std::string>{"RESULT", "END", "エンディング"}));

    showNewMainScreen();
    EXPECT_EQ(engine::CallJournal::countOf("java", "trackEvent"), 1u) << "coming back later does nothing of it";
}

// ------------------------------------------------------------------ income

TEST_F(MainScreenTest, TheIncomeTickGrowsTheStoredCountByTheStoredRateAndTheHeaderShowsIt) {
    setTutorial(true, 0);
    // No class is owned: a rate recomputed from the classes would be 0, so growth proves the stored rate is used.
    store().setStringForKey("fecundity", "3.000000");
    store().setStringForKey("current_count", "1000.5");
    showNewMainScreen();
    // Read after the new screen has run its first frames, which may already have added income to
    // the planted 1000.5.
    const double start = common::SafeNumber::parseDouble(text("current_count"));
    game().advance(10.0);
    const double grown = common::SafeNumber::parseDouble(text("current_count")) - start;
    // A tick adds 3 / 20 = 0.15, and 200 ticks in ten seconds make 30. One tick either way is
    // allowed for where the measuring starts and ends, and a little more for rounding.
    EXPECT_NEAR(grown, 10.0 * 3.0, 3.0 / 20 + 1e-6) << "a twentieth of the rate every 0.05 s";
    EXPECT_EQ(text("fecundity"), "3.000000");

    auto* count = dynamic_cast<engine::Label*>(game().findByTag(Common::kTagCountLabel));
    auto* rate = dynamic_cast<engine::Label*>(game().findByTag(Common::kTagRateLabel));
    ASSERT_NE(count, nullptr);
    ASSERT_NE(rate, nullptr);
    // 1000.5 grown by 30 is 1030.5 or a tick more, and the header drops the fraction. The rate
    // keeps one decimal.
    EXPECT_EQ(count->getString(), std::string("1,030").append(settingText("common", "unit")));
    EXPECT_EQ(rate->getString(), std::string("3.0").append(settingText("common", "unit_power")).append("/秒"));
}

// ------------------------------------------------------------------ golden picture

TEST_F(MainScreenTest, TheMainScreenLooksAsItsGoldenPicture) {
    setTutorial(true, 0);
    // Everything the picture shows from the store is fixed before the relaunch, so that the launch
    // and the new screen are built from these values and not from those of SetUp.
    store().setIntegerForKey("class01_count", 3);
    store().setIntegerForKey("class02_count", 1);
    store().setIntegerForKey("class03_count", 2);
    store().setStringForKey("fecundity", "12.500000");
    store().setStringForKey("current_count", "123456");
    store().setIntegerForKey("fecundity_level", 2);
    relaunch();
    // Time moves by a set amount of game time and not by the clock, so moving parts and the
    // growing count stand at the same point in each run.
    game().advance(1.0);

    const auto shot = game().dataFolder() / "main_screen.png";
    ASSERT_TRUE(game().screenshot(shot.string()));
    EXPECT_TRUE(testing_support::matchesGoldenPicture(shot, "main_screen"));
}

}  // namespace
