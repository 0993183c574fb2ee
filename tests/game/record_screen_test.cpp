// The records screen as a player meets it: its panels and story lines in the scroll view, the raid
// history, the completion panel and the ten statistics drawn from the store, the four statistics
// kept up to date while it is shown, the story icons and their replays, the new-game and ranking
// buttons, and its look.

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "collection/RecordScene.h"
#include "frame/StoryPlayer.h"
#include "platform/audio.h"
#include "platform/call_journal.h"
#include "platform/director.h"
#include "platform/files.h"
#include "platform/label.h"
#include "platform/notification_center.h"
#include "platform/scene.h"
#include "platform/scripted_input.h"
#include "platform/store.h"
#include "platform/texture.h"
#include "platform/widgets.h"
#include "play/Ending.h"
#include "play/Prologue.h"
#include "services/GameManager.h"
#include "services/NumberFormat.h"
#include "services/SettingsTable.h"
#include "services/StoreKeys.h"
#include "support/GameDriver.h"
#include "support/GameHooks.h"
#include "support/LogCapture.h"
#include "support/PlayerSetups.h"
#include "support/ScreenTestApp.h"
#include "support/ShownPage.h"

namespace {

using common::StoreKeys;
using engine::KeyValueStore;
using testing_support::GameDriver;
using testing_support::ScreenTestApp;
using testing_support::StoreSetup;

// 2027-03-07 21:04:50 Japan time.
constexpr double kClockStart = 1804421090.0;

// Looked up in the packaged table on every call, so the expected texts follow the settings and a
// reworded heading or dialog needs no change in the tests.
std::string packagedText(const char* section, const char* key) {
    return common::SettingsTable::loadPackaged().at(section).at(key).asString();
}
std::string unit() { return packagedText("common", "unit"); }

// A raid of the history: its date, the loss recorded and its outcome.
StoreSetup raid(int number, const char* date, const char* loss, int pattern) {
    // The setup runs later, while the application prepares its store, so the arguments are
    // captured by value. For the two texts that copies the pointers alone: pass literals, or
    // strings that live as long as the setup.
    return [=](KeyValueStore& store) {
        store.setStringForKey(StoreKeys::indexed("raid_datetime_%02d", number), date);
        store.setStringForKey(StoreKeys::indexed("raid_lost_count_%02d", number), loss);
        store.setIntegerForKey(StoreKeys::indexed("beat_off_pattern_%02d", number), pattern);
        // The count is raised and never lowered, so raids may be given in any order. It follows
        // the highest number, not how many were written: raids 3, 4 and 5 alone give a raid_count
        // of 5, with 1 and 2 counted but without details.
        if (store.getIntegerForKey("raid_count", 0) < number) store.setIntegerForKey("raid_count", number);
    };
}

// Units and level are stored independently, so a class can be given a level with no units, which
// the completion test relies on.
StoreSetup owns(int classNumber, int units, int level) {
    return [=](KeyValueStore& store) {
        store.setIntegerForKey(StoreKeys::classCount(classNumber), units);
        store.setIntegerForKey(StoreKeys::classLevel(classNumber), level);
    };
}

StoreSetup all(std::vector<StoreSetup> setups) {
    // The list is moved into the returned setup, which therefore owns it and can outlive the call.
    // The setups run in list order, so a later one overwrites what an earlier one stored under the
    // same key.
    return [setups = std::move(setups)](KeyValueStore& store) {
        for (const auto& setup : setups) {
            // An empty setup is skipped, because calling an empty std::function throws.
            if (setup) setup(store);
        }
    };
}

// Holds one running game at a time and the helpers that read or press its records screen. A test
// calls open() first, with the store it needs; the helpers other than screen() expect a running
// game and look the widgets up again on each call, so they also work after a second open() in the
// same test.
class RecordScreenTest : public ::testing::Test {
protected:
    // The game goes first, while the setup it was started with is still in place. The setup is
    // static and would otherwise carry over into the next test.
    void TearDown() override {
        game_.reset();
        ScreenTestApp::setup = {};
    }

    // The records screen of a player past the tutorial, built over the store as `prepare` leaves
    // it, with no income and the next raid a day away.
    void open(const StoreSetup& prepare = nullptr) { openWithSettings(nullptr, prepare); }
    // The same, with a downloaded settings table made from the packaged one.
    void openWithSettings(const std::function<void(engine::ValueMap&)>& change, const StoreSetup& prepare = nullptr) {
        game_.reset();  // one game at a time
        testing_support::registerGameScreens();
        // Starts again from the defaults, so that nothing remains from an earlier open() in the
        // same test. It has to be filled before the driver is made, because the application is
        // created without arguments.
        ScreenTestApp::setup = {};
        ScreenTestApp::setup.windowTitle = "Records test";
        // The number of the records page; the tests compare shownPage() with the same 4.
        ScreenTestApp::setup.page = 4;
        // These values are the base and the test's own setup comes after them, so a test can
        // replace any of them. The test of the four live statistics does so with the income and
        // with the time of the next raid.
        ScreenTestApp::setup.prepare = testing_support::then(
            [](KeyValueStore& store) {
                // 86400 seconds is one day. The longest replay loop here advances the clock by 100
                // seconds, so no raid starts unless a test sets a nearer one.
                testing_support::pastTutorial(store, 86400);
                store.setBoolForKey("show_prologue", true);
                store.setStringForKey("fecundity", "0");
            },
            prepare);
        GameDriver::Options options;
        options.makeApplication = [] { return new ScreenTestApp(); };
        options.clockStart = kClockStart;
        // Without a settings change the game can start at once. With one, the start is held back
        // for the steps below.
        options.bootNow = change == nullptr;
        game_ = std::make_unique<GameDriver>(options);
        if (change) {
            // The files can be read once the game has run: a first start, then the table, then the start that reads it.
            game_->boot();
            engine::ValueMap settings = common::SettingsTable::loadPackaged();
            change(settings);
            const auto path = game_->dataFolder() / common::SettingsTable::kServerName;
            // A fatal assertion returns from the function it stands in, which is why this helper
            // returns void. The table has to be on disk before the restart, since that is the
            // start which reads it.
            ASSERT_TRUE(engine::FileUtils::writeValueMapToFile(settings, path.string()));
            game_->restart(true);
        }
        game_->frames(1);
        ASSERT_NE(screen(), nullptr);
        // Forgets the platform calls made while starting up, so a test that reads the journal sees
        // what its own presses caused. This has to stay the last step.
        engine::CallJournal::clear();
    }

    // Looks among the direct children of the running scene and gives null when there is no game,
    // no scene or no records screen there. The pointer belongs to the scene, so fetch it again
    // after open() or a change of screen.
    RecordScene* screen() const {
        engine::Scene* scene = game_ ? game_->runningScene() : nullptr;
        if (scene == nullptr) return nullptr;
        for (const auto& child : scene->getChildren()) {
            if (auto* records = dynamic_cast<RecordScene*>(child.get())) return records;
        }
        return nullptr;
    }
    // True once a screen of type T is on show by itself. A fade counts as no screen at all, so
    // waiting for this also waits for the transition to finish.
    template <class T>
    bool runs() const {
        engine::Scene* scene = game_->runningScene();
        if (scene == nullptr || dynamic_cast<engine::TransitionFade*>(scene) != nullptr) return false;
        for (const auto& child : scene->getChildren()) {
            if (dynamic_cast<T*>(child.get()) != nullptr) return true;
        }
        return false;
    }
    KeyValueStore& store() { return game_->store(); }

    std::string statusValue(int row) const {
        auto* label = dynamic_cast<engine::Label*>(
            screen()->layoutStatus->getChildByTag(RecordScene::kTagStatusValueBase - row));
        return label != nullptr ? label->getString() : "<none>";
    }
    // The texts written into raid slot k, bottom label (outcome) first.
    std::vector<std::string> slotTexts(int slot) const {
        // Gathers the labels in child order and passes over the pictures. An empty list means a
        // slot without a raid, while "<no slot>" means that the slot widget itself was not found,
        // so the two cannot be confused.
        std::vector<std::string> texts;
        engine::Node* node = engine::findWidgetByName(screen()->recordEnemyRoot, StoreKeys::indexed("layoutRaid%02d", slot));
        if (node == nullptr) return {"<no slot>"};
        for (const auto& child : node->getChildren()) {
            if (auto* label = dynamic_cast<engine::Label*>(child.get())) texts.push_back(label->getString());
        }
        return texts;
    }
    // A slot or part that cannot be found counts as not shown.
    bool slotShows(int slot, const char* widget) const {
        engine::Node* node = engine::findWidgetByName(screen()->recordEnemyRoot, StoreKeys::indexed("layoutRaid%02d", slot));
        engine::Node* part = node != nullptr ? engine::findWidgetByName(node, widget) : nullptr;
        return part != nullptr && part->isVisible();
    }
    // Lines run from 0 to 5 from the top and k from 1 to 4 within a line. Gives null when the line
    // or the button is missing.
    engine::Button* storyButton(int line, int k) const {
        engine::Node* icons = screen()->scrollMain->getChildByTag(Common::kTagLineBase + line);
        return icons != nullptr ? engine::findWidgetByName<engine::Button>(icons, StoreKeys::indexed("btnClass%02d", k))
                                : nullptr;
    }
    // Scrolls the view so that the content at height y stands in its middle.
    void scrollTo(float y) { screen()->scrollMain->setInnerContainerPosition(engine::Vec2(0.0f, 500.0f - y)); }
    // Scrolls the line into view and taps its button k, as a finger would.
    void tapStoryButton(int line, int k) {
        scrollTo(static_cast<float>((6 - line) * 193 + 96));
        // The centre is read after scrolling, because the button's place on the screen moves with
        // the container. The button must exist, as it is dereferenced here.
        engine::ScriptedInput::tapAt(engine::ScriptedInput::centreOf(*storyButton(line, k)));
    }
    // Matches any part of the path, so a name such as "se21" is enough without folder or
    // extension. It counts over the game's whole sound journal, so a test that presses twice
    // compares running totals.
    size_t effectsPlayed(const char* file) const {
        size_t n = 0;
        for (const auto& entry : game_->soundJournal()) {
            n += entry.kind == engine::AudioEvent::EffectPlay && entry.path.find(file) != std::string::npos ? 1 : 0;
        }
        return n;
    }

    // Empty until the first open() and replaced by each later one, which ends the previous game.
    std::unique_ptr<GameDriver> game_;
};

// ------------------------------------------------------------------ the scroll content

TEST_F(RecordScreenTest, PanelsAndStoryLinesStandAtTheirHeightsAndMoveDownWithTheBanner) {
    // The stored banner height is 100 in both cases, but it counts only once the ads are removed.
    // Then everything stands 100 lower and the content is 100 shorter: the first panel goes from
    // 2438 to 2338 and the height from 2758 to 2658.
    const struct { bool adsRemoved; float shift; } cases[] = {{false, 0.0f}, {true, -100.0f}};
    for (const auto& c : cases) {
        open([&c](KeyValueStore& store) {
            store.setBoolForKey("ad_delete", c.adsRemoved);
            store.setIntegerForKey("banner_height", 100);
        });
        const RecordScene& s = *screen();
        EXPECT_FLOAT_EQ(s.recordShareRoot->getPositionY(), 2438 + c.shift);
        EXPECT_FLOAT_EQ(s.recordEnemyRoot->getPositionY(), 2098 + c.shift);
        EXPECT_FLOAT_EQ(s.recordCompleteRoot->getPositionY(), 1818 + c.shift);
        EXPECT_FLOAT_EQ(s.recordStatusRoot->getPositionY(), 1348 + c.shift);
        for (int line = 0; line < 6; ++line) {
            // The tag is written out as a number, so this also pins the value that storyButton
            // reaches through Common::kTagLineBase.
            engine::Node* icons = s.scrollMain->getChildByTag(5000 + line);
            ASSERT_NE(icons, nullptr) << line;
            EXPECT_FLOAT_EQ(icons->getPositionY(), static_cast<float>((6 - line) * 193) + c.shift) << line;
            EXPECT_EQ(icons->getLocalZOrder(), 1);
        }
        EXPECT_EQ(s.scrollMain->getInnerContainerSize(), engine::Size(640, 2758 + c.shift));
        EXPECT_EQ(s.getChildByTag(RecordScene::kTagRecordRoot), s.recordRoot);
        EXPECT_EQ(testing_support::shownPage(), 4);
    }
}

TEST_F(RecordScreenTest, EachPanelCarriesItsHeadingFromTheSettings) {
    open();
    // The order matters: the panel at index n - 1 is checked against the settings key headingNN
    // for n, so recordShareRoot goes with heading01 and recordStatusRoot with heading04.
    engine::Widget* panels[] = {screen()->recordShareRoot, screen()->recordEnemyRoot, screen()->recordCompleteRoot,
                                screen()->recordStatusRoot};
    for (int n = 1; n <= 4; ++n) {
        engine::Widget* heading = engine::findWidgetByName(panels[n - 1], "heading");
        ASSERT_NE(heading, nullptr) << n;
        auto* label = dynamic_cast<engine::Label*>(heading->getChildByTag(Common::kTagHeading));
        ASSERT_NE(label, nullptr) << n;
        EXPECT_EQ(label->getString(), packagedText("record", StoreKeys::indexed("heading%02d", n).c_str()));
        EXPECT_FLOAT_EQ(label->getPositionY(), 60.0f);
    }
}

// ------------------------------------------------------------------ raid history

TEST_F(RecordScreenTest, TheHistoryShowsTheLastFourRaidsNewestFirstWithTheirOutcomes) {
    // Six raids for four slots: slot 1 shows raid 6 and slot 4 raid 3, while raids 1 and 2 drop
    // out. The loss of 123456.5 is shown in units of 万 (10,000) with the rest cut off, hence 12万.
    open(all({raid(1, "03/01 08:00", "5.000000", 1), raid(2, "03/02 09:10", "0.999999", 3),
              raid(3, "03/03 10:20", "123456.500000", 1), raid(4, "03/04 11:30", "777.000000", 2),
              raid(5, "03/05 12:40", "0.000000", 3), raid(6, "03/06 13:50", "250.000000", 1)}));
    const std::vector<std::vector<std::string>> expected = {
        {"-250" + unit(), "03/06 13:50"},
        {"被害なし", "03/05 12:40"},
        {"武器使用", "03/04 11:30"},  // repelled by a defence, whatever its stored loss
        {"-12万" + unit(), "03/03 10:20"},
    };
    for (int slot = 1; slot <= 4; ++slot) {
        EXPECT_EQ(slotTexts(slot), expected[static_cast<size_t>(slot - 1)]) << "slot " << slot;
        EXPECT_TRUE(slotShows(slot, "imgEnemy")) << slot;
        // The extra mark belongs to outcome pattern 2, and among the four raids shown that is raid
        // 4, in slot 3.
        EXPECT_EQ(slotShows(slot, "imgBatch"), slot == 3) << slot;
    }
}

TEST_F(RecordScreenTest, SlotsWithoutARaidKeepTheirEmptyLook) {
    const struct { int raids; int filled; } cases[] = {{0, 0}, {2, 2}};
    for (const auto& c : cases) {
        // Stores the count alone, without details for any raid. With a count of 2 the first two
        // slots are filled from defaults and the others stay empty.
        open([&c](KeyValueStore& store) { store.setIntegerForKey("raid_count", c.raids); });
        for (int slot = 1; slot <= 4; ++slot) {
            const bool filled = slot <= c.filled;
            EXPECT_EQ(slotTexts(slot).size(), filled ? 2u : 0u) << c.raids << " raids, slot " << slot;
            EXPECT_EQ(slotShows(slot, "imgEnemy"), filled);
            EXPECT_FALSE(slotShows(slot, "imgBatch"));
        }
        if (c.filled > 0) {
            // What a counted raid shows when its date, loss and pattern were never stored.
            EXPECT_EQ(slotTexts(1), (std::vector<std::string>{"被害なし", "00/00 00:00"}));
        }
    }
}

// ------------------------------------------------------------------ completion and statistics

TEST_F(RecordScreenTest, TheCompletionPanelCountsOwnedLevelsDoorAndItemsAgainstTheirMaximums) {
    // Classes 1 and 2 give 4 + 2 = 6 levels. The door's 6 is the fecundity_level, a separate value
    // that happens to be the same, and the two items owned give the 2.
    open(all({owns(1, 3, 4), owns(2, 1, 2), owns(5, 0, 3), [](KeyValueStore& store) {
                  store.setIntegerForKey("fecundity_level", 6);
                  store.setBoolForKey(StoreKeys::classItem(2), true);
                  store.setBoolForKey(StoreKeys::classItem(9), true);
              }}));
    std::vector<std::string> texts;
    for (const auto& child : screen()->layoutComplete->getChildren()) {
        auto* label = dynamic_cast<engine::Label*>(child.get());
        // Every child of the panel has to be a label, since the texts are compared in child order:
        // title, count and maximum for each of the three groups.
        ASSERT_NE(label, nullptr);
        EXPECT_EQ(label->getTag(), RecordScene::kTagPanelLabel);
        texts.push_back(label->getString());
    }
    const auto settings = common::SettingsTable::loadPackaged();
    const auto& titles = settings.at("record").at("complete");
    const auto& limits = settings.at("record").at("limit");
    // A class with no units adds nothing, whatever its stored level.
    EXPECT_EQ(texts, (std::vector<std::string>{titles.at("list").asString(), "6", "/" + limits.at("list").asString(),
                                               titles.at("door").asString(), "6", "/" + limits.at("door").asString(),
                                               titles.at("item").asString(), "2", "/" + limits.at("item").asString()}));
}

TEST_F(RecordScreenTest, TheTenStatisticsShowTheLifetimeCounts) {
    // The fractions test the rounding: 9876543.25 shows as 9,876,543 and 1500.999999 as 1,500, so
    // decimals are cut off and not rounded up.
    open([](KeyValueStore& store) {
        store.setStringForKey("total_count", "9876543.250000");
        store.setStringForKey("highest_count", "123456.000000");
        store.setStringForKey("tap_fecundity_count", "4321");
        store.setStringForKey("tap_count", "12345");
        store.setIntegerForKey("raid_count", 17);
        store.setIntegerForKey("beat_off_count", 9);
        store.setIntegerForKey("beat_off_item_count", 3);
        store.setStringForKey("raid_lost_total_count", "1500.999999");
        store.setIntegerForKey("reincarnation", 2);
    });
    const std::vector<std::string> expected = {
        "9,876,543" + unit(), "123,456" + unit(), "4,321" + unit(), "12,345回", "17回",
        "9回",                "3回",              "1,500" + unit(), "2回",      "2.0倍",
    };
    const auto settings = common::SettingsTable::loadPackaged();
    for (int row = 1; row <= 10; ++row) {
        EXPECT_EQ(statusValue(row), expected[static_cast<size_t>(row - 1)]) << "row " << row;
    }
    // Titles in order, row 1 at the top.
    float above = 1e9f;
    std::vector<std::string> titles;
    for (const auto& child : screen()->layoutStatus->getChildren()) {
        // The value labels share this parent but carry tags of their own, so this filter leaves
        // the titles.
        if (child->getTag() != RecordScene::kTagPanelLabel) continue;
        titles.push_back(dynamic_cast<engine::Label*>(child.get())->getString());
        // Starting from a height above any title, each one must stand strictly lower than the one
        // before it, which also rules out two rows at the same height.
        EXPECT_LT(child->getPositionY(), above);
        above = child->getPositionY();
    }
    // Fatal, because the loop below indexes ten titles.
    ASSERT_EQ(titles.size(), 10u);
    for (int row = 1; row <= 10; ++row) {
        EXPECT_EQ(titles[static_cast<size_t>(row - 1)],
                  settings.at("record").at("status").at(std::to_string(row)).asString());
    }
}

TEST_F(RecordScreenTest, WithoutAReincarnationTheBonusIsOnePointZero) {
    open();
    EXPECT_EQ(statusValue(10), "1.0倍");
    EXPECT_EQ(statusValue(1), "0" + unit());
}

TEST_F(RecordScreenTest, FourStatisticsFollowTheGameWhileTheScreenIsShown) {
    // An income of 200 a second comes as 10 every 0.05 seconds. The highest count starts equal to
    // the current one, so that new income can raise both.
    open([](KeyValueStore& store) {
        store.setStringForKey("fecundity", "200.000000");
        store.setStringForKey("current_count", "1000");
        store.setStringForKey("total_count", "5000");
        store.setStringForKey("highest_count", "1000");
        // The next raid is 2 seconds away.
        testing_support::pastTutorial(store, 2);
    });
    // Reads the store afresh on each call and formats the value as the screen does. std::stoll
    // stops at the decimal point, so a stored "5100.000000" gives 5,100; it throws on an empty
    // text, so the key must already be written.
    const auto stored = [this](const char* key) {
        return common::NumberFormat::thousands(std::stoll(store().getStringForKey(key)), unit());
    };
    game_->advance(0.5);  // ten income ticks of 10 each
    EXPECT_EQ(statusValue(1), stored("total_count"));
    EXPECT_EQ(statusValue(2), stored("highest_count"));
    // The two comparisons above would also hold if neither the store nor the label had moved; this
    // shows that income really arrived.
    EXPECT_NE(statusValue(1), "5,000" + unit()) << "the total has grown";
    EXPECT_EQ(statusValue(5), "0回");
    // Together with the first half second this makes 2.6 seconds, past the raid set for 2 seconds.
    game_->advance(2.1);
    EXPECT_EQ(store().getIntegerForKey("raid_count"), 1) << "the raid has started";
    EXPECT_EQ(statusValue(5), "1回");
    const std::string lostBefore = statusValue(8);
    game_->advance(5.0 + 10.0);  // the first approach and its attack
    // The first check shows that the row changed during the attack, the second that it changed to
    // the stored total.
    EXPECT_NE(statusValue(8), lostBefore);
    EXPECT_EQ(statusValue(8), stored("raid_lost_total_count"));
    EXPECT_EQ(statusValue(9), "0回") << "the other rows show the moment the screen was built";
}

TEST_F(RecordScreenTest, ExtremeSettingsAndCountsStillGiveAScreen) {
    // The last count is the largest 32-bit signed integer, so any addition to it or multiplication
    // in int would overflow.
    const struct { const char* name; engine::Value bonus; int reincarnations; } cases[] = {
        {"a huge bonus", engine::Value(1e300), 1},
        {"a negative bonus", engine::Value(-1e300), 3},
        {"no bonus, the most reincarnations", engine::Value(0.0), 2147483647},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        openWithSettings(
            [&c](engine::ValueMap& settings) {
                // The nested tables are changed as copies, so each has to be put back into its
                // parent: limit into record, and record into settings.
                engine::ValueMap common = settings["common"].asValueMap();
                common["REINCARNATION_BONUS"] = c.bonus;
                settings["common"] = engine::Value(common);
                engine::ValueMap record = settings["record"].asValueMap();
                engine::ValueMap limit = record["limit"].asValueMap();
                // More than a signed 64-bit integer can hold, given as text.
                limit["list"] = engine::Value("99999999999999999999");
                record["limit"] = engine::Value(limit);
                settings["record"] = engine::Value(record);
            },
            [&c](KeyValueStore& store) {
                store.setIntegerForKey("reincarnation", c.reincarnations);
                store.setIntegerForKey("raid_count", 2147483647);
                // 1e400 lies beyond the range of a double, whose largest value is about 1.8e308,
                // and the loss below is negative.
                store.setStringForKey("total_count", "1e400");
                store.setStringForKey("raid_lost_total_count", "-5");
            });
        // The wording of the bonus is left open for these inputs; the row only has to show
        // something. The raid count, in contrast, must still come out exactly.
        EXPECT_FALSE(statusValue(10).empty());
        EXPECT_EQ(statusValue(5), "2,147,483,647回");
        EXPECT_EQ(slotTexts(1).size(), 2u);
        // Lets the screen run for a while, so that the rows refreshed during play meet these
        // values too, not just the first drawing.
        game_->advance(0.5);
    }
}

// ------------------------------------------------------------------ story icons

TEST_F(RecordScreenTest, StoryIconsUnlockWithTheClassesAndTheEnding) {
    using Story = std::pair<int, int>;
    // A story is written as a pair of class number and the level that opens it, 1 or 4. In the
    // second case class 2 at level 3 has its first story alone, while class 3 at level 4 has both.
    const struct {
        const char* name;
        StoreSetup prepare;
        std::set<Story> unlocked;
        bool ending;
    } cases[] = {
        {"first run", owns(1, 1, 1), {{1, 1}}, false},
        {"level 3 and level 4", all({owns(1, 1, 1), owns(2, 5, 3), owns(3, 30, 4)}), {{1, 1}, {2, 1}, {3, 1}, {3, 4}},
         false},
        {"the last class", owns(11, 30, 4), {{11, 1}, {11, 4}}, false},
        {"ending seen", [](KeyValueStore& store) { store.setBoolForKey("show_ending", true); }, {}, true},
    };
    for (const auto& c : cases) {
        open(c.prepare);
        std::set<Story> unlocked;
        for (int line = 0; line < 6; ++line) {
            for (int k = 1; k <= 4; ++k) {
                engine::Button* button = storyButton(line, k);
                ASSERT_NE(button, nullptr) << c.name;
                if (button->getChildByTag(Common::kTagButtonIcon) == nullptr) continue;
                unlocked.insert({2 * line + (k <= 2 ? 1 : 2), k % 2 == 1 ? 1 : 4});
                EXPECT_NE(button->getChildByTag(Common::kTagButtonBadge), nullptr);
                EXPECT_EQ(button->getNormalImage(), "box_on.png");
            }
        }
        EXPECT_EQ(unlocked, c.unlocked) << c.name;
        EXPECT_EQ(storyButton(5, 3)->getNormalImage(), "prologue_icon.png") << c.name;
        EXPECT_EQ(storyButton(5, 4)->getNormalImage() == "ending_icon.png", c.ending) << c.name;
    }
}

TEST_F(RecordScreenTest, AfterAReincarnationEveryClassStoryCanBeReplayed) {
    // No class is owned here, so the icons can come from the reincarnation alone.
    open([](KeyValueStore& store) { store.setIntegerForKey("reincarnation", 1); });
    int icons = 0;
    for (int line = 0; line < 6; ++line) {
        for (int k = 1; k <= 4; ++k) icons += storyButton(line, k)->getChildByTag(Common::kTagButtonIcon) != nullptr;
    }
    // Eleven classes with two stories each; the remaining two of the 24 buttons are the prologue
    // and the ending.
    EXPECT_EQ(icons, 22);
    EXPECT_EQ(storyButton(5, 3)->getNormalImage(), "prologue_icon.png");
    EXPECT_NE(storyButton(5, 4)->getNormalImage(), "ending_icon.png") << "the ending needs to have been seen";
}

TEST_F(RecordScreenTest, AClassStoryReplaysOverTheScreenOnceAndTheScreenStaysAfterIt) {
    open(owns(1, 1, 1));
    RecordScene* before = screen();
    tapStoryButton(0, 1);
    ASSERT_NE(screen()->getChildByTag(Common::kTagStoryLayer), nullptr);
    EXPECT_EQ(screen()->storyPlayer().scenarioId(), 1);
    EXPECT_EQ(effectsPlayed("se21"), 1u);
    // The story layer takes the next press; no second story opens under it.
    tapStoryButton(0, 1);
    EXPECT_EQ(game_->findAllByTag(Common::kTagStoryLayer).size(), 1u);
    EXPECT_EQ(effectsPlayed("se21"), 1u);
    // At most 80 taps and 40 seconds of game time, so a story that does not end fails the check
    // below instead of hanging the run.
    for (int i = 0; i < 80 && screen()->getChildByTag(Common::kTagStoryLayer) != nullptr; ++i) {
        engine::ScriptedInput::tapAt(engine::Vec2(320, 568));
        game_->advance(0.5);
    }
    EXPECT_EQ(screen()->getChildByTag(Common::kTagStoryLayer), nullptr) << "the story ended";
    // The same object as before: the story ran as a layer on top, and the records screen was not
    // built again.
    EXPECT_EQ(screen(), before);
}

TEST_F(RecordScreenTest, APrologueReplayTakesOnePressAndComesBackToTheRecords) {
    open();
    tapStoryButton(5, 3);
    tapStoryButton(5, 3);  // a second press during the fade does nothing
    // The page number changes with the press itself, before the fade is over.
    EXPECT_EQ(testing_support::shownPage(), 5);
    EXPECT_EQ(effectsPlayed("se21"), 1u);
    game_->advance(1.6);
    EXPECT_TRUE(runs<Prologue>());
    // Time enough for a second fade to show itself: runs() would be false while it lasted.
    game_->advance(2.0);
    EXPECT_TRUE(runs<Prologue>()) << "no second replacement was under way";
    // The prologue's passages, then the opening story on its screen, then back here.
    for (int i = 0; i < 200 && !runs<RecordScene>(); ++i) {
        engine::ScriptedInput::tapAt(engine::Vec2(320, 568));
        game_->advance(0.5);
    }
    EXPECT_TRUE(runs<RecordScene>());
    EXPECT_EQ(testing_support::shownPage(), 4);
}

TEST_F(RecordScreenTest, AnEndingReplayComesBackToTheRecordsAndChangesNothing) {
    open([](KeyValueStore& store) {
        store.setBoolForKey("show_ending", true);
        // Set to false beforehand, so the last check would notice a replay that granted the
        // reincarnation.
        store.setBoolForKey("reincarnation_possible", false);
    });
    tapStoryButton(5, 4);
    // Tells the ending which page to go back to; 4 is the records page.
    EXPECT_EQ(GameManager::getInstance()->endingReturnScene, 4);
    game_->advance(1.6);
    ASSERT_TRUE(runs<Ending>());
    for (int i = 0; i < 200 && !runs<RecordScene>(); ++i) {
        engine::ScriptedInput::tapAt(engine::Vec2(320, 568));
        game_->advance(0.5);
    }
    EXPECT_TRUE(runs<RecordScene>());
    EXPECT_FALSE(store().getBoolForKey("reincarnation_possible"));
}

// ------------------------------------------------------------------ new game and ranking

TEST_F(RecordScreenTest, TheNewGameButtonIsGreyAndDeadUntilTheEndingHasBeenSeen) {
    open();
    EXPECT_FALSE(screen()->btnNewGame->isEnabled());
    EXPECT_EQ(screen()->btnNewGame->getColor(), (engine::Color3B{100, 100, 100}));
    // The result of the tap is not checked, as the button is expected to refuse it. What counts is
    // that no dialog opens and no sound plays.
    game_->tap("btnNewGame");
    game_->frames(1);
    EXPECT_EQ(screen()->getChildByTag(Common::kTagDialog), nullptr);
    EXPECT_EQ(effectsPlayed("se21"), 0u);
}

TEST_F(RecordScreenTest, AfterTheEndingTheNewGameButtonAsksWhetherToReincarnate) {
    open([](KeyValueStore& store) { store.setBoolForKey("reincarnation_possible", true); });
    ASSERT_TRUE(screen()->btnNewGame->isEnabled());
    ASSERT_TRUE(game_->tap("btnNewGame"));
    game_->advance(0.2);
    ASSERT_NE(screen()->getChildByTag(Common::kTagDialog), nullptr);
    EXPECT_EQ(effectsPlayed("se21"), 1u);
    bool asked = false;
    // The dialog may hold other labels, so the question is searched for among all its children
    // instead of at a fixed place.
    for (const auto& child : screen()->dialogs().imgDialog()->getChildren()) {
        if (auto* label = dynamic_cast<engine::Label*>(child.get())) asked |= label->getString() == packagedText("dialog", "reincarnation");
    }
    EXPECT_TRUE(asked);
    ASSERT_TRUE(game_->tap("btnNo"));
    game_->advance(0.2);
    EXPECT_EQ(screen()->getChildByTag(Common::kTagDialog), nullptr);
    // Answering no closes the dialog and leaves the count as it was.
    EXPECT_EQ(store().getIntegerForKey("reincarnation"), 0);
}

TEST_F(RecordScreenTest, TheRankingButtonSendsTheScoresThenShowsTheBoards) {
    open();
    ASSERT_TRUE(game_->tap("btnRanking"));
    std::vector<std::string> methods;
    for (const auto& call : engine::CallJournal::calls()) {
        // Other platform calls are ignored, but these two are compared as a whole list, so a wrong
        // order or a repeated call fails.
        if (call.method == "sendRanking" || call.method == "presentRanking") methods.push_back(call.method);
    }
    EXPECT_EQ(methods, (std::vector<std::string>{"sendRanking", "presentRanking"}));
}

// ------------------------------------------------------------------ golden pictures

// Mean absolute difference per channel; negative when the sizes differ.
double meanDifference(const engine::Texture& actual, const engine::Texture& expected) {
    if (actual.getPixelsWide() != expected.getPixelsWide() || actual.getPixelsHigh() != expected.getPixelsHigh()) {
        // A mean of absolute differences cannot be below zero, so -1 cannot be mistaken for a
        // result.
        return -1;
    }
    double total = 0;
    for (int y = 0; y < actual.getPixelsHigh(); ++y) {
        for (int x = 0; x < actual.getPixelsWide(); ++x) {
            const engine::Color4B a = actual.getPixel(x, y);
            const engine::Color4B e = expected.getPixel(x, y);
            total += std::abs(a.r - e.r) + std::abs(a.g - e.g) + std::abs(a.b - e.b) + std::abs(a.a - e.a);
        }
    }
    // Averaged over four channels per pixel. If one pixel in 100 is off by 200 in red, green and
    // blue, the mean is 600 / 400 = 1.5, which still passes the limit of 2.0 used below.
    return total / (4.0 * actual.getPixelsWide() * actual.getPixelsHigh());
}

::testing::AssertionResult looksAsGolden(const GameDriver& game, const std::string& name) {
    const std::string golden = std::string(TEST_DATA_DIR) + "/golden/" + name + ".png";
    const char* update = std::getenv("UPDATE_GOLDEN");
    // Only the exact value "1" rewrites the pictures. Such a run compares nothing and reports
    // success, so look at the new pictures before keeping them.
    if (update != nullptr && std::string(update) == "1") {
        if (!game.screenshot(golden)) return ::testing::AssertionFailure() << "cannot write " << golden;
        return ::testing::AssertionSuccess() << "rewrote " << golden;
    }
    const std::filesystem::path actualPath =
        std::filesystem::path(GAME_GENERATED_RESOURCES).parent_path() / "test-output" / (name + ".png");
    // The folder must exist before the screenshot is written; one that is already there is no
    // error.
    std::filesystem::create_directories(actualPath.parent_path());
    if (!game.screenshot(actualPath.string())) return ::testing::AssertionFailure() << "no screenshot";
    auto expected = engine::Texture::createWithFile(golden);
    // The new picture is read back from its file, so both sides have gone through the same saving
    // and loading. The file stays in test-output, where it can be looked at after a failure.
    auto actual = engine::Texture::createWithFile(actualPath.string());
    if (!expected) return ::testing::AssertionFailure() << "no golden " << golden << " (UPDATE_GOLDEN=1)";
    if (!actual) return ::testing::AssertionFailure() << "cannot read " << actualPath;
    const double mean = meanDifference(*actual, *expected);
    if (mean < 0) return ::testing::AssertionFailure() << "size differs from the golden; actual " << actualPath;
    if (mean >= 2.0) {
        return ::testing::AssertionFailure() << "mean difference " << mean << "; actual " << actualPath << ", golden "
                                             << golden;
    }
    return ::testing::AssertionSuccess();
}

TEST_F(RecordScreenTest, TheRecordsScreenLooksAsItsGoldenPictures) {
    // Only raids 3 to 5 have details, but the count is 5, so the fourth slot shows raid 2 with its
    // default date and outcome. The fixed clock and the zero income set by open() keep the numbers
    // the same from run to run.
    open(all({owns(1, 12, 4), owns(2, 6, 3), owns(3, 1, 1), owns(7, 30, 4), owns(9, 1, 1),
              raid(3, "03/05 10:20", "777.000000", 2), raid(4, "03/06 18:05", "4560.250000", 1),
              raid(5, "03/07 20:41", "0.000000", 3), [](KeyValueStore& store) {
                  store.setBoolForKey("reincarnation_possible", true);
                  store.setBoolForKey("show_ending", true);
                  store.setIntegerForKey("fecundity_level", 3);
                  store.setBoolForKey(StoreKeys::classItem(1), true);
                  store.setStringForKey("current_count", "123456");
                  store.setStringForKey("total_count", "9876543");
                  store.setStringForKey("highest_count", "234567");
                  store.setStringForKey("tap_fecundity_count", "4321");
                  store.setStringForKey("tap_count", "1234");
                  store.setIntegerForKey("beat_off_count", 1);
                  store.setIntegerForKey("beat_off_item_count", 1);
                  // The sum of the two losses above, 777 + 4560.25; the third raid took nothing.
                  store.setStringForKey("raid_lost_total_count", "5337.250000");
              }}));
    game_->advance(0.5);
    EXPECT_TRUE(looksAsGolden(*game_, "record_screen_top"));
    scrollTo(1600.0f);  // the completion and the statistics
    game_->frames(1);
    EXPECT_TRUE(looksAsGolden(*game_, "record_screen_middle"));
    screen()->scrollMain->jumpToBottom();
    // The new scroll position has to be drawn before the picture is taken.
    game_->frames(1);
    EXPECT_TRUE(looksAsGolden(*game_, "record_screen_bottom"));
}

}  // namespace
