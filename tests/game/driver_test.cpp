// The game driver itself: fresh folders, whole frames on the virtual clock, background, and a
// kill that loses exactly what was not flushed.

#include <gtest/gtest.h>

#include "platform/director.h"
#include "platform/layout_loader.h"
#include "platform/widgets.h"
#include "platform/store.h"
#include "platform/system.h"
#include "support/GameDriver.h"

namespace {

using testing_support::GameDriver;

// Counts its frames through a timer and keeps one stored counter per launch.
class CountingApp final : public engine::Application {
public:
    // Static because the driver builds the application itself through makeApplication, so a test
    // holds no pointer to it. A static also lives on through game.restart(), which creates another
    // CountingApp.
    static inline int framesSeen = 0;
    static inline int launches = 0;

    bool launch() override {
        ++launches;
        auto scene = engine::Scene::create();
        // An interval of 0 makes the scheduler call back once per frame, so framesSeen is a frame
        // count and not a measure of time.
        scene->schedule([](float) { ++framesSeen; }, 0.0f, "count");
        engine::Director::getInstance()->runWithScene(scene);
        auto* store = engine::KeyValueStore::getInstance();
        // The first launch finds no key and must read 0 to store 1. Nothing is flushed here, so
        // whether this count outlives a kill depends on a later flush by the test.
        store->setIntegerForKey("launches", store->getIntegerForKey("launches") + 1);
        return true;
    }
    // With the animation stopped here no scene timer fires, which is what the background test
    // measures. Without the matching start below, framesSeen would stand still after the return.
    void enterBackground() override { engine::Director::getInstance()->stopAnimation(); }
    void enterForeground() override { engine::Director::getInstance()->startAnimation(); }
};

// Zeroes both counters, so it has to run before the driver boots. Passing its result straight to
// the constructor ensures that, because arguments are evaluated first and the boot's own launch is
// then counted from 0.
GameDriver::Options countingOptions() {
    CountingApp::framesSeen = 0;
    CountingApp::launches = 0;
    GameDriver::Options options;
    options.makeApplication = [] { return new CountingApp(); };
    options.resetGameState = [] {};
    return options;
}

TEST(GameDriver, AdvanceRunsWholeFramesOnTheVirtualClock) {
    GameDriver game(countingOptions());
    const int64_t start = engine::System::unixTime();
    // Booting may already have run frames, so the tests compare a difference and not the counter
    // itself. At 60 frames a second, 2.0 seconds must add exactly 120.
    const int before = CountingApp::framesSeen;
    game.advance(2.0);
    EXPECT_EQ(CountingApp::framesSeen - before, 120);
    EXPECT_EQ(engine::System::unixTime() - start, 2);
}

TEST(GameDriver, BackgroundPassesTimeWithoutFramesAndForegroundReplaysNone) {
    GameDriver game(countingOptions());
    const int before = CountingApp::framesSeen;
    const int64_t start = engine::System::unixTime();
    game.background();
    // The clock must move the full 600 seconds although no frame is drawn; both sides are checked
    // before the return to the foreground.
    game.advance(600);
    EXPECT_EQ(CountingApp::framesSeen, before);
    EXPECT_EQ(engine::System::unixTime() - start, 600);
    game.foreground();
    game.advance(0.5);
    // Half a second gives 30 frames. If the return caught up on the absence, 600 * 60 = 36000 more
    // would show here.
    EXPECT_EQ(CountingApp::framesSeen - before, 30);
}

TEST(GameDriver, KillLosesOnlyWhatWasNotFlushed) {
    GameDriver game(countingOptions());
    // Puts the first launch's "launches" = 1 on disk. The kill then drops only the 7 written
    // afterwards, and the second launch reads 1 and stores 2.
    game.store().flush();
    game.store().setIntegerForKey("unflushed", 7);
    game.restart(/*flushFirst=*/false);
    // The default of -1 tells a missing key from a stored 0.
    EXPECT_EQ(game.store().getIntegerForKey("unflushed", -1), -1);
    EXPECT_EQ(game.store().getIntegerForKey("launches"), 2) << "the first launch's flushed count survives";

    game.store().setIntegerForKey("kept", 9);
    game.restart(/*flushFirst=*/true);
    EXPECT_EQ(game.store().getIntegerForKey("kept"), 9);
    // The boot and the two restarts make 3. This is the static in memory, which the kill does not
    // touch, unlike the stored counter above.
    EXPECT_EQ(CountingApp::launches, 3);
}

TEST(GameDriver, EachDriverStartsFromAFreshFolder) {
    // Declared outside the inner block so that the path can still be checked once the driver, and
    // its folder with it, is gone.
    std::filesystem::path first;
    {
        GameDriver game(countingOptions());
        first = game.dataFolder();
        game.store().setIntegerForKey("left", 1);
        // The value has to reach the disk; otherwise its absence below would prove nothing about
        // the folder being fresh.
        game.store().flush();
    }
    EXPECT_FALSE(std::filesystem::exists(first));
    GameDriver game(countingOptions());
    EXPECT_NE(game.dataFolder(), first);
    EXPECT_FALSE(game.store().hasKey("left"));
}

TEST(GameDriver, RestartKeepsTheClockGoing) {
    GameDriver game(countingOptions());
    game.advance(10);
    const int64_t before = engine::System::unixTime();
    game.restart();
    // A clock set back to its starting value would read 10 seconds less than before and fail. Time
    // that passes during the restart itself is allowed.
    EXPECT_GE(engine::System::unixTime(), before);
}

}  // namespace

namespace {

// A scene with one named button, built the way screens build theirs.
class ButtonApp final : public engine::Application {
public:
    static inline int presses = 0;
    bool launch() override {
        auto scene = engine::Scene::create();
        auto root = engine::LayoutLoader::loadString(
            R"({"kind": "Layout", "name": "root", "size": [640, 1136],
                "children": [{"kind": "Button", "name": "btnGo", "position": [320, 568], "size": [200, 80],
                              "children": [{"kind": "Text", "name": "lblGo", "text": "はじめる"}]}]})",
            "inline");
        auto* button = engine::findWidgetByName<engine::Button>(root.get(), "btnGo");
        button->addTouchEventListener([](engine::Widget*, engine::Widget::TouchEventType type) {
            // The listener is called for several phases of one touch. Counting ENDED alone makes a
            // complete tap exactly one press.
            if (type == engine::Widget::TouchEventType::ENDED) ++presses;
        });
        scene->addChild(root);
        engine::Director::getInstance()->runWithScene(scene);
        return true;
    }
    void enterBackground() override {}
    void enterForeground() override {}
};

TEST(GameDriver, TapsWidgetsByNameAndReadsTheirTexts) {
    ButtonApp::presses = 0;
    GameDriver::Options options;
    options.makeApplication = [] { return new ButtonApp(); };
    options.resetGameState = [] {};
    GameDriver game(options);
    // A path need not begin at the root of the layout: the button is reached through "root/btnGo",
    // its label through "btnGo/lblGo". A name that is not found gives false and leaves the test
    // running.
    EXPECT_TRUE(game.tap("root/btnGo"));
    EXPECT_EQ(ButtonApp::presses, 1);
    EXPECT_EQ(game.labelText("btnGo/lblGo"), "はじめる");
    EXPECT_FALSE(game.tap("root/btnMissing"));
    const auto shot = game.dataFolder() / "shot.png";
    EXPECT_TRUE(game.screenshot(shot.string()));
    EXPECT_TRUE(std::filesystem::exists(shot));
}

}  // namespace
