// The first two screens of every start, through the real game: the splash picture for two
// seconds, the loading animation, the sheets it loads, and the one move on to the prologue or to
// the main screen.

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "frame/LoadingScene.h"
#include "frame/SplashScene.h"
#include "platform/armature.h"
#include "platform/audio.h"
#include "platform/call_journal.h"
#include "platform/director.h"
#include "platform/sprite.h"
#include "platform/sprite_frame.h"
#include "platform/store.h"
#include "platform/texture.h"
#include "play/MainScene.h"
#include "play/Prologue.h"
#include "services/GameManager.h"
#include "support/GameDriver.h"
#include "support/ShownPage.h"

namespace {

using engine::CallJournal;
using testing_support::GameDriver;

// The screen of type T in the running scene, if that is what runs.
template <class T>
T* runningScreen(const GameDriver& game) {
    engine::Scene* scene = game.runningScene();
    if (scene == nullptr) return nullptr;
    for (const auto& child : scene->getChildren()) {
        if (auto* screen = dynamic_cast<T*>(child.get())) return screen;
    }
    return nullptr;
}

uint64_t frameCount() { return engine::Director::getInstance()->getTotalFrames(); }

// Runs frames until the screen of type T runs; false after `seconds` without it.
template <class T>
bool advanceUntil(GameDriver& game, double seconds) {
    const int limit = static_cast<int>(seconds * 60);
    for (int i = 0; i < limit && runningScreen<T>(game) == nullptr; ++i) game.frames(1);
    return runningScreen<T>(game) != nullptr;
}

// Music plays asked for in the frames from `first` up to, not including, `end`.
std::vector<std::string> musicPlaysIn(uint64_t first, uint64_t end = UINT64_MAX) {
    std::vector<std::string> plays;
    for (const auto& entry : engine::AudioEngine::journal()) {
        if (entry.kind == engine::AudioEvent::MusicPlay && entry.frame >= first && entry.frame < end) {
            plays.push_back(entry.path);
        }
    }
    return plays;
}

bool endsWith(const std::string& text, const std::string& tail) {
    return text.size() >= tail.size() && text.compare(text.size() - tail.size(), tail.size(), tail) == 0;
}

engine::Armature* loadingArmature(LoadingScene* loading) {
    for (const auto& child : loading->getChildren()) {
        if (auto* armature = dynamic_cast<engine::Armature*>(child.get())) return armature;
    }
    return nullptr;
}

// A driver whose store says the opening story has been seen (and, when told, the whole tutorial),
// restarted so the launch reads it.
void markPrologueSeen(GameDriver& game, bool adsRemoved = false, bool tutorialEnded = false) {
    game.store().setBoolForKey("show_prologue", true);
    game.store().setBoolForKey("ad_delete", adsRemoved);
    game.store().setBoolForKey("tutorial_end", tutorialEnded);
    game.store().flush();
    game.restart();
}

TEST(Startup, TheSplashShowsItsPictureForTwoSecondsThenTheLoadingScreenRuns) {
    GameDriver game;
    auto* splash = runningScreen<SplashScene>(game);
    ASSERT_NE(splash, nullptr);
    auto* picture = dynamic_cast<engine::Sprite*>(splash->getChildren().empty() ? nullptr
                                                                                 : splash->getChildren().front().get());
    ASSERT_NE(picture, nullptr);
    EXPECT_EQ(picture->getAnchorPoint(), engine::Vec2(0.0f, 1.0f));
    EXPECT_EQ(picture->getPosition(), engine::Vec2(0.0f, engine::Director::getInstance()->getWinSize().height));

    // The splash came up at the end of frame 1; 2.0 s are 120 frames more.
    while (frameCount() < 120) {
        game.frames(1);
        ASSERT_NE(runningScreen<SplashScene>(game), nullptr) << "frame " << frameCount();
    }
    game.frames(1);
    EXPECT_EQ(runningScreen<SplashScene>(game), nullptr);
    EXPECT_NE(runningScreen<LoadingScene>(game), nullptr) << "frame " << frameCount();
    EXPECT_EQ(testing_support::shownPage(), 0);
}

TEST(Startup, TheLoadingScreenPlaysItsAnimationAndMovesOnAtItsSecondEvent) {
    GameDriver game;
    EXPECT_TRUE(game.store().getBoolForKey("did_finish_launching"));
    ASSERT_TRUE(advanceUntil<LoadingScene>(game, 3));
    EXPECT_FALSE(game.store().getBoolForKey("did_finish_launching", true)) << "the loading screen clears it";

    auto* loading = runningScreen<LoadingScene>(game);
    // Kept alive past its replacement, so it can still be asked what it saw.
    const engine::NodePtr keepLoading = loading->getSharedPtr();
    auto* armature = loadingArmature(loading);
    ASSERT_NE(armature, nullptr);
    EXPECT_EQ(armature->getArmatureName(), "VelkorinaLoading");
    EXPECT_EQ(armature->getAnchorPoint(), engine::Vec2(0.5f, 1.0f));
    EXPECT_EQ(armature->getPosition(), engine::Vec2(320.0f, engine::Director::getInstance()->getWinSize().height));
    EXPECT_TRUE(armature->getAnimation()->isPlaying());
    EXPECT_EQ(armature->getAnimation()->getCurrentMovementID(), armature->getArmatureData().movements.at(0).name);

    auto* frames = engine::SpriteFrameCache::getInstance();
    EXPECT_TRUE(frames->isSpriteFramesWithFileLoaded(LoadingScene::kSheet));
    for (const char* sheet : LoadingScene::kGameSheets) {
        if (frames->isSpriteFramesWithFileLoaded(sheet)) ADD_FAILURE() << sheet << " loaded before its time";
    }

    // Until it moves on it stays, having seen at most the movement's start.
    while (loading->nextScene() == nullptr && runningScreen<LoadingScene>(game) == loading) {
        EXPECT_LE(loading->movementEventCount(), 1);
        game.frames(1);
        ASSERT_LT(frameCount(), 1200u) << "the loading screen never moved on";
    }
    EXPECT_EQ(loading->movementEventCount(), 2);
    EXPECT_FALSE(armature->getAnimation()->isPlaying());
    for (const char* sheet : LoadingScene::kGameSheets) {
        EXPECT_TRUE(frames->isSpriteFramesWithFileLoaded(sheet)) << sheet;
    }
}

TEST(Startup, BeforeThePrologueWasSeenTheLoadingScreenMovesToThePrologueWithoutMusicOfItsOwn) {
    GameDriver game;
    ASSERT_TRUE(advanceUntil<LoadingScene>(game, 3));
    const uint64_t loadingShown = frameCount();
    ASSERT_TRUE(advanceUntil<Prologue>(game, 10));
    EXPECT_EQ(testing_support::shownPage(), 5);
    // The only music after the loading screen is the prologue's own, music 3.
    const auto plays = musicPlaysIn(loadingShown);
    ASSERT_EQ(plays.size(), 1u) << ::testing::PrintToString(plays);
    EXPECT_TRUE(endsWith(plays.front(), "bgm03.wav")) << plays.front();
    EXPECT_EQ(CallJournal::countOf("java", "loadBannerAd"), 1u);
}

TEST(Startup, AfterThePrologueWasSeenTheLoadingScreenMovesToTheMainScreenWithMusicOne) {
    GameDriver game;
    markPrologueSeen(game, /*adsRemoved=*/false, /*tutorialEnded=*/true);
    ASSERT_TRUE(advanceUntil<LoadingScene>(game, 3));
    const uint64_t loadingShown = frameCount();
    EXPECT_EQ(game.store().getIntegerForKey("play_bgm_id"), 1) << "the splash already started the music";
    ASSERT_TRUE(advanceUntil<MainScene>(game, 10));
    EXPECT_EQ(testing_support::shownPage(), 1);
    // The main screen's base leaves music 1 alone; the loading screen starts it afresh.
    const auto plays = musicPlaysIn(loadingShown);
    ASSERT_EQ(plays.size(), 1u) << ::testing::PrintToString(plays);
    EXPECT_TRUE(endsWith(plays.front(), "bgm01.wav")) << plays.front();
    EXPECT_TRUE(endsWith(engine::AudioEngine::currentBackgroundMusic(), "bgm01.wav"));
    EXPECT_EQ(game.store().getIntegerForKey("play_bgm_id"), 1);
    EXPECT_EQ(CallJournal::countOf("java", "loadBannerAd"), 1u);
}

TEST(Startup, DuringTheTutorialTheLoadersMusicComesBeforeTheOpeningStorysOwn) {
    GameDriver game;
    markPrologueSeen(game);
    ASSERT_TRUE(advanceUntil<LoadingScene>(game, 3));
    const uint64_t loadingShown = frameCount();
    ASSERT_TRUE(advanceUntil<MainScene>(game, 10));
    const auto plays = musicPlaysIn(loadingShown);
    ASSERT_FALSE(plays.empty());
    EXPECT_TRUE(endsWith(plays.front(), "bgm01.wav")) << ::testing::PrintToString(plays);
}

TEST(Startup, TheLoadingScreenMovesOnExactlyOnceHoweverManyEventsCome) {
    GameDriver game;
    markPrologueSeen(game);
    ASSERT_TRUE(advanceUntil<LoadingScene>(game, 3));
    auto* loading = runningScreen<LoadingScene>(game);
    const uint64_t loadingShown = frameCount();
    // A looping animation reporting again and again within one frame.
    for (int i = 0; i < 12; ++i) {
        loading->onLoadingAnimationEvent(nullptr, engine::MovementEventType::LOOP_COMPLETE, "loading");
    }
    const engine::ScenePtr first = loading->nextScene();
    ASSERT_NE(first, nullptr);
    for (int i = 0; i < 5; ++i) {
        loading->onLoadingAnimationEvent(nullptr, engine::MovementEventType::LOOP_COMPLETE, "loading");
    }
    EXPECT_EQ(loading->nextScene(), first);
    EXPECT_EQ(engine::Director::getInstance()->getNextScene(), first.get());
    EXPECT_EQ(CallJournal::countOf("java", "loadBannerAd"), 1u);
    EXPECT_EQ(musicPlaysIn(loadingShown).size(), 1u);

    game.frames(1);
    EXPECT_EQ(game.runningScene(), first.get());
    EXPECT_NE(runningScreen<MainScene>(game), nullptr);
    game.advance(5);
    EXPECT_EQ(game.runningScene(), first.get());
    EXPECT_EQ(CallJournal::countOf("java", "loadBannerAd"), 1u);
    EXPECT_EQ(testing_support::shownPage(), 1);
}

TEST(Startup, WithAdsRemovedNoBannerIsLoaded) {
    GameDriver game;
    markPrologueSeen(game, /*adsRemoved=*/true);
    ASSERT_TRUE(advanceUntil<MainScene>(game, 10));
    game.advance(1);
    EXPECT_EQ(CallJournal::countOf("java", "loadBannerAd"), 0u);
}

// The sheets and the font decode on worker threads while the animation plays, and the screen
// moves on at the same frame, with the same sheets, as when they decode one after another.
TEST(Startup, TheSheetsDecodedOnWorkersAreTakenWhenTheLoadingScreenMovesOnAtTheSameFrame) {
    struct Seen {
        uint64_t loadingShown = 0;
        size_t decodingWhileShown = 0;
        uint64_t mainShown = 0;
        size_t framesOfSheets = 0;
    };
    auto play = [](bool onWorkers) {
        GameDriver::Options options;
        options.decodeOnWorkers = onWorkers;
        GameDriver game(options);
        markPrologueSeen(game, false, true);
        Seen seen;
        EXPECT_TRUE(advanceUntil<LoadingScene>(game, 3));
        seen.loadingShown = frameCount();
        seen.decodingWhileShown = engine::TextureCache::getInstance()->getDecodingCount();
        for (const char* sheet : LoadingScene::kGameSheets) {
            EXPECT_FALSE(engine::SpriteFrameCache::getInstance()->isSpriteFramesWithFileLoaded(sheet)) << sheet;
        }
        EXPECT_TRUE(advanceUntil<MainScene>(game, 10));
        seen.mainShown = frameCount();
        EXPECT_EQ(engine::TextureCache::getInstance()->getDecodingCount(), 0u) << "every decode was taken";
        for (const char* sheet : LoadingScene::kGameSheets) {
            seen.framesOfSheets += engine::SpriteFrameCache::getInstance()->isSpriteFramesWithFileLoaded(sheet) ? 1 : 0;
        }
        return seen;
    };
    const Seen workers = play(true);
    const Seen sequential = play(false);
    EXPECT_EQ(workers.decodingWhileShown, std::size(LoadingScene::kGameSheets) + 1) << "the sheets and the font page";
    EXPECT_EQ(sequential.decodingWhileShown, 0u);
    EXPECT_EQ(workers.loadingShown, sequential.loadingShown);
    EXPECT_EQ(workers.mainShown, sequential.mainShown);
    EXPECT_EQ(workers.framesOfSheets, std::size(LoadingScene::kGameSheets));
    EXPECT_EQ(sequential.framesOfSheets, std::size(LoadingScene::kGameSheets));
}

}  // namespace
