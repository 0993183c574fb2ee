// The whole main road on the real screens, from a fresh install to the ending: the prologue, the
// tutorial with its first level-up on the classes screen, the release of every class on the main
// screen, every class level on the classes screen, the boss that the last level calls, beaten by
// taps, the boss story and the ending screen, back to the main screen. A downloaded settings table
// with low prices and no raids keeps it short; everything else is the packaged game.

#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <memory>
#include <string>

#include "collection/ClassScene.h"
#include "frame/Common.h"
#include "frame/StoryPlayer.h"
#include "platform/director.h"
#include "platform/files.h"
#include "platform/scene.h"
#include "platform/scripted_input.h"
#include "platform/store.h"
#include "platform/widgets.h"
#include "play/Ending.h"
#include "play/MainScene.h"
#include "play/Prologue.h"
#include "services/GameManager.h"
#include "services/SettingsTable.h"
#include "support/GameDriver.h"

namespace {

using engine::Value;
using engine::ValueMap;
using testing_support::GameDriver;

constexpr int kFramesPerSecond = 60;
constexpr int kClassCount = 11;
constexpr int kBossLife = 3;
// Where a button in a scroll view is brought before it is tapped: clear of the header and the tab bar.
constexpr float kTapHeight = 560.0f;

std::string named(const char* format, int a) {
    char text[64];
    std::snprintf(text, sizeof text, format, a);
    return text;
}

ValueMap with(ValueMap map, const std::string& key, Value value) {
    map[key] = std::move(value);
    return map;
}

// The packaged table with every class unit and level for 1, each level open from the first unit,
// a boss of three taps and raids a day away.
ValueMap shortRoadSettings() {
    // Read from the source folder: no game has set up the asset folders yet.
    ValueMap settings = engine::FileUtils::getValueMapFromFile(std::string(GAME_SOURCE_RESOURCES) + "/settings.plist");
    ValueMap classes = settings["classes"].asValueMap();
    for (int c = 1; c <= kClassCount; ++c) {
        ValueMap entry = classes[std::to_string(c)].asValueMap();
        for (int v = 1; v <= 4; ++v) {
            ValueMap level = with(entry[std::to_string(v)].asValueMap(), "release", Value("1"));
            if (v > 1) level = with(level, "unlock", Value(1));
            entry[std::to_string(v)] = Value(level);
        }
        classes[std::to_string(c)] = Value(entry);
    }
    settings["classes"] = Value(classes);
    ValueMap common = settings["common"].asValueMap();
    common["BOSS_LIFE"] = Value(kBossLife);
    common["ENEMY_SECOND_SUM"] = Value(86400);
    settings["common"] = Value(common);
    return settings;
}

class MainRoadTest : public ::testing::Test {
protected:
    void SetUp() override {
        GameDriver::Options options;
        options.bootNow = false;
        game_ = std::make_unique<GameDriver>(options);
        ASSERT_FALSE(shortRoadSettings().empty());
        const auto path = game_->dataFolder() / common::SettingsTable::kServerName;
        ASSERT_TRUE(engine::FileUtils::writeValueMapToFile(shortRoadSettings(), path.string()));
        game_->boot();
    }

    engine::KeyValueStore& store() { return game_->store(); }
    template <class T = Common> T* screen() const {
        engine::Scene* scene = game_->runningScene();
        if (scene == nullptr) return nullptr;
        for (const auto& child : scene->getChildren()) {
            if (auto* found = dynamic_cast<T*>(child.get())) return found;
        }
        return nullptr;
    }
    // Frames until a screen of type T runs (and has entered); false after `seconds`.
    template <class T> bool reach(double seconds) {
        for (int i = 0; i < seconds * kFramesPerSecond && screen<T>() == nullptr; ++i) game_->frames(1);
        game_->frames(2);
        return screen<T>() != nullptr;
    }
    int progress() { return store().getIntegerForKey("tutorial_progress", -1); }

    bool storyPlaying() const { return screen() != nullptr && screen()->storyPlayer().isPlaying(); }
    void tapThroughStory() {
        ASSERT_TRUE(storyPlaying()) << "no story is playing";
        for (int taps = 0; storyPlaying() && taps < 300; ++taps) ASSERT_TRUE(game_->tap("btnTap"));
        ASSERT_FALSE(storyPlaying()) << "the story never closed";
        game_->advance(0.4);
    }
    void pressTutorialOk() {
        ASSERT_TRUE(game_->tap("DialogTutorial/btnOk"));
        game_->advance(0.2);
    }
    // Scrolls the screen's view until the node stands clear of the bars, then taps its centre.
    void tapInScroll(engine::Node* node) {
        ASSERT_NE(node, nullptr);
        engine::ScrollView* scroll = screen()->scrollMain;
        const float y = engine::ScriptedInput::centreOf(*node).y;
        scroll->setInnerContainerPosition(scroll->getInnerContainerPosition() + engine::Vec2(0.0f, kTapHeight - y));
        engine::ScriptedInput::tapAt(engine::ScriptedInput::centreOf(*node));
    }
    void tapTab(const char* tab) {
        ASSERT_TRUE(game_->tap(std::string("layoutFooter/") + tab));
        game_->frames(2);
    }

    // The class panel's release of class c, its doors and what follows them.
    void releaseOnTheMainScreen(int c) {
        tapInScroll(game_->find(named("imgClass%02d/btnLvUp", c)));
        game_->advance(0.2);
        ASSERT_TRUE(game_->tap("imgDialog/btnRelease")) << "class " << c;
        EXPECT_EQ(store().getIntegerForKey(named("class%02d_count", c)), 1);
        game_->advance(1.6);
    }
    engine::Button* levelButton(int c, int v) const {
        auto* row = dynamic_cast<engine::Widget*>(screen<ClassScene>()->scrollMain->getChildByTag(Common::kTagLineBase + c));
        return row != nullptr ? engine::findWidgetByName<engine::Button>(row, named("btnClass%02d", v)) : nullptr;
    }
    // Level v of class c paid with count on the classes screen; its story, if any, played; the dialog closed.
    void levelUpOnTheClassesScreen(int c, int v) {
        SCOPED_TRACE(testing::Message() << "class " << c << " level " << v);
        tapInScroll(levelButton(c, v));
        game_->advance(0.2);
        ASSERT_TRUE(game_->tap("imgDialog/btnPowerUp"));
        ASSERT_EQ(store().getIntegerForKey(named("class%02d_level", c)), v);
        if (v == 4) {
            ASSERT_TRUE(storyPlaying()) << "the class's last story";
            EXPECT_EQ(screen()->storyPlayer().scenarioId(), c);
            game_->advance(0.4);
            ASSERT_NO_FATAL_FAILURE(tapThroughStory());
        }
        game_->advance(1.1);  // the release effect
        ASSERT_TRUE(game_->tap("imgDialog/btnClose"));
        game_->advance(0.2);
    }
    // Taps the page until the prologue or ending screen has run its last line.
    template <class T> void tapThroughPages(T* page) {
        for (int taps = 0; page->touchListener != nullptr && taps < 200; ++taps) {
            game_->advance(0.3);
            ASSERT_TRUE(game_->tap("bg"));
        }
        ASSERT_EQ(page->touchListener, nullptr) << "the pages never ended";
    }

    std::unique_ptr<GameDriver> game_;
};

TEST_F(MainRoadTest, AFreshInstallIsPlayedFromThePrologueToTheEnding) {
    // The prologue, then the opening story on it, then the first main screen.
    ASSERT_TRUE(reach<Prologue>(12));
    ASSERT_NO_FATAL_FAILURE(tapThroughPages(screen<Prologue>()));
    ASSERT_NO_FATAL_FAILURE(tapThroughStory());
    ASSERT_TRUE(reach<MainScene>(3));
    EXPECT_TRUE(store().getBoolForKey("show_prologue"));

    // The tutorial: its opening story, the first release, fifteen taps on the door.
    game_->advance(0.5);
    ASSERT_NO_FATAL_FAILURE(tapThroughStory());
    ASSERT_NO_FATAL_FAILURE(pressTutorialOk());
    ASSERT_NO_FATAL_FAILURE(releaseOnTheMainScreen(1));
    EXPECT_EQ(progress(), 3);
    ASSERT_NO_FATAL_FAILURE(pressTutorialOk());
    screen()->scrollMain->jumpToTop();  // the door stands at the top of the view
    for (int tap = 0; tap < 15; ++tap) ASSERT_TRUE(game_->tap("imgSquare/btnDoor"));
    EXPECT_EQ(progress(), 4);
    ASSERT_NO_FATAL_FAILURE(pressTutorialOk());
    game_->advance(0.6);
    ASSERT_NO_FATAL_FAILURE(pressTutorialOk());
    EXPECT_EQ(progress(), 5);

    // Its first level-up, on the classes screen.
    ASSERT_NO_FATAL_FAILURE(tapTab("btnChara"));
    ASSERT_NE(screen<ClassScene>(), nullptr);
    ASSERT_NE(levelButton(1, 2)->getChildByTag(Common::kTagTutorialArrow), nullptr);
    ASSERT_NO_FATAL_FAILURE(levelUpOnTheClassesScreen(1, 2));
    EXPECT_EQ(progress(), 6);

    // Back home: the second story, the black fade, the farmers' story and the bonus.
    ASSERT_NO_FATAL_FAILURE(tapTab("btnHome"));
    ASSERT_NE(screen<MainScene>(), nullptr);
    game_->advance(0.5);
    ASSERT_NO_FATAL_FAILURE(tapThroughStory());
    game_->advance(2.4);
    EXPECT_EQ(progress(), 7);
    ASSERT_NO_FATAL_FAILURE(tapThroughStory());
    EXPECT_TRUE(store().getBoolForKey("tutorial_end"));
    ASSERT_NO_FATAL_FAILURE(pressTutorialOk());

    // Every other class released on the main screen, each followed by its first story.
    for (int c = 2; c <= kClassCount; ++c) {
        SCOPED_TRACE(testing::Message() << "class " << c);
        ASSERT_NO_FATAL_FAILURE(releaseOnTheMainScreen(c));
        ASSERT_TRUE(storyPlaying());
        EXPECT_EQ(screen()->storyPlayer().scenarioId(), c);
        ASSERT_NO_FATAL_FAILURE(tapThroughStory());
        EXPECT_EQ(screen()->releaseClass, 0);
    }

    // Every class level on the classes screen; the last one calls the boss.
    ASSERT_NO_FATAL_FAILURE(tapTab("btnChara"));
    ASSERT_NE(screen<ClassScene>(), nullptr);
    for (int c = 1; c <= kClassCount; ++c) {
        for (int v = c == 1 ? 3 : 2; v <= 4; ++v) {
            EXPECT_FALSE(store().getBoolForKey("boss_battle")) << "not before the last level";
            ASSERT_NO_FATAL_FAILURE(levelUpOnTheClassesScreen(c, v));
        }
    }
    EXPECT_EQ(screen()->getReleaseCount(), 44);
    EXPECT_TRUE(store().getBoolForKey("boss_battle"));
    EXPECT_TRUE(store().getBoolForKey("tab_batch_home"));

    // The boss on the square, beaten by taps; its story leads to the ending.
    ASSERT_NO_FATAL_FAILURE(tapTab("btnHome"));
    MainScene* main = screen<MainScene>();
    ASSERT_NE(main, nullptr);
    ASSERT_NE(main->imgSquare->getChildByTag(MainScene::kTagBoss), nullptr) << "the boss stands on the square";
    main->scrollMain->jumpToTop();
    for (int tap = 0; tap < 10 && !storyPlaying(); ++tap) ASSERT_TRUE(game_->tap("imgSquare/btnBoss"));
    ASSERT_TRUE(storyPlaying());
    EXPECT_EQ(main->storyPlayer().scenarioId(), 100);
    ASSERT_NO_FATAL_FAILURE(tapThroughStory());
    ASSERT_TRUE(reach<Ending>(2.5));
    ASSERT_NO_FATAL_FAILURE(tapThroughPages(screen<Ending>()));
    EXPECT_FALSE(store().getBoolForKey("boss_battle", true)) << "the ending clears the boss";
    EXPECT_TRUE(store().getBoolForKey("show_ending"));
    EXPECT_TRUE(store().getBoolForKey("reincarnation_possible"));

    // Back on the main screen, the message after the ending.
    ASSERT_TRUE(reach<MainScene>(3));
    main = screen<MainScene>();
    EXPECT_EQ(main->imgSquare->getChildByTag(MainScene::kTagBoss), nullptr);
    EXPECT_NE(main->getChildByTag(Common::kTagDialog), nullptr) << "tutorial dialog 10";
    for (int c = 1; c <= kClassCount; ++c) EXPECT_EQ(store().getIntegerForKey(named("class%02d_level", c)), 4) << c;
}

}  // namespace
