// The tab bar: its lift above the banner on each kind of device, the badges, and the tabs that
// replace the running screen by another page's.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "frame/ScreenMakers.h"
#include "platform/files.h"
#include "platform/sprite.h"
#include "platform/view.h"
#include "play/MainScene.h"
#include "support/GameHooks.h"
#include "support/ScreenSession.h"
#include "support/ShownPage.h"

namespace {

using testing_support::ScreenSession;
using testing_support::runningScreen;
using engine::CallJournal;

// The tests call this before show(), so the bar is laid out for that frame size. The design size
// stays 640 by 1136 in every case; only the frame and the fitting policy change.
void useDevice(float width, float height, engine::ResolutionPolicy policy) {
    auto* view = engine::Director::getInstance()->getOpenGLView();
    view->setFrameSize(engine::Size(width, height));
    view->setDesignResolutionSize(640, 1136, policy);
}

// A badge is a child of its button, so the number of children is the number of badges. A null tab
// counts as zero.
size_t badgesOn(const engine::Button* tab) { return tab != nullptr ? tab->getChildrenCount() : 0; }

class TabBar : public ScreenSession {};

TEST_F(TabBar, SitsAboveTheBannerByTheDevicesScale) {
    using engine::ResolutionPolicy;
    // `stored` is the lift cut to a whole number, not rounded. 100 / 1.125 is 88.89 and is stored
    // as 88. In the second row 1920 / 1.6875 is about 1137.8, so the lift is 99.84 and 99 is
    // stored. At 750 wide the scale is 1.171875, which gives 85.33 and 85.
    const struct { float width, height; ResolutionPolicy policy; float y; int stored; } cases[] = {
        {720, 1280, ResolutionPolicy::FixedWidth, 100.0f / 1.125f, 88},               // sY 1.125
        {1080, 1920, ResolutionPolicy::FixedWidth, 100.0f * (1136.0f / (1920.0f / 1.6875f)), 99},  // sY above 1.3
        {640, 1136, ResolutionPolicy::FixedWidth, 100.0f, 100},                        // sY 1.0
        {640, 960, ResolutionPolicy::FixedWidth, 100.0f, 100},
        {750, 1334, ResolutionPolicy::FixedWidth, 100.0f * (1.0f / (750.0f / 640.0f)), 85},
        {1536, 2048, ResolutionPolicy::ShowAll, 100.0f, 100},                          // the whole design height
    };
    for (const auto& c : cases) {
        useDevice(c.width, c.height, c.policy);
        BareScreen* screen = show(2);
        ASSERT_NE(screen, nullptr);
        ASSERT_NE(screen->tabBar().root(), nullptr);
        // The expected lift is worked out in float, so the comparison leaves room for rounding in
        // the last digits.
        EXPECT_NEAR(screen->tabBar().root()->getPositionY(), c.y, 1e-3) << c.width << "x" << c.height;
        EXPECT_EQ(store().getIntegerForKey("banner_height"), c.stored) << c.width << "x" << c.height;
        // The bar has to stay one step above the backing checked below (10 against 9), or the
        // backing could cover the tabs.
        EXPECT_EQ(screen->tabBar().root()->getLocalZOrder(), 10);
        engine::Node* backing = screen->getChildByTag(Common::kTagBannerBacking);
        ASSERT_NE(backing, nullptr);
        EXPECT_EQ(backing->getLocalZOrder(), 9);
        EXPECT_EQ(backing->getContentSize(), engine::Size(engine::Director::getInstance()->getWinSize().width, 150));
    }
}

TEST_F(TabBar, WithAdsRemovedItSitsOnTheBottomEdgeAndKeepsTheStoredHeight) {
    useDevice(720, 1280, engine::ResolutionPolicy::FixedWidth);
    store().setBoolForKey("ad_delete", true);
    // 77 is not a height that any device row above stores, so finding it afterwards shows that
    // building the bar wrote nothing here.
    store().setIntegerForKey("banner_height", 77);
    store().flush();
    BareScreen* screen = show(3);
    ASSERT_NE(screen, nullptr);
    EXPECT_EQ(screen->tabBar().root()->getPositionY(), 0.0f);
    EXPECT_EQ(store().getIntegerForKey("banner_height"), 77);
    EXPECT_EQ(screen->getChildByTag(Common::kTagBannerBacking), nullptr);
}

TEST_F(TabBar, TheCurrentTabIsDimmedAndItsBadgeCleared) {
    store().setBoolForKey("tab_batch_class", true);
    store().setBoolForKey("tab_batch_shop", true);
    store().flush();
    BareScreen* screen = show(2);
    ASSERT_NE(screen, nullptr);
    // Page 2 is the chara tab. The current tab is marked by losing its bright state, while the
    // other three stay bright and enabled.
    EXPECT_FALSE(screen->tabBar().btnChara()->isBright());
    for (engine::Button* other :
         {screen->tabBar().btnHome(), screen->tabBar().btnShop(), screen->tabBar().btnRecord()}) {
        EXPECT_TRUE(other->isBright());
        EXPECT_TRUE(other->isEnabled());
    }
    // The fallback is true, so a key that was merely missing would fail the check: opening the
    // page has to store false.
    EXPECT_FALSE(store().getBoolForKey("tab_batch_class", true));
    EXPECT_EQ(badgesOn(screen->tabBar().btnChara()), 0u);
    // The shop's flag was set as well, but only the page being shown loses its badge.
    EXPECT_EQ(badgesOn(screen->tabBar().btnShop()), 1u);
    EXPECT_EQ(badgesOn(screen->tabBar().btnHome()), 0u);
    // The badge is the button's first child and its position is relative to the button, so it
    // moves with the bar.
    auto* badge = dynamic_cast<engine::Sprite*>(screen->tabBar().btnShop()->getChildren().front().get());
    ASSERT_NE(badge, nullptr);
    EXPECT_EQ(badge->getPosition(), engine::Vec2(100, 80));
}

TEST_F(TabBar, ABadgeIsNeverStackedAndHidingClearsIt) {
    store().setBoolForKey("tab_batch_shop", true);
    store().flush();
    BareScreen* screen = show(1);
    ASSERT_NE(screen, nullptr);
    // The screen has already drawn the shop badge from the stored flag, so this call covers the
    // stored-then-added case. The two calls for tab 2 cover adding twice.
    screen->addBatch(3);
    screen->addBatch(2);
    screen->addBatch(2);
    EXPECT_EQ(badgesOn(screen->tabBar().btnShop()), 1u) << "stored and added again";
    EXPECT_EQ(badgesOn(screen->tabBar().btnChara()), 1u) << "added twice";
    EXPECT_TRUE(store().getBoolForKey("tab_batch_class"));
    // addBatch has to write its flag out itself; nothing may be left waiting for a later flush.
    EXPECT_EQ(store().pendingCount(), 0u);

    screen->hideBatch(2);
    EXPECT_EQ(badgesOn(screen->tabBar().btnChara()), 0u);
    EXPECT_FALSE(store().getBoolForKey("tab_batch_class", true));
    // Numbers 0, 5 and 9 match none of the pages 1 to 4, so these calls must neither crash nor put
    // a badge on the tabs at either end.
    screen->addBatch(0);
    screen->addBatch(5);
    screen->hideBatch(9);
    EXPECT_EQ(badgesOn(screen->tabBar().btnHome()) + badgesOn(screen->tabBar().btnRecord()), 0u);

    // A new screen for page 4 draws its badges from the store. The shop flag is still true because
    // only tab 2 was hidden, and opening page 4 clears no flag but its own.
    ASSERT_NE(show(4), nullptr);
    EXPECT_EQ(badgesOn(runningScreen<BareScreen>()->tabBar().btnShop()), 1u) << "the flag outlives the screen";
}

TEST_F(TabBar, BeforeTheTutorialEndsTheTabsAreDeadButTheAdWallWorks) {
    store().setBoolForKey("tutorial_end", false);
    store().flush();
    BareScreen* screen = show(1);
    ASSERT_NE(screen, nullptr);
    for (engine::Button* tab : {screen->tabBar().btnHome(), screen->tabBar().btnChara(), screen->tabBar().btnShop(),
                                screen->tabBar().btnRecord()}) {
        EXPECT_FALSE(tab->isEnabled());
    }
    // The press must have no effect even after a frame has run, which is when a replaced screen
    // would take over. Comparing pointers also catches a rebuilt screen for the same page.
    game->tap("layoutFooter/btnShop");
    game->frames(1);
    EXPECT_EQ(runningScreen<BareScreen>(), screen);
    ASSERT_TRUE(game->tap("layoutFooter/btnRecommend"));
    EXPECT_EQ(CallJournal::countOf("java", "showWall"), 1u);
}

TEST_F(TabBar, ATabBuildsItsPagesScreenWithoutATransition) {
    BareScreen* classes = show(2);
    ASSERT_NE(classes, nullptr);
    ASSERT_TRUE(game->tap("layoutFooter/btnShop"));
    // The page number changes during the tap, before any frame runs, because the new screen reads
    // it to decide which tab is its own.
    EXPECT_EQ(testing_support::shownPage(), 3) << "set before the screen is built";
    game->frames(1);
    // Looked up as Common rather than BareScreen, since a tab press builds whatever screen the
    // registered maker returns and not the bare one from show().
    Common* shop = runningScreen<Common>();
    ASSERT_NE(shop, nullptr);
    EXPECT_NE(shop, classes);
    EXPECT_FALSE(shop->tabBar().btnShop()->isBright());
    EXPECT_TRUE(shop->tabBar().btnChara()->isEnabled()) << "the new screen's tabs start alive";

    ASSERT_TRUE(game->tap("layoutFooter/btnHome"));
    game->frames(1);
    EXPECT_NE(runningScreen<MainScene>(), nullptr);
    EXPECT_EQ(testing_support::shownPage(), 1);
}

TEST_F(TabBar, TwoTabsPressedInOneFrameBuildOneScreen) {
    LogCapture log;
    ASSERT_NE(show(2), nullptr);
    // Each bar that is built logs this text once, so the count stands for the number of screens
    // built. It is read after show() so that the first bar is left out.
    const size_t barsBefore = log.countContaining("Android!!scale");
    // No frame runs between the three taps. The first one wins: the page stays 3, and the later
    // two must neither build a screen nor change the number.
    game->tap("layoutFooter/btnShop");
    game->tap("layoutFooter/btnRecord");
    game->tap("layoutFooter/btnHome");
    game->frames(1);
    EXPECT_EQ(log.countContaining("Android!!scale"), barsBefore + 1);
    EXPECT_EQ(testing_support::shownPage(), 3);
    ASSERT_NE(runningScreen<Common>(), nullptr);
    EXPECT_FALSE(runningScreen<Common>()->tabBar().btnShop()->isBright());
}

TEST_F(TabBar, TheCurrentTabAndAClassReleaseChangeNothing) {
    LogCapture log;
    BareScreen* main = show(1);
    ASSERT_NE(main, nullptr);
    const size_t barsBefore = log.countContaining("Android!!scale");
    // While releaseClass is not zero a tab press is ignored, so the shop tap does nothing. The
    // home tap is on the current page's own tab.
    main->releaseClass = 3;
    game->tap("layoutFooter/btnShop");
    game->tap("layoutFooter/btnHome");
    game->frames(1);
    EXPECT_EQ(runningScreen<BareScreen>(), main);
    EXPECT_EQ(log.countContaining("Android!!scale"), barsBefore);
    EXPECT_TRUE(main->tabBar().btnShop()->isEnabled()) << "an ignored press disables nothing";

    // Back at zero, the same screen takes presses again, so the block lasts no longer than the
    // value.
    main->releaseClass = 0;
    game->tap("layoutFooter/btnChara");
    game->frames(1);
    EXPECT_EQ(testing_support::shownPage(), 2);
}

TEST_F(TabBar, AScreenThatCannotBeMadeLeavesTheRunningOneAndItsTabs) {
    // A main-screen layout that does not parse makes the main screen's set-up fail.
    const auto broken = game->dataFolder() / "broken";
    std::filesystem::create_directories(broken);
    std::ofstream(broken / "Main.json") << "not a layout";
    auto folders = engine::FileUtils::getAssetSearchPaths();
    // The folder goes to the front of the search paths so that its Main.json is found before the
    // packaged one.
    folders.insert(folders.begin(), broken.string());
    engine::FileUtils::setAssetSearchPaths(folders);

    LogCapture log;
    BareScreen* classes = show(2);
    ASSERT_NE(classes, nullptr);
    // The tap itself succeeds because the button is live; the failure comes later, while the main
    // screen is being set up.
    ASSERT_TRUE(game->tap("layoutFooter/btnHome"));
    game->frames(1);
    EXPECT_EQ(runningScreen<BareScreen>(), classes);
    // The page number was moved to 1 by the press and has to be put back to 2, or it would no
    // longer match the screen still running.
    EXPECT_EQ(testing_support::shownPage(), 2);
    EXPECT_EQ(log.countContaining("could not be set up"), 1u);
    for (engine::Button* tab :
         {classes->tabBar().btnHome(), classes->tabBar().btnShop(), classes->tabBar().btnRecord()}) {
        EXPECT_TRUE(tab->isEnabled());
    }
    ASSERT_TRUE(game->tap("layoutFooter/btnRecord"));
    game->frames(1);
    EXPECT_EQ(testing_support::shownPage(), 4) << "the tabs work again";
}

TEST_F(TabBar, APageWithoutAScreenMakerKeepsTheRunningScreenAndSaysSoOnce) {
    // A null maker stands in for a page that has no screen. The log line below names the page by
    // its number, 3.
    ScreenMakers::add(ScreenId::Shop, nullptr);
    LogCapture log;
    BareScreen* classes = show(2);
    ASSERT_NE(classes, nullptr);
    ASSERT_TRUE(game->tap("layoutFooter/btnShop"));
    game->frames(1);
    EXPECT_EQ(runningScreen<BareScreen>(), classes);
    EXPECT_EQ(testing_support::shownPage(), 2);
    EXPECT_EQ(log.countContaining("no maker for screen 3"), 1u);
    // Registering the game's screens again puts the shop's maker back, so the second tap can show
    // that the failed press left the tabs usable.
    testing_support::registerGameScreens();
    ASSERT_TRUE(game->tap("layoutFooter/btnShop"));
    game->frames(1);
    EXPECT_EQ(testing_support::shownPage(), 3) << "the tabs work again";
}

// The real game, past its prologue and tutorial: from the main screen through every tab and back.
TEST(TabJourney, ThePlayerMovesBetweenAllFourPagesOfTheRealGame) {
    testing_support::GameDriver game;
    game.store().setBoolForKey("show_prologue", true);
    game.store().setBoolForKey("tutorial_end", true);
    game.store().flush();
    // The flags are stored first and the game restarted, so that it starts up as it would for a
    // returning player.
    game.restart();
    // Waits at most 720 frames and stops as soon as the main screen runs; the assertion after the
    // loop turns running out of frames into a failure.
    for (int i = 0; i < 12 * 60 && runningScreen<MainScene>() == nullptr; ++i) game.frames(1);
    ASSERT_NE(runningScreen<MainScene>(), nullptr);

    // The order matters: the game starts on page 1, so home comes last. Pressed first, it would be
    // the current tab and would change nothing.
    const struct { const char* tab; int page; } steps[] = {
        {"layoutFooter/btnChara", 2}, {"layoutFooter/btnShop", 3}, {"layoutFooter/btnRecord", 4},
        {"layoutFooter/btnHome", 1},
    };
    for (const auto& step : steps) {
        ASSERT_TRUE(game.tap(step.tab)) << step.tab;
        game.frames(1);
        EXPECT_EQ(testing_support::shownPage(), step.page);
        Common* screen = runningScreen<Common>();
        ASSERT_NE(screen, nullptr);
        EXPECT_NE(screen->findDescendantByName("layoutHeader"), nullptr) << "page " << step.page;
        EXPECT_NE(screen->findDescendantByName("layoutFooter"), nullptr) << "page " << step.page;
        game.advance(0.5);
    }
    EXPECT_NE(runningScreen<MainScene>(), nullptr);
}

}  // namespace
