// The main screen's class rows and the class dialog as a player meets them: rows built from the
// stored counts, releases in class order only, units bought at rising prices, the "not enough"
// feedback, the lock doors and their sound, the release sequence that keeps the tabs and the
// level-up buttons still until the class's story has ended, and a kill right after a purchase.

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "frame/Common.h"
#include "frame/StoryPlayer.h"
#include "platform/director.h"
#include "platform/files.h"
#include "platform/label.h"
#include "platform/layout_loader.h"
#include "platform/scripted_input.h"
#include "platform/store.h"
#include "platform/widgets.h"
#include "play/MainScene.h"
#include "services/Economy.h"
#include "services/GameManager.h"
#include "services/NumberFormat.h"
#include "services/SafeNumber.h"
#include "services/SettingsTable.h"
#include "services/TextFormat.h"
#include "support/GameDriver.h"

namespace {

using testing_support::GameDriver;

// Plays the real game through taps and simulated time, and compares the class rows, the class
// dialog, the store and the sound journal with values worked out here from the packaged settings.
// A test first puts counts into the store and then builds a screen with relaunch() or
// showNewMainScreen(), because the rows are built from what is stored at that moment.
// openClassDialog() followed by tapRelease() or tapProduction() then makes the purchase. A release
// goes on after the payment: the doors open within 1.6 seconds, a story follows outside the
// tutorial, and the screen's releaseClass stays set until that story ends.
constexpr int kSoundOpen = 21;
constexpr int kSoundNotEnough = 24;
constexpr int kSoundDoors = 25;
// Where a row's level-up button is brought before it is tapped: clear of the header and the tab bar.
constexpr float kTapHeight = 560.0f;

// Loads the settings afresh at each call; the helpers below that are called often keep a static
// copy instead.
engine::ValueMap packagedSettings() { return common::SettingsTable::loadPackaged(); }

// The format must take exactly one int; named("class%02d_count", 2) gives "class02_count". Text
// beyond 63 characters would be cut by snprintf.
std::string named(const char* format, int n) {
    char text[64];
    std::snprintf(text, sizeof text, format, n);
    return text;
}
std::string rowPath(int c, const char* part) { return named("imgClass%02d/", c) + part; }
std::string countKey(int c) { return named("class%02d_count", c); }

// The reference points into the static map, so it stays valid for the whole run and callers may
// hold on to it.
const engine::Value& classSetting(int c) {
    static const engine::ValueMap settings = packagedSettings();
    return settings.at("classes").at(std::to_string(c));
}
std::string settingText(const char* section, const char* key) {
    static const engine::ValueMap settings = packagedSettings();
    return settings.at(section).at(key).asString();
}
std::string levelName(int c, int level) { return classSetting(c).at(std::to_string(level)).at("name").asString(); }

// The price of the next unit with `owned` units: the first price times 1.15 per unit, cut.
long long expectedPrice(int c, int owned) {
    // Multiplies step by step in double and cuts the fraction once, at the end. With a first price
    // of 10, one unit owned gives 11.5, so 11, and two give 13.225, so 13. Cutting after each step
    // would give 12 for the second.
    double m = 1.0;
    for (int i = 0; i < owned; ++i) m *= 1.15;
    const auto first = common::SafeNumber::parseInt64(classSetting(c).at("1").at("release").asString());
    return static_cast<long long>(static_cast<double>(first) * m);
}
std::string expectedPriceText(long long price) {
    return common::TextFormat::format(settingText("classes", "dialog_text1"),
                                      {common::NumberFormat::thousands(price, settingText("common", "unit"))});
}
std::string expectedLeftText(int c, int level, int units) {
    return common::TextFormat::format(settingText("classes", "head_left"),
                                      {levelName(c, level), units, settingText("common", "class_unit")});
}
std::string expectedRightText(double power) {
    return common::TextFormat::format(settingText("classes", "head_right"),
                                      {common::NumberFormat::oneDecimal(power, settingText("common", "unit_power"))});
}

class ClassPanelTest : public ::testing::Test {
protected:
    // The real game past its prologue and tutorial, without raids, with no class owned.
    void SetUp() override {
        // The driver comes first because store() goes through it. The flags and counts are written
        // next, and relaunch() then starts a run that finds them in place.
        game_ = std::make_unique<GameDriver>();
        store().setBoolForKey("show_prologue", true);
        store().setBoolForKey("tutorial_end", true);
        store().setBoolForKey("enemy_delete", true);
        setCounts({}, "0");
        relaunch();
    }

    GameDriver& game() { return *game_; }
    engine::KeyValueStore& store() { return game_->store(); }

    // Null while the splash or loading scene is running, or another page has taken over. Tests use
    // that both to wait for the main screen and to see that it was left.
    MainScene* screen() const {
        engine::Scene* scene = game_->runningScene();
        if (scene == nullptr) return nullptr;
        for (const auto& child : scene->getChildren()) {
            if (auto* main = dynamic_cast<MainScene*>(child.get())) return main;
        }
        return nullptr;
    }

    // Units of each class (the others none), the spendable count and the rate that goes with them.
    void setCounts(const std::map<int, int>& units, const std::string& current) {
        // Classes missing from the map are written as 0, so counts from an earlier case cannot
        // linger. Levels and item flags are left alone, and those a test sets afterwards are not
        // part of the rate worked out here.
        for (int c = 1; c <= 11; ++c) {
            const auto found = units.find(c);
            store().setIntegerForKey(countKey(c), found == units.end() ? 0 : found->second);
        }
        store().setStringForKey("current_count", current);
        const engine::ValueMap settings = packagedSettings();
        common::Economy(store(), settings).updateFecundity();
    }
    // A new run over the same data, shown once splash and loading have moved on.
    void relaunch(bool flushFirst = true) {
        if (flushFirst) store().flush();
        game_->restart(flushFirst);
        // Waits at most 100 x 0.1 = 10 seconds of game time, so a start that hangs ends in a
        // failed assertion rather than an endless loop.
        for (int step = 0; step < 100 && screen() == nullptr; ++step) game_->advance(0.1);
        ASSERT_NE(screen(), nullptr) << "the game did not reach the main screen";
    }
    // A new main screen built from the store as it is now, as the home tab builds one.
    void showNewMainScreen() {
        // Stays within the same run, so values just written to the store count without a flush.
        // The frames let the new scene take over before screen() looks for it.
        engine::Director::getInstance()->replaceScene(MainScene::createScene(ScreenContext::forPage(1)));
        game_->frames(2);
        ASSERT_NE(screen(), nullptr);
    }

    engine::Node* row(int c) const { return game_->find(named("imgClass%02d", c)); }
    engine::Node* rowPart(int c, const char* part) const { return game_->find(rowPath(c, part)); }
    engine::Node* plate(int c) const { return rowPart(c, "imgStatus"); }
    std::string rowLabel(int c, int tag) const {
        // The placeholder turns a missing label into a readable mismatch instead of a null access.
        // The plate itself has to exist.
        auto* label = plate(c)->getChildByTag<engine::Label>(tag);
        return label == nullptr ? "<none>" : label->getString();
    }

    // Scrolls the main view until the row's level-up button stands clear of the bars, then taps it.
    void tapLevelUp(int c) {
        engine::Node* button = rowPart(c, "btnLvUp");
        ASSERT_NE(button, nullptr);
        const float y = engine::ScriptedInput::centreOf(*button).y;
        engine::ScrollView* scroll = screen()->scrollMain;
        const engine::Vec2 at = scroll->getInnerContainerPosition();
        // Moves the content by the distance the button lacks: a button at 200 needs 360 more to
        // stand at 560, so the container's y goes up by 360. A button that is too high gives a
        // negative difference and moves down.
        scroll->setInnerContainerPosition(engine::Vec2(at.x, at.y + (kTapHeight - y)));
        ASSERT_TRUE(game_->tap(rowPath(c, "btnLvUp")));
    }
    // The class dialog open and shown, under its tag.
    engine::Node* openDialog() const {
        // Needs the main screen to be up. A dialog counts as open when the node with the tag is
        // visible and is also the one dialogs() holds as its root; a hidden dialog therefore reads
        // as closed, even if its node is still in the tree.
        MainScene* main = screen();
        engine::Node* root = main->getChildByTag(Common::kTagDialog);
        return root != nullptr && root->isVisible() && main->dialogs().root().get() == root ? root : nullptr;
    }
    // For taps that must succeed. Where a refused tap is the expected result, the tests call
    // tapLevelUp() and look at openDialog() themselves.
    void openClassDialog(int c) {
        tapLevelUp(c);
        game_->advance(0.2);
        ASSERT_NE(openDialog(), nullptr) << "class " << c << "'s dialog did not open";
    }
    std::string panelText(int tag) const {
        auto* label = screen()->dialogs().imgDialog()->getChildByTag<engine::Label>(tag);
        return label == nullptr ? "<none>" : label->getString();
    }
    // True means that the tap reached the button, not that something was bought: taps that are
    // short of count return true as well, so the tests check the store for the outcome.
    bool tapRelease() { return game_->tap("imgDialog/btnRelease"); }
    bool tapProduction() { return game_->tap("imgDialog/btnProduction"); }

    std::string text(const char* key) { return store().getStringForKey(key, "<absent>"); }
    double current() { return common::SafeNumber::parseDouble(text("current_count")); }

    // Effects of the sound id played (or stopped) since the journal began.
    size_t effects(int soundId, engine::AudioEvent kind) const {
        // The plist gives the file name for the id, while a journal entry may have folders in
        // front of it, so the end of the path is compared. The length test comes first because the
        // start position would otherwise underflow for a shorter path.
        const std::string file =
            engine::FileUtils::getValueMapFromFile("sounds.plist")[std::to_string(soundId)].asString();
        size_t count = 0;
        for (const auto& entry : game_->soundJournal()) {
            const bool sameFile = entry.path.size() >= file.size() &&
                                  entry.path.compare(entry.path.size() - file.size(), file.size(), file) == 0;
            count += entry.kind == kind && sameFile ? 1 : 0;
        }
        return count;
    }
    size_t played(int soundId) const { return effects(soundId, engine::AudioEvent::EffectPlay); }

    // The rate the economy computes from the store as it is now.
    std::string economyRate() {
        // Formatted to six decimals like the stored text, so the two can be compared as strings.
        // Callers read the stored rate before calling this, so that they compare what the purchase
        // left behind and not the result of this recalculation.
        return common::SafeNumber::sixDecimals(common::Economy(store(), screen()->settings).updateFecundity());
    }
    // For the moments after a restart when there is no main screen yet whose settings could be
    // used.
    std::string economyRateFromPackagedSettings() {
        const engine::ValueMap settings = packagedSettings();
        return common::SafeNumber::sixDecimals(common::Economy(store(), settings).updateFecundity());
    }
    // Whether the story layer is up with its listener.
    bool storyPlaying() const { return screen()->storyPlayer().isPlaying(); }
    void tapStoryToItsEnd() {
        // The limit of 200 taps keeps a story that does not end from hanging the test. Without a
        // story the loop is skipped and just the wait remains.
        for (int taps = 0; storyPlaying() && taps < 200; ++taps) ASSERT_TRUE(game_->tap("btnTap"));
        game_->advance(0.5);  // the closing fade
    }

    std::unique_ptr<GameDriver> game_;
};

// ------------------------------------------------------------------ rows

TEST_F(ClassPanelTest, RowsShowDoorsOrLabelsAndWalkersFromTheStoredCounts) {
    // Class 1 above the row's cap, class 2 at level 2 with its class item, class 3 not released.
    const int cap = packagedSettings().at("common").at("CLASS_SHOW_MAX").asInt();
    // Three units more than the row can show: the walkers stop at the cap, while the label still
    // has to name the full count.
    setCounts({{1, cap + 3}, {2, 4}}, "0");
    store().setIntegerForKey("class02_level", 2);
    store().setBoolForKey("class02_item", true);
    store().setIntegerForKey("class03_line_count", 7);  // left over from an earlier screen
    relaunch();

    // A fresh copy of the layout supplies the plate's original height, since the plates of
    // released classes in the running screen have already been moved by 15.
    auto layout = engine::LayoutLoader::loadFile("Main.json");
    ASSERT_NE(layout, nullptr);
    const float layoutPlateY = engine::ScriptedInput::findByPath(layout.get(), "imgClass01/imgStatus")->getPositionY();

    EXPECT_FALSE(rowPart(1, "imgLockLeft")->isVisible());
    EXPECT_FALSE(rowPart(1, "imgLockRight")->isVisible());
    EXPECT_EQ(store().getIntegerForKey("class01_line_count"), cap);
    for (int n = 1; n <= cap; ++n) EXPECT_NE(row(1)->getChildByTag(6000 + n), nullptr) << "walker " << n;
    EXPECT_EQ(row(1)->getChildByTag(6000 + cap + 1), nullptr) << "no more walkers than the cap";
    for (int n = 1; n <= cap; ++n) {
        engine::Node* walker = row(1)->getChildByTag(6000 + n);
        // A missing walker has been reported by the loop above; skipping it here avoids a null
        // access on top of that failure.
        if (walker == nullptr) continue;
        EXPECT_GE(walker->getLocalZOrder(), 101);
        EXPECT_LE(walker->getLocalZOrder(), 150) << "walkers stand behind the plate";
    }
    EXPECT_EQ(rowLabel(1, MainScene::kTagRowLeftLabel), expectedLeftText(1, 1, cap + 3));
    EXPECT_EQ(plate(1)->getPositionY(), layoutPlateY + 15);

    const double mag2 = packagedSettings().at("classes").at("mag").at("2").asDouble();
    const double itemMag = packagedSettings().at("item").at("class").at("mag").asDouble();
    const double power = 4 * classSetting(2).at("fecundity").asDouble() * mag2 * itemMag;
    EXPECT_EQ(rowLabel(2, MainScene::kTagRowLeftLabel), expectedLeftText(2, 2, 4));
    EXPECT_EQ(rowLabel(2, MainScene::kTagRowRightLabel), expectedRightText(power));
    EXPECT_EQ(rowLabel(2, MainScene::kTagRowRightLabel), "11.2人/秒") << "4 x 0.7 x 2 x 2, one decimal";

    EXPECT_TRUE(rowPart(3, "imgLockLeft")->isVisible());
    EXPECT_TRUE(rowPart(3, "imgLockRight")->isVisible());
    EXPECT_EQ(plate(3)->getChildByTag(MainScene::kTagRowLeftLabel), nullptr);
    EXPECT_EQ(plate(3)->getChildByTag(MainScene::kTagRowRightLabel), nullptr);
    EXPECT_EQ(row(3)->getChildByTag(6001), nullptr);
    EXPECT_EQ(store().getIntegerForKey("class03_line_count"), 0) << "every build starts the rows' counts afresh";
    EXPECT_EQ(plate(3)->getPositionY(), layoutPlateY);

    // The drawing order from back to front is walkers 101 to 150, plate 151, doors 152, button
    // 153. A walker above 150 would be drawn over the plate, and a button below 153 could end up
    // under the doors.
    EXPECT_EQ(plate(1)->getLocalZOrder(), 151);
    for (int c : {1, 3}) {
        EXPECT_EQ(rowPart(c, "imgLockLeft")->getLocalZOrder(), 152);
        EXPECT_EQ(rowPart(c, "imgLockRight")->getLocalZOrder(), 152);
        EXPECT_EQ(rowPart(c, "btnLvUp")->getLocalZOrder(), 153) << "the button stays pressable over the doors";
    }
    EXPECT_TRUE(screen()->isScheduled("updateZorder"));
}

TEST_F(ClassPanelTest, RowsMoveDownByTheBannerOnlyOnceAdsAreRemoved) {
    store().setIntegerForKey("banner_height", 100);
    store().setBoolForKey("ad_delete", false);
    showNewMainScreen();
    std::vector<float> withAds;
    for (int c = 1; c <= 11; ++c) withAds.push_back(row(c)->getPositionY());

    store().setBoolForKey("ad_delete", true);
    // Written again so that the second build starts from 100 whatever the first one left under the
    // key. The ad_delete flag is then the one difference between the two builds.
    store().setIntegerForKey("banner_height", 100);
    showNewMainScreen();
    for (int c = 1; c <= 11; ++c) {
        EXPECT_FLOAT_EQ(row(c)->getPositionY(), withAds[static_cast<size_t>(c - 1)] - 100) << "class " << c;
    }
}

// ------------------------------------------------------------------ release

TEST_F(ClassPanelTest, ClassesAreReleasedInOrderOnly) {
    // Enough for the releases below, so a refusal can come from the class order alone and not from
    // the price.
    setCounts({}, "100000000");
    relaunch();

    // Class 3 before class 2: the message, nothing paid, no sound of the press.
    openClassDialog(3);
    EXPECT_TRUE(game().find("imgDialog/btnRelease")->isVisible());
    EXPECT_EQ(panelText(Common::kTagPriceText), expectedPriceText(expectedPrice(3, 0)));
    // Counted once the dialog is up, so just the sounds of the release tap itself can change the
    // number.
    const size_t opens = played(kSoundOpen);
    ASSERT_TRUE(tapRelease());
    game().advance(0.3);
    EXPECT_EQ(played(kSoundOpen), opens);
    EXPECT_EQ(store().getIntegerForKey("class03_count"), 0);
    EXPECT_DOUBLE_EQ(current(), 100000000.0);
    EXPECT_EQ(screen()->releaseClass, 0);
    ASSERT_NE(openDialog(), nullptr) << "a message dialog replaces the class dialog";
    bool messageShown = false;
    // The message is recognised by its text among the panel's children, not by a tag.
    for (const auto& child : screen()->dialogs().imgDialog()->getChildren()) {
        auto* label = dynamic_cast<engine::Label*>(child.get());
        messageShown = messageShown || (label != nullptr && label->getString() == settingText("dialog", "not_release"));
    }
    EXPECT_TRUE(messageShown);
    ASSERT_TRUE(game().tap("imgDialog/btnClose"));
    game().advance(0.3);
    EXPECT_EQ(openDialog(), nullptr);

    // Class 1 needs nobody before it; class 2 follows it.
    for (int c : {1, 2}) {
        openClassDialog(c);
        // Read directly before the tap and compared without advancing time in between, because
        // class 1 earns income once it is owned and would blur the amount paid.
        const double before = current();
        ASSERT_TRUE(tapRelease());
        EXPECT_EQ(store().getIntegerForKey(countKey(c)), 1) << c;
        EXPECT_NEAR(current(), before - static_cast<double>(expectedPrice(c, 0)), 1e-6);
        EXPECT_EQ(screen()->releaseClass, c);
        game().advance(1.6);
        // The story has to be over before the next round: while releaseClass is set, the level-up
        // buttons do not act and class 2's dialog would not open.
        tapStoryToItsEnd();
        EXPECT_EQ(screen()->releaseClass, 0);
    }
}

TEST_F(ClassPanelTest, AReleaseRaisesTheRateByWhatTheEconomyComputes) {
    // Every factor of the rate in play: another class at level 3 with its item, door level 2, a reincarnation.
    setCounts({{1, 7}}, "100000");
    store().setIntegerForKey("class01_level", 3);
    store().setBoolForKey("class01_item", true);
    store().setIntegerForKey("fecundity_level", 2);
    store().setIntegerForKey("reincarnation", 1);
    // Wipes the rate that setCounts() stored, so that the value checked after the release cannot
    // be a leftover.
    store().setStringForKey("fecundity", "0.000000");
    relaunch();

    openClassDialog(2);
    ASSERT_TRUE(tapRelease());
    const std::string stored = text("fecundity");
    EXPECT_EQ(stored, economyRate());
    // 7 x 0.1 x 4 x 2 plus 0.7, times 1.3f and (1 + 0.5).
    EXPECT_EQ(stored, common::SafeNumber::sixDecimals((7 * 0.1 * 4 * 2.0 + 0.7) * static_cast<double>(1.3f) * 1.5));
    EXPECT_TRUE(store().getBoolForKey("tab_batch_class")) << "the class tab marks the release";
    EXPECT_FALSE(openDialog()) << "the dialog is hidden at once";
    EXPECT_EQ(rowLabel(2, MainScene::kTagRowLeftLabel), expectedLeftText(2, 1, 1));
    // The row shows the class's own power, without the factors for the door level and the
    // reincarnation that enter the total rate.
    EXPECT_EQ(rowLabel(2, MainScene::kTagRowRightLabel), expectedRightText(classSetting(2).at("fecundity").asDouble()));
    EXPECT_NE(row(2)->getChildByTag(6001), nullptr) << "the first walker enters the row";
}

TEST_F(ClassPanelTest, TheDoorsOpenWithTheirSoundWhichStopsWhenTheyHaveOpened) {
    setCounts({}, "1000");
    relaunch();
    const float leftX = rowPart(1, "imgLockLeft")->getPositionX();
    const float rightX = rowPart(1, "imgLockRight")->getPositionX();

    openClassDialog(1);
    // Stops are compared with the number before the tap, so one that was journalled earlier does
    // not count.
    const size_t stops = effects(kSoundDoors, engine::AudioEvent::EffectStop);
    ASSERT_TRUE(tapRelease());
    EXPECT_EQ(played(kSoundDoors), 1u);
    game().advance(1.0);
    EXPECT_EQ(effects(kSoundDoors, engine::AudioEvent::EffectStop), stops) << "the sound runs while the doors move";
    EXPECT_LT(rowPart(1, "imgLockLeft")->getPositionX(), leftX);
    // The doors have now had 1.6 seconds. They must stand exactly 380 to either side, and the
    // sound must have been stopped once, not again in a later frame.
    game().advance(0.6);
    EXPECT_EQ(effects(kSoundDoors, engine::AudioEvent::EffectStop), stops + 1);
    EXPECT_FLOAT_EQ(rowPart(1, "imgLockLeft")->getPositionX(), leftX - 380);
    EXPECT_FLOAT_EQ(rowPart(1, "imgLockRight")->getPositionX(), rightX + 380);
    EXPECT_TRUE(storyPlaying()) << "the farmers' story follows the doors";
}

TEST_F(ClassPanelTest, AReleaseKeepsTheTabsAndLevelUpButtonsStillUntilItsStoryEnds) {
    // Class 3 can be released just when class 2 is owned, so both classes before it are given a
    // unit.
    setCounts({{1, 1}, {2, 1}}, "100000");
    relaunch();
    openClassDialog(3);
    ASSERT_TRUE(tapRelease());
    EXPECT_EQ(screen()->releaseClass, 3);

    // During the doors: the shop tab and every level-up button do nothing.
    MainScene* main = screen();
    const size_t opens = played(kSoundOpen);
    ASSERT_TRUE(game().tap("layoutFooter/btnShop"));
    // The same three frames are enough for the shop tab to leave the screen at the end of this
    // test, so finding the same screen here means that the tap was refused, not that it is still
    // pending.
    game().frames(3);
    EXPECT_EQ(screen(), main);
    // One owned and one locked class, since the block must not depend on the state of the row that
    // is tapped.
    for (int c : {1, 4}) {
        tapLevelUp(c);
        EXPECT_EQ(openDialog(), nullptr) << c;
    }
    EXPECT_EQ(played(kSoundOpen), opens);

    game().advance(1.6);
    ASSERT_TRUE(storyPlaying()) << "story 3 starts when the doors have opened";
    // Outside the tutorial the story number is that of the class just released.
    EXPECT_EQ(main->storyPlayer().scenarioId(), 3);
    EXPECT_EQ(screen()->releaseClass, 3);
    tapStoryToItsEnd();
    EXPECT_EQ(screen()->getChildByTag(Common::kTagStoryLayer), nullptr);
    EXPECT_EQ(screen()->releaseClass, 0);

    // With releaseClass back at 0, the same button that was refused during the doors opens its
    // dialog.
    openClassDialog(4);
    ASSERT_TRUE(game().tap("imgDialog/btnClose"));
    game().advance(0.3);
    ASSERT_TRUE(game().tap("layoutFooter/btnShop"));
    game().frames(3);
    EXPECT_EQ(screen(), nullptr) << "the shop tab acts again";
}

TEST_F(ClassPanelTest, ShortOfCountNothingIsPaidAndThePriceFlashesRed) {
    const long long price = expectedPrice(1, 0);
    // Half a unit short: for a price of 10 the count is 9.5. Rounding it up before the comparison
    // would let the purchase through.
    setCounts({}, common::SafeNumber::sixDecimals(static_cast<double>(price) - 0.5));
    relaunch();
    const std::string before = text("current_count");
    openClassDialog(1);

    const size_t shakes = played(kSoundNotEnough);
    ASSERT_TRUE(tapRelease());
    EXPECT_EQ(played(kSoundNotEnough), shakes + 1);
    auto* priceLabel = screen()->dialogs().imgDialog()->getChildByTag(Common::kTagPriceText);
    ASSERT_NE(priceLabel, nullptr);
    EXPECT_EQ(priceLabel->getColor(), (engine::Color3B{255, 0, 0}));
    EXPECT_EQ(store().getIntegerForKey("class01_count"), 0);
    EXPECT_EQ(text("current_count"), before);
    EXPECT_EQ(screen()->releaseClass, 0);
    EXPECT_TRUE(rowPart(1, "imgLockLeft")->isVisible());
    EXPECT_EQ(played(kSoundDoors), 0u);

    // The tap arrives, but the button ignores it while the shake is running, so neither a second
    // sound nor a second shake starts.
    ASSERT_TRUE(tapRelease());
    EXPECT_EQ(played(kSoundNotEnough), shakes + 1) << "the shake is still under way";
    game().advance(0.4);
    EXPECT_EQ(priceLabel->getColor(), engine::Color3B::black());
    EXPECT_NE(openDialog(), nullptr) << "the dialog stays open";
    ASSERT_TRUE(tapRelease());
    EXPECT_EQ(played(kSoundNotEnough), shakes + 2) << "the button acts again after the shake";
}

// ------------------------------------------------------------------ production

TEST_F(ClassPanelTest, EachUnitCostsAFifteenthMoreAndShowsAtOnce) {
    setCounts({{1, 1}}, "100000");
    relaunch();
    openClassDialog(1);
    EXPECT_TRUE(game().find("imgDialog/btnProduction")->isVisible());
    EXPECT_FALSE(game().find("imgDialog/btnHeart")->isVisible()) << "units are sold for count only";
    EXPECT_EQ(panelText(Common::kTagPriceText), expectedPriceText(expectedPrice(1, 1)));
    EXPECT_EQ(panelText(2006), common::TextFormat::format(settingText("classes", "dialog_text2"), {1}));

    // Buys units two to seven in one open dialog. The price paid belongs to the count before the
    // tap, while the labels must already show the next price and the new count: with a first price
    // of 10 the payments are 11, 13, 15, 17, 20 and 23.
    for (int owned = 1; owned <= 6; ++owned) {
        const long long price = expectedPrice(1, owned);
        const double before = current();
        ASSERT_TRUE(tapProduction());
        SCOPED_TRACE(testing::Message() << "unit " << owned + 1 << " for " << price);
        EXPECT_EQ(store().getIntegerForKey("class01_count"), owned + 1);
        EXPECT_NEAR(current(), before - static_cast<double>(price), 1e-6);
        EXPECT_EQ(panelText(Common::kTagPriceText), expectedPriceText(expectedPrice(1, owned + 1)));
        EXPECT_EQ(panelText(2006), common::TextFormat::format(settingText("classes", "dialog_text2"), {owned + 1}));
        EXPECT_EQ(rowLabel(1, MainScene::kTagRowLeftLabel), expectedLeftText(1, 1, owned + 1));
        const std::string stored = text("fecundity");
        EXPECT_EQ(stored, economyRate());
        EXPECT_NE(row(1)->getChildByTag(6000 + owned + 1), nullptr) << "a walker per unit bought";
    }
    // The loop compares the game with expectedPrice(), so these fixed numbers check the helper
    // itself.
    EXPECT_EQ(expectedPrice(1, 1), 11);
    EXPECT_EQ(expectedPrice(1, 2), 13) << "10 x 1.15 x 1.15 = 13.22, cut";
    EXPECT_NE(openDialog(), nullptr) << "the dialog stays open for the next unit";
}

TEST_F(ClassPanelTest, ShortOfCountAUnitIsNotBought) {
    setCounts({{2, 3}}, "10");
    relaunch();
    openClassDialog(2);
    // Taken after the dialog has opened, since time passes while it does; from here to the checks
    // no time is advanced, so income cannot hide a payment.
    const std::string rate = text("fecundity");
    const std::string before = text("current_count");
    ASSERT_TRUE(tapProduction());
    EXPECT_EQ(played(kSoundNotEnough), 1u);
    EXPECT_EQ(store().getIntegerForKey("class02_count"), 3);
    EXPECT_EQ(text("current_count"), before);
    EXPECT_EQ(text("fecundity"), rate);
    EXPECT_EQ(row(2)->getChildByTag(6004), nullptr);
}

TEST_F(ClassPanelTest, TheUnitThatUnlocksTheNextLevelMarksTheClassTab) {
    const int unlock3 = classSetting(1).at("3").at("unlock").asInt();
    const struct {
        int level;
        int owned;
        bool marks;
    } cases[] = {{2, unlock3 - 1, true}, {2, unlock3, false}, {2, unlock3 - 2, false}, {1, unlock3 - 1, false}};
    for (const auto& c : cases) {
        setCounts({{1, c.owned}}, "100000000");
        store().setIntegerForKey("class01_level", c.level);
        // Cleared for each case, because the store is kept from one to the next and the first case
        // sets the flag.
        store().setBoolForKey("tab_batch_class", false);
        showNewMainScreen();
        openClassDialog(1);
        ASSERT_TRUE(tapProduction());
        EXPECT_EQ(store().getBoolForKey("tab_batch_class"), c.marks) << "level " << c.level << ", unit " << c.owned + 1;
    }
}

// ------------------------------------------------------------------ level-up buttons and the tutorial

TEST_F(ClassPanelTest, DuringTheTutorialOnlyClassOnesButtonActsAndNotAtSteps4And5) {
    // Steps 0 and 6 start a story over the screen when it is shown; the others leave it free.
    for (int progress : {1, 2, 3, 4, 5, 7}) {
        store().setBoolForKey("tutorial_end", false);
        store().setIntegerForKey("tutorial_progress", progress);
        // A new screen per step also gets rid of the dialog that the previous step may have
        // opened.
        showNewMainScreen();
        // Class 2 is tried first, while no dialog is open; after class 1's tap its dialog could be
        // standing in the way.
        tapLevelUp(2);
        game().advance(0.2);
        EXPECT_EQ(openDialog(), nullptr) << "class 2 at step " << progress;
        tapLevelUp(1);
        game().advance(0.2);
        const bool acts = progress != 4 && progress != 5;
        EXPECT_EQ(openDialog() != nullptr, acts) << "class 1 at step " << progress;
    }
}

TEST_F(ClassPanelTest, TheTutorialsReleaseEndsInTheDoorStepWithoutAStory) {
    store().setBoolForKey("tutorial_end", false);
    store().setIntegerForKey("tutorial_progress", 2);
    // Enough for class 1, so the release goes through and its doors lead on to the next step.
    setCounts({}, "150");
    showNewMainScreen();
    openClassDialog(1);
    ASSERT_TRUE(tapRelease());
    game().advance(1.6);
    // When the doors have opened, the tutorial moves from step 2 to 3 and sets its arrow instead
    // of starting the story, so releaseClass is not cleared here.
    EXPECT_EQ(store().getIntegerForKey("tutorial_progress"), 3);
    EXPECT_FALSE(storyPlaying());
    EXPECT_EQ(screen()->releaseClass, 1) << "the tutorial clears it later";
    engine::Node* arrow = screen()->imgSquare->getChildByTag(Common::kTagTutorialArrow);
    ASSERT_NE(arrow, nullptr);
    EXPECT_EQ(arrow->getPosition(), engine::Vec2(320, 300));
    EXPECT_EQ(arrow->getLocalZOrder(), Common::kTagTutorialArrow);
    EXPECT_EQ(screen()->getChildByTag(Common::kTagStoryLayer), nullptr);
}

// ------------------------------------------------------------------ a kill

TEST_F(ClassPanelTest, AKillRightAfterAPurchaseLosesNothing) {
    setCounts({{1, 2}}, "100000");
    relaunch();
    openClassDialog(2);
    ASSERT_TRUE(tapRelease());
    const std::string afterRelease = text("current_count");
    const std::string rate = text("fecundity");
    // No last flush: what the release stored must already be on disk. Read before the income tick runs again.
    game().restart(false);
    EXPECT_EQ(store().getIntegerForKey("class02_count"), 1);
    EXPECT_EQ(text("current_count"), afterRelease);
    EXPECT_EQ(text("fecundity"), rate);
    EXPECT_TRUE(store().getBoolForKey("tab_batch_class"));
    // Waits as relaunch() does, but without calling it, as that would begin yet another run.
    for (int step = 0; step < 100 && screen() == nullptr; ++step) game().advance(0.1);
    ASSERT_NE(screen(), nullptr);
    EXPECT_FALSE(rowPart(2, "imgLockLeft")->isVisible()) << "the next build shows the class owned";

    // The kill came before the doors and the story had finished. The new screen does not take that
    // release up again: the button acts, which it would not do with releaseClass still set.
    openClassDialog(1);
    ASSERT_TRUE(tapProduction());
    const std::string afterUnit = text("current_count");
    game().restart(false);
    EXPECT_EQ(store().getIntegerForKey("class01_count"), 3);
    EXPECT_EQ(text("current_count"), afterUnit);
    // Copied before the rate is worked out again, so the comparison is with what reached the disk
    // before the kill.
    const std::string stored = text("fecundity");
    EXPECT_EQ(stored, economyRateFromPackagedSettings());
}

}  // namespace
