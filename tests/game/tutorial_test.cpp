// The tutorial as a new player meets it, on the real game from a fresh install: the opening story,
// its dialogs and the pointing arrow, the first release on the class panel, the fifteen door taps,
// the way to the classes screen and back, the second story, the black fade, the farmers' story
// and the bonus. Then each dialog and the arrow on their own, and a kill and restart at every step:
// an unfinished tutorial starts again from the beginning at every launch.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "collection/ClassScene.h"
#include "frame/Common.h"
#include "frame/StoryPlayer.h"
#include "platform/armature.h"
#include "platform/call_journal.h"
#include "platform/director.h"
#include "platform/label.h"
#include "platform/scripted_input.h"
#include "platform/sprite.h"
#include "platform/sprite_frame.h"
#include "platform/store.h"
#include "platform/widgets.h"
#include "play/MainScene.h"
#include "services/GameManager.h"
#include "services/SafeNumber.h"
#include "services/SettingsTable.h"
#include "support/GoldenPicture.h"
#include "support/GameDriver.h"
#include "support/ShownPage.h"

namespace {

using testing_support::GameDriver;

constexpr const char* kDialogName = "DialogTutorial";
constexpr const char* kDoorPath = "imgSquare/btnDoor";
constexpr const char* kTapCountKey = "tap_count";

engine::ValueMap packagedSettings() { return common::SettingsTable::loadPackaged(); }

std::string tutorialText(int number) {
    return packagedSettings().at("tutorial").at("dialog_text" + std::to_string(number)).asString();
}

int64_t tutorialBonus() { return packagedSettings().at("common").at("TUTORIAL_BONUS").asInt64(); }

// How far the tutorial has been played, in the order a player goes through it.
enum class Stage {
    OpeningStory,   // step 1, the opening story playing
    Dialog1,        // step 1, the story over, dialog 1 open
    ClassPanel,     // step 2, the arrow on the class panel
    Dialog2,        // step 3, class 1 released, dialog 2 open
    DoorTaps,       // step 3, fourteen taps on the door
    Dialog3,        // step 4, the fifteenth tap
    Dialog4,        // step 4, half a second after dialog 3
    ClassTab,       // step 5, the arrow on the class tab
    ClassesScreen,  // step 5, on the classes screen
    LevelTwo,       // step 6, level 2 of class 1 released there, the arrow on the home tab
    SecondStory,    // step 6, back home, the second story playing on the main screen
    Blackout,       // step 6, the black fade after the second story
    FarmersStory,   // step 7, the story of class 1
    Dialog5,        // ended, dialog 5 open
    Ended,          // ended, the bonus given
};

const char* nameOf(Stage stage) {
    switch (stage) {
        case Stage::OpeningStory: return "OpeningStory";
        case Stage::Dialog1: return "Dialog1";
        case Stage::ClassPanel: return "ClassPanel";
        case Stage::Dialog2: return "Dialog2";
        case Stage::DoorTaps: return "DoorTaps";
        case Stage::Dialog3: return "Dialog3";
        case Stage::Dialog4: return "Dialog4";
        case Stage::ClassTab: return "ClassTab";
        case Stage::ClassesScreen: return "ClassesScreen";
        case Stage::LevelTwo: return "LevelTwo";
        case Stage::SecondStory: return "SecondStory";
        case Stage::Blackout: return "Blackout";
        case Stage::FarmersStory: return "FarmersStory";
        case Stage::Dialog5: return "Dialog5";
        case Stage::Ended: return "Ended";
    }
    return "?";
}

class TutorialTest : public ::testing::Test {
protected:
    // A fresh install past its prologue: the first launch after it shows the main screen, which
    // starts the tutorial.
    void SetUp() override {
        game_ = std::make_unique<GameDriver>();
        store().setBoolForKey("show_prologue", true);
        store().flush();
        relaunch();
    }

    GameDriver& game() { return *game_; }
    engine::KeyValueStore& store() { return game_->store(); }
    int progress() { return store().getIntegerForKey("tutorial_progress", -1); }
    bool ended() { return store().getBoolForKey("tutorial_end"); }
    std::string text(const char* key) { return store().getStringForKey(key, "<absent>"); }

    template <class T = Common>
    T* screen() const {
        engine::Scene* scene = game_->runningScene();
        if (scene == nullptr) return nullptr;
        for (const auto& child : scene->getChildren()) {
            if (auto* found = dynamic_cast<T*>(child.get())) return found;
        }
        return nullptr;
    }
    MainScene* mainScreen() const { return screen<MainScene>(); }

    // A kill (nothing flushed at the end: every write was flushed already) and a new start, up to
    // the main screen having been shown.
    void relaunch() {
        game_->restart(false);
        for (int step = 0; step < 100 && mainScreen() == nullptr; ++step) game_->advance(0.1);
        ASSERT_NE(mainScreen(), nullptr) << "the game did not reach the main screen";
        game_->advance(0.5);
    }

    bool storyPlaying() const { return screen() != nullptr && screen()->storyPlayer().isPlaying(); }
    // Taps until the story closes, then waits out its closing fade.
    void tapThroughStory() {
        ASSERT_TRUE(storyPlaying()) << "no story is playing";
        for (int taps = 0; storyPlaying() && taps < 300; ++taps) ASSERT_TRUE(game_->tap("btnTap"));
        ASSERT_FALSE(storyPlaying()) << "the story never closed";
        game_->advance(0.4);
    }

    // The tutorial dialogs on the running screen, oldest first.
    std::vector<engine::Widget*> tutorialDialogs() const {
        std::vector<engine::Widget*> found;
        if (screen() == nullptr) return found;
        for (const auto& child : screen()->getChildren()) {
            auto* widget = dynamic_cast<engine::Widget*>(child.get());
            if (widget != nullptr && child->getTag() == Common::kTagDialog && child->getName() == kDialogName) {
                found.push_back(widget);
            }
        }
        return found;
    }
    engine::Widget* tutorialDialog() const {
        const auto all = tutorialDialogs();
        return all.size() == 1 ? all.front() : nullptr;
    }
    engine::ImageView* panelOf(engine::Widget* dialog) const {
        return dialog == nullptr ? nullptr : engine::findWidgetByName<engine::ImageView>(dialog, "imgDialog");
    }
    engine::Label* textOf(engine::Widget* dialog) const {
        engine::ImageView* panel = panelOf(dialog);
        if (panel == nullptr) return nullptr;
        for (const auto& child : panel->getChildren()) {
            if (auto* label = dynamic_cast<engine::Label*>(child.get())) return label;
        }
        return nullptr;
    }
    std::string shownText() const {
        engine::Label* label = textOf(tutorialDialog());
        return label == nullptr ? "<no single tutorial dialog>" : label->getString();
    }
    // The one tutorial dialog shows text n.
    void expectDialog(int number) {
        EXPECT_EQ(tutorialDialogs().size(), 1u);
        EXPECT_EQ(shownText(), tutorialText(number)) << "dialog " << number;
    }
    // Presses OK of the open tutorial dialog and lets it fade out.
    void pressOk() {
        ASSERT_NE(tutorialDialog(), nullptr) << "no single tutorial dialog is open";
        ASSERT_TRUE(game_->tap("DialogTutorial/btnOk"));
        game_->advance(0.2);
    }

    std::vector<engine::Node*> arrows() const { return game_->findAllByTag(Common::kTagTutorialArrow); }
    // The one arrow shown, under `parent`, at `at`, turned by `rotation`.
    void expectOneArrow(engine::Node* parent, engine::Vec2 at, float rotation) {
        const auto all = arrows();
        ASSERT_EQ(all.size(), 1u) << "one arrow at a time";
        engine::Node* arrow = all.front();
        EXPECT_EQ(arrow->getParent(), parent);
        EXPECT_EQ(arrow->getPosition(), at);
        EXPECT_FLOAT_EQ(arrow->getRotation(), rotation);
        EXPECT_EQ(arrow->getLocalZOrder(), Common::kTagTutorialArrow);
        auto* armature = dynamic_cast<engine::Armature*>(arrow);
        ASSERT_NE(armature, nullptr);
        EXPECT_TRUE(armature->getAnimation()->isPlaying());
    }
    engine::Button* tab(const char* name) const {
        return engine::findWidgetByName<engine::Button>(screen()->tabBar().root(), name);
    }
    std::vector<bool> tabsEnabled() const {
        std::vector<bool> enabled;
        for (const char* name : {"btnHome", "btnChara", "btnShop", "btnRecord"}) {
            engine::Button* button = tab(name);
            enabled.push_back(button != nullptr && button->isEnabled());
        }
        return enabled;
    }

    // ------------------------------------------------------------------ the player's moves

    void releaseFirstClass() {
        ASSERT_TRUE(game_->tap("imgClass01/btnLvUp")) << "the class panel's level-up button of class 1";
        game_->advance(0.2);
        ASSERT_TRUE(game_->tap("btnRelease")) << "the class dialog's release button";
        game_->advance(1.6);  // the lock doors open over 1.5 s
    }
    void tapDoor(int times) {
        for (int i = 0; i < times; ++i) ASSERT_TRUE(game_->tap(kDoorPath));
    }
    ClassScene* classesScreen() const { return screen<ClassScene>(); }
    // Class 1's level-2 button on the classes screen, where the arrow of step 5 points.
    engine::Button* levelTwoButton() const {
        ClassScene* classes = classesScreen();
        auto* row = classes != nullptr ? dynamic_cast<engine::Widget*>(classes->scrollMain->getChildByTag(Common::kTagLineBase + 1))
                                       : nullptr;
        return row != nullptr ? engine::findWidgetByName<engine::Button>(row, "btnClass02") : nullptr;
    }
    // Level 2 of class 1 released with count on the classes screen, then its dialog closed so that
    // the home tab can be reached.
    void releaseLevelTwoOnTheClassesScreen() {
        ClassScene* classes = classesScreen();
        ASSERT_NE(classes, nullptr) << "the class tab opened the classes screen";
        engine::Button* levelTwo = levelTwoButton();
        ASSERT_NE(levelTwo, nullptr);
        // Scrolled into the middle of the view, as the player scrolls down to the class rows.
        engine::ScrollView* scroll = classes->scrollMain;
        const float y = engine::ScriptedInput::centreOf(*levelTwo).y;
        scroll->setInnerContainerPosition(scroll->getInnerContainerPosition() + engine::Vec2(0.0f, 560.0f - y));
        engine::ScriptedInput::tapAt(engine::ScriptedInput::centreOf(*levelTwo));
        game_->advance(0.2);
        ASSERT_TRUE(game_->tap("imgDialog/btnPowerUp")) << "the level dialog's pay button";
        game_->advance(1.1);  // the release effect
        ASSERT_TRUE(game_->tap("imgDialog/btnClose"));
        game_->advance(0.2);
    }

    // Plays on from `from` (already reached) up to `to`.
    void playOn(Stage from, Stage to) {
        for (int next = static_cast<int>(from) + 1; next <= static_cast<int>(to); ++next) {
            SCOPED_TRACE(nameOf(static_cast<Stage>(next)));
            ASSERT_NO_FATAL_FAILURE(playStage(static_cast<Stage>(next)));
        }
    }
    void playStage(Stage stage) {
        switch (stage) {
            case Stage::OpeningStory: break;
            case Stage::Dialog1: tapThroughStory(); break;
            case Stage::ClassPanel: pressOk(); break;
            case Stage::Dialog2: releaseFirstClass(); break;
            case Stage::DoorTaps:
                pressOk();
                tapDoor(14);
                break;
            case Stage::Dialog3: tapDoor(1); break;
            case Stage::Dialog4:
                pressOk();
                game_->advance(0.4);
                break;
            case Stage::ClassTab: pressOk(); break;
            case Stage::ClassesScreen:
                ASSERT_TRUE(game_->tap("layoutFooter/btnChara"));
                game_->advance(0.2);
                break;
            case Stage::LevelTwo: releaseLevelTwoOnTheClassesScreen(); break;
            case Stage::SecondStory:
                ASSERT_TRUE(game_->tap("layoutFooter/btnHome"));
                game_->advance(0.5);
                break;
            case Stage::Blackout: tapThroughStory(); break;
            case Stage::FarmersStory: game_->advance(2.4); break;
            case Stage::Dialog5: tapThroughStory(); break;
            case Stage::Ended: pressOk(); break;
        }
    }

    std::unique_ptr<GameDriver> game_;
};

// ------------------------------------------------------------------ the whole tutorial

TEST_F(TutorialTest, ANewPlayerIsLedThroughEveryStepInOrder) {
    // Step 1: the main screen's showing started the opening story.
    EXPECT_EQ(progress(), 1);
    EXPECT_FALSE(ended());
    EXPECT_TRUE(storyPlaying());
    EXPECT_TRUE(arrows().empty());
    EXPECT_EQ(tabsEnabled(), (std::vector<bool>{false, false, false, false}));
    store().setStringForKey("current_count", "987.500000");
    store().flush();

    // Its end gives the starting counts and opens dialog 1.
    playOn(Stage::OpeningStory, Stage::Dialog1);
    EXPECT_EQ(progress(), 1);
    // The income tick has rewritten them with six decimals since.
    EXPECT_EQ(common::SafeNumber::parseInt64(text("total_count")), 150);
    EXPECT_EQ(common::SafeNumber::parseInt64(text("current_count")), 150) << "whatever it was before";
    expectDialog(1);
    EXPECT_TRUE(arrows().empty());

    // Step 2: the arrow points at the class panel; the door does not count yet.
    playOn(Stage::Dialog1, Stage::ClassPanel);
    EXPECT_EQ(progress(), 2);
    EXPECT_TRUE(tutorialDialogs().empty());
    expectOneArrow(mainScreen()->imgSquare, engine::Vec2(588.0f, -15.0f), 180.0f);
    tapDoor(1);
    EXPECT_EQ(text(kTapCountKey), "0");

    // Step 3: class 1 released from the class panel; dialog 2 with the item picture, the arrow on the door.
    playOn(Stage::ClassPanel, Stage::Dialog2);
    EXPECT_EQ(progress(), 3);
    EXPECT_EQ(store().getIntegerForKey("class01_count"), 1);
    expectDialog(2);
    EXPECT_NE(panelOf(tutorialDialog())->getChildByTag(Common::kTagDialogPicture), nullptr);
    expectOneArrow(mainScreen()->imgSquare, engine::Vec2(320.0f, 300.0f), 0.0f);
    EXPECT_EQ(mainScreen()->releaseClass, 1) << "dialog 4's OK ends the release";
    EXPECT_FALSE(storyPlaying()) << "no class story in the tutorial";

    playOn(Stage::Dialog2, Stage::DoorTaps);
    EXPECT_EQ(text(kTapCountKey), "14");
    EXPECT_EQ(progress(), 3);
    EXPECT_TRUE(tutorialDialogs().empty());

    // Step 4: the fifteenth tap opens dialog 3 and takes the arrow away.
    playOn(Stage::DoorTaps, Stage::Dialog3);
    EXPECT_EQ(text(kTapCountKey), "15");
    EXPECT_EQ(progress(), 4);
    expectDialog(3);
    EXPECT_TRUE(arrows().empty());

    // Dialog 4 follows dialog 3 half a second after its OK.
    pressOk();
    game().advance(0.2);
    EXPECT_TRUE(tutorialDialogs().empty()) << "0.4 s after the OK";
    game().advance(0.2);
    expectDialog(4);
    EXPECT_EQ(progress(), 4);

    // Step 5: the arrow on the class tab, the only tab that works.
    playOn(Stage::Dialog4, Stage::ClassTab);
    EXPECT_EQ(progress(), 5);
    EXPECT_EQ(mainScreen()->releaseClass, 0);
    expectOneArrow(mainScreen()->tabBar().root(), engine::Vec2(195.0f, 170.0f), 180.0f);
    EXPECT_EQ(tabsEnabled(), (std::vector<bool>{false, true, false, false}));

    playOn(Stage::ClassTab, Stage::ClassesScreen);
    EXPECT_EQ(testing_support::shownPage(), 2);
    ASSERT_NE(classesScreen(), nullptr);
    EXPECT_EQ(tabsEnabled(), (std::vector<bool>{false, false, false, false})) << "a new tab bar in the tutorial";
    expectOneArrow(levelTwoButton(), engine::Vec2(levelTwoButton()->getContentSize().width / 2, 220.0f), 180.0f);

    // Step 6: level 2 of class 1 paid with count; the arrow moves to the home tab, the only tab that works.
    const double countBefore = common::SafeNumber::parseDouble(text("current_count"));
    playOn(Stage::ClassesScreen, Stage::LevelTwo);
    EXPECT_EQ(progress(), 6);
    EXPECT_EQ(store().getIntegerForKey("class01_level"), 2);
    EXPECT_LT(common::SafeNumber::parseDouble(text("current_count")), countBefore);
    expectOneArrow(classesScreen()->tabBar().root(), engine::Vec2(65.0f, 170.0f), 180.0f);
    EXPECT_EQ(tabsEnabled(), (std::vector<bool>{true, false, false, false}));

    // Back home, the second story.
    playOn(Stage::LevelTwo, Stage::SecondStory);
    ASSERT_NE(mainScreen(), nullptr);
    EXPECT_TRUE(storyPlaying());
    EXPECT_EQ(progress(), 6);

    // Its end fades to black and back, then step 7 plays the farmers' story.
    playOn(Stage::SecondStory, Stage::Blackout);
    EXPECT_EQ(progress(), 6);
    EXPECT_FALSE(storyPlaying());
    EXPECT_NE(mainScreen()->getChildByTag(Common::kTagStoryLayer), nullptr) << "the black layer";
    playOn(Stage::Blackout, Stage::FarmersStory);
    EXPECT_EQ(progress(), 7);
    EXPECT_TRUE(storyPlaying());
    EXPECT_EQ(mainScreen()->storyPlayer().scenarioId(), 1);

    // Its end ends the tutorial and opens dialog 5.
    playOn(Stage::FarmersStory, Stage::Dialog5);
    EXPECT_TRUE(ended());
    EXPECT_EQ(progress(), 0);
    expectDialog(5);

    // The bonus, every tab, the analytics event and, half a second later, the screenshot.
    const int64_t current = common::SafeNumber::parseInt64(text("current_count"));
    const int64_t total = common::SafeNumber::parseInt64(text("total_count"));
    const auto screenshot = game().dataFolder() / "screenshot.png";
    EXPECT_FALSE(std::filesystem::exists(screenshot)) << "no main screen without a tutorial story was shown";
    engine::CallJournal::clear();
    ASSERT_TRUE(game().tap("DialogTutorial/btnOk"));
    EXPECT_EQ(text("current_count"), std::to_string(current + tutorialBonus()));
    EXPECT_EQ(text("total_count"), std::to_string(total + tutorialBonus()));
    EXPECT_EQ(tabsEnabled(), (std::vector<bool>{true, true, true, true}));
    const auto events = engine::CallJournal::callsTo("java", "trackEvent");
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events.front().args, (std::vector<std::string>{"RESULT", "END", "チュートリアル"}));
    game().advance(0.4);
    EXPECT_FALSE(std::filesystem::exists(screenshot));
    game().advance(0.2);
    EXPECT_TRUE(std::filesystem::exists(screenshot));
    EXPECT_TRUE(tutorialDialogs().empty());
    EXPECT_TRUE(ended());

    // A new launch after the end starts no tutorial and keeps the counts.
    const std::string kept = text("total_count");
    relaunch();
    EXPECT_TRUE(ended());
    EXPECT_EQ(progress(), 0);
    EXPECT_FALSE(storyPlaying());
    EXPECT_TRUE(tutorialDialogs().empty());
    EXPECT_EQ(common::SafeNumber::parseInt64(text("total_count")), common::SafeNumber::parseInt64(kept));
    EXPECT_EQ(store().getIntegerForKey("class01_level"), 2);
}

// ------------------------------------------------------------------ a kill at every step

class TutorialRestartTest : public TutorialTest, public ::testing::WithParamInterface<Stage> {};

// Until the tutorial has ended, a new launch writes step 0 and the starting values again, and the
// main screen plays the opening story again; the tutorial can then be played from its beginning.
TEST_P(TutorialRestartTest, AKilledTutorialStartsAgainFromTheBeginning) {
    ASSERT_NO_FATAL_FAILURE(playOn(Stage::OpeningStory, GetParam()));
    ASSERT_FALSE(ended());
    store().setStringForKey("tap_fecundity_count", "77");
    store().flush();

    relaunch();
    EXPECT_FALSE(ended());
    EXPECT_EQ(progress(), 1) << "step 0 at launch, step 1 once the main screen is shown";
    EXPECT_TRUE(storyPlaying());
    EXPECT_EQ(mainScreen()->storyPlayer().scenarioId(), 0);
    EXPECT_EQ(common::SafeNumber::parseDouble(text("current_count")), 0.0);
    EXPECT_EQ(common::SafeNumber::parseDouble(text("total_count")), 0.0);
    EXPECT_EQ(text(kTapCountKey), "0");
    EXPECT_EQ(store().getIntegerForKey("class01_count", -1), 0);
    EXPECT_EQ(store().getIntegerForKey("class01_level", -1), 1);
    EXPECT_EQ(text("tap_fecundity_count"), "77") << "the launch leaves it";
    EXPECT_TRUE(arrows().empty());
    EXPECT_TRUE(tutorialDialogs().empty());

    ASSERT_NO_FATAL_FAILURE(playOn(Stage::OpeningStory, Stage::ClassPanel));
    EXPECT_EQ(progress(), 2);
    EXPECT_EQ(arrows().size(), 1u);
}

INSTANTIATE_TEST_SUITE_P(EveryStep, TutorialRestartTest,
                         ::testing::Values(Stage::OpeningStory, Stage::Dialog1, Stage::ClassPanel, Stage::Dialog2,
                                           Stage::DoorTaps, Stage::Dialog3, Stage::Dialog4, Stage::ClassTab,
                                           Stage::ClassesScreen, Stage::LevelTwo, Stage::SecondStory, Stage::Blackout,
                                           Stage::FarmersStory),
                         [](const ::testing::TestParamInfo<Stage>& info) { return std::string(nameOf(info.param)); });

// The end is written before dialog 5 opens: a kill while it is open leaves the tutorial ended, and
// the dialog with its bonus does not come back.
TEST_F(TutorialTest, AKillWhileTheLastDialogIsOpenLeavesTheTutorialEndedWithoutItsBonus) {
    ASSERT_NO_FATAL_FAILURE(playOn(Stage::OpeningStory, Stage::Dialog5));
    const std::string count = text("total_count");
    relaunch();
    EXPECT_TRUE(ended());
    EXPECT_EQ(progress(), 0);
    EXPECT_FALSE(storyPlaying());
    EXPECT_TRUE(tutorialDialogs().empty());
    EXPECT_EQ(common::SafeNumber::parseInt64(text("total_count")), common::SafeNumber::parseInt64(count));
}

// A new player's first dialog after the opening story: its text fills the panel, line by line as written.
TEST_F(TutorialTest, TheFirstDialogLooksAsItDid) {
    playOn(Stage::OpeningStory, Stage::Dialog1);
    game().advance(0.3);
    ASSERT_NE(tutorialDialog(), nullptr);
    const auto shot = game().dataFolder() / "tutorial_dialog.png";
    ASSERT_TRUE(game().screenshot(shot.string()));
    EXPECT_TRUE(testing_support::matchesGoldenPicture(shot, "tutorial_dialog"));
}

// ------------------------------------------------------------------ the dialogs and the arrow

// The dialogs on their own, on a main screen after the tutorial, where no story covers them.
class TutorialDialogTest : public TutorialTest {
protected:
    void SetUp() override {
        TutorialTest::SetUp();
        store().setBoolForKey("tutorial_end", true);
        store().flush();
        relaunch();
        ASSERT_FALSE(storyPlaying());
        engine::CallJournal::clear();
    }
    MainScene& main() { return *mainScreen(); }
};

TEST_F(TutorialDialogTest, EachDialogShowsItsTextWhereItsNumberPlacesIt) {
    const struct {
        int number;
        float raise;  // of the text's top above the panel's centre
        bool picture;
    } cases[] = {{1, 120, false}, {2, 15, true}, {3, 120, false}, {4, 120, false}, {5, 120, false}, {10, 210, false}};
    const float winHeight = engine::Director::getInstance()->getWinSize().height;
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "dialog " << c.number);
        main().createTutorialDialog(c.number);
        engine::Widget* dialog = tutorialDialog();
        ASSERT_NE(dialog, nullptr);
        EXPECT_EQ(main().dialogs().root().get(), dialog);
        EXPECT_EQ(dialog->getLocalZOrder(), 15);
        EXPECT_EQ(dialog->getAnchorPoint(), engine::Vec2(0.0f, 1.0f));
        EXPECT_EQ(dialog->getPosition(), engine::Vec2(0.0f, winHeight));
        EXPECT_EQ(dialog->getOpacity(), 0) << "it fades in";
        engine::ImageView* panel = panelOf(dialog);
        ASSERT_NE(panel, nullptr);
        EXPECT_EQ(main().dialogs().imgDialog(), panel);
        EXPECT_EQ(main().dialogs().btnOk(), engine::findWidgetByName<engine::Button>(panel, "btnOk"));

        const engine::Size size = panel->getContentSize();
        engine::Label* label = textOf(dialog);
        ASSERT_NE(label, nullptr);
        EXPECT_EQ(label->getString(), tutorialText(c.number));
        EXPECT_EQ(label->getAnchorPoint(), engine::Vec2(0.5f, 1.0f));
        EXPECT_EQ(label->getPosition(), engine::Vec2(size.width / 2, size.height / 2 + c.raise));
        EXPECT_FLOAT_EQ(label->getMaxLineWidth(), size.width - 125);
        EXPECT_FLOAT_EQ(label->getContentSize().width * label->getScaleX(), size.width - 125) << "on the screen";
        EXPECT_EQ(label->getHorizontalAlignment(), engine::TextHAlignment::CENTER);
        EXPECT_EQ(label->getColor(), (engine::Color3B{0, 0, 0}));
        EXPECT_FLOAT_EQ(label->getLineHeight(), static_cast<float>(main().getLineHeight(25)));
        EXPECT_GT(label->getLineCount(), 1u) << "the text wraps inside the panel";
        const std::string& written = tutorialText(c.number);
        EXPECT_EQ(label->getLineCount(), static_cast<size_t>(std::count(written.begin(), written.end(), '\n')) + 1)
            << "each written line fits the panel's width";

        auto* picture = dynamic_cast<engine::Sprite*>(panel->getChildByTag(Common::kTagDialogPicture));
        EXPECT_EQ(picture != nullptr, c.picture);
        if (picture != nullptr) {
            EXPECT_EQ(picture->getLocalZOrder(), 2);
            EXPECT_EQ(picture->getAnchorPoint(), engine::Vec2(0.5f, 0.0f));
            EXPECT_EQ(picture->getPosition(), engine::Vec2(size.width / 2, size.height / 2 + 20));
            EXPECT_TRUE(engine::SpriteFrameCache::getInstance()->hasSpriteFrame("upitem01_on.png"));
        }

        game().advance(0.15);
        EXPECT_EQ(dialog->getOpacity(), 255);
        // Dialogs 10 and 2 change nothing when closed; the others are left open and removed here.
        if (c.number == 2 || c.number == 10) {
            const int step = progress();
            pressOk();
            EXPECT_TRUE(tutorialDialogs().empty());
            EXPECT_EQ(progress(), step);
            EXPECT_TRUE(arrows().empty());
            EXPECT_EQ(main().dialogs().root(), nullptr);
            EXPECT_EQ(main().dialogs().btnOk(), nullptr) << "no member points into the removed dialog";
        } else {
            dialog->removeFromParent(true);
            main().dialogs().setRoot(nullptr);
        }
    }
}

TEST_F(TutorialDialogTest, TheDialogTakesEveryTouchSoTheDoorBelowIsNotTapped) {
    main().createTutorialDialog(2);
    game().advance(0.2);
    const std::string taps = text(kTapCountKey);
    ASSERT_TRUE(game().tap(kDoorPath));
    EXPECT_EQ(text(kTapCountKey), taps);
    pressOk();
    ASSERT_TRUE(game().tap(kDoorPath));
    EXPECT_EQ(common::SafeNumber::parseInt64(text(kTapCountKey)), common::SafeNumber::parseInt64(taps) + 1);
}

TEST_F(TutorialDialogTest, PressingOkTwiceQuicklyActsOnceAndDialogFourFollowsHalfASecondLater) {
    main().createTutorialDialog(3);
    game().advance(0.2);
    ASSERT_TRUE(game().tap("DialogTutorial/btnOk"));
    ASSERT_TRUE(game().tap("DialogTutorial/btnOk"));
    game().advance(0.45);
    EXPECT_TRUE(tutorialDialogs().empty());
    game().advance(0.1);
    expectDialog(4);
    game().advance(1.0);
    EXPECT_EQ(tutorialDialogs().size(), 1u) << "one dialog 4 only";
}

TEST_F(TutorialDialogTest, DialogFourIsNotOpenedOnAScreenThatWasReplacedMeanwhile) {
    main().createTutorialDialog(3);
    game().advance(0.2);
    ASSERT_TRUE(game().tap("DialogTutorial/btnOk"));
    game().advance(0.1);
    engine::Director::getInstance()->replaceScene(MainScene::createScene(ScreenContext::forPage(1)));
    game().advance(1.0);
    ASSERT_NE(mainScreen(), nullptr);
    EXPECT_TRUE(tutorialDialogs().empty());
}

TEST_F(TutorialDialogTest, DialogOnesOkPointsAtTheClassPanelWithOneArrowHoweverOftenItRuns) {
    for (int round = 0; round < 2; ++round) {
        main().createTutorialDialog(1);
        game().advance(0.2);
        pressOk();
    }
    EXPECT_EQ(progress(), 2);
    expectOneArrow(main().imgSquare, engine::Vec2(588.0f, -15.0f), 180.0f);
}

TEST_F(TutorialDialogTest, DialogFoursOkEndsTheReleaseAndOpensOnlyTheClassTab) {
    for (const char* name : {"btnHome", "btnChara", "btnShop", "btnRecord"}) tab(name)->setEnabled(false);
    main().releaseClass = 1;
    main().createTutorialDialog(4);
    game().advance(0.2);
    pressOk();
    EXPECT_EQ(progress(), 5);
    EXPECT_EQ(main().releaseClass, 0);
    EXPECT_EQ(tabsEnabled(), (std::vector<bool>{false, true, false, false}));
    expectOneArrow(main().tabBar().root(), engine::Vec2(195.0f, 170.0f), 180.0f);
}

// The bonus goes to the integer part of each count: a fraction is dropped, the sum saturates.
TEST_F(TutorialDialogTest, TheBonusIsAddedToTheIntegerPartOfEachCount) {
    const int64_t bonus = tutorialBonus();
    ASSERT_GT(bonus, 0);
    const struct {
        const char* stored;
        std::string expected;
    } cases[] = {
        {"1234.560000", std::to_string(1234 + bonus)},
        {"99.999999", std::to_string(99 + bonus)},
        {"0", std::to_string(bonus)},
        {"abc", std::to_string(bonus)},
        {"9223372036854775807", "9223372036854775807"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stored);
        store().setStringForKey("current_count", c.stored);
        store().setStringForKey("total_count", c.stored);
        store().flush();
        main().createTutorialDialog(5);
        game().advance(0.2);
        ASSERT_TRUE(game().tap("DialogTutorial/btnOk"));
        EXPECT_EQ(text("current_count"), c.expected);
        EXPECT_EQ(text("total_count"), c.expected);
        game().advance(0.2);
    }
    EXPECT_EQ(engine::CallJournal::countOf("java", "trackEvent"), std::size(cases));
}

TEST_F(TutorialDialogTest, TheArrowIsANewPlayingArmatureTurnedAndNotYetPlaced) {
    engine::NodePtr node = main().getArrowAnimation(180.0f);
    auto* arrow = dynamic_cast<engine::Armature*>(node.get());
    ASSERT_NE(arrow, nullptr);
    EXPECT_EQ(arrow->getArmatureName(), "ArrowAnimation");
    EXPECT_EQ(arrow->getParent(), nullptr);
    EXPECT_FLOAT_EQ(arrow->getRotation(), 180.0f);
    EXPECT_EQ(arrow->getAnchorPoint(), engine::Vec2(0.5f, 0.5f));
    EXPECT_TRUE(engine::SpriteFrameCache::getInstance()->hasSpriteFrame("arrow_00.png"));
    EXPECT_TRUE(engine::ArmatureDataManager::getInstance()->isArmatureFileLoaded("animation/ArrowAnimation.ExportJson"));

    main().imgSquare->addChild(node, Common::kTagTutorialArrow, Common::kTagTutorialArrow);
    engine::ArmatureAnimation& animation = *arrow->getAnimation();
    const std::string first = arrow->getArmatureData().movements.front().name;
    const float duration = arrow->getArmatureData().movements.front().duration;
    game().frames(2);
    EXPECT_EQ(animation.getCurrentMovementID(), first);
    EXPECT_TRUE(animation.isPlaying());
    game().advance(3 * duration);
    EXPECT_TRUE(animation.isPlaying()) << "it loops";
    EXPECT_FALSE(animation.isComplete());
    EXPECT_GE(animation.getCurrentFrameIndex(), 0) << "its frames are found";

    engine::NodePtr other = main().getArrowAnimation(0.0f);
    EXPECT_NE(other, node) << "every call makes a new arrow";
    EXPECT_FLOAT_EQ(other->getRotation(), 0.0f);
}

}  // namespace
