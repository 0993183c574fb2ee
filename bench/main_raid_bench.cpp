// The main screen at its walker caps during a raid: every class owned with more units than a row
// shows, so each row walks its cap and the square holds its cap, and an enemy walks and attacks.
//
// - One frame of update: the actions of every walker and the enemy, the depth tick and the income
//   tick, measured as a frame on which both ticks fall (they run every 0.1 s and 0.05 s). It must
//   stay under 1% of a 60 Hz frame: 0.167 ms ("frame_pct").
// - The depth tick alone, on a fresh screen and after 1000 door taps whose surplus walkers have
//   left: the tick walks the walkers shown, so its cost does not grow with the taps.
// - One frame drawn by the software renderer, against the 16.7 ms of a 60 Hz frame ("budget_pct").

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <memory>
#include <string>

#include "platform/director.h"
#include "platform/log.h"
#include "platform/render_texture.h"
#include "platform/store.h"
#include "play/MainScene.h"
#include "BenchGames.h"
#include "support/GameDriver.h"

namespace {

using testing_support::GameDriver;
using namespace bench_games;

constexpr double kFrameMs = 1000.0 / 60.0;
constexpr double kUpdateBudgetMs = kFrameMs / 100.0;

MainScene* mainScreen(const GameDriver& game) { return game.runningScreenOf<MainScene>(); }


void BM_MainRaidFrameUpdate(benchmark::State& state) {
    QuietLog quiet;
    auto game = gameAtWalkerCaps();
    MainScene* screen = mainScreen(*game);
    if (screen == nullptr) {
        state.SkipWithError("the main screen never came up");
        return;
    }
    double totalMs = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        game->frames(1);
        screen->updateZorder(0.1f);
        screen->updateNaviBarLabel(0.05f);
        totalMs += std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    }
    const double meanMs = state.iterations() > 0 ? totalMs / static_cast<double>(state.iterations()) : 0.0;
    state.counters["frame_pct"] = meanMs / kFrameMs * 100.0;
    state.counters["enemies"] = static_cast<double>(game->findAllByTag(MainScene::kTagEnemy).size());
    size_t walkers = 0;
    for (const auto& child : screen->imgSquare->getChildren()) {
        const int tag = child->getTag();
        walkers += tag > MainScene::kTagWalkerBase && tag < MainScene::kTagEnemy ? 1 : 0;
    }
    state.counters["square_walkers"] = static_cast<double>(walkers);
    state.counters["raiding"] = game->store().getBoolForKey("raid_now") ? 1 : 0;
    if (meanMs >= kUpdateBudgetMs) state.SkipWithError("a frame's update takes 1% of a frame or more");
    game.reset();
}
BENCHMARK(BM_MainRaidFrameUpdate)->Unit(benchmark::kMicrosecond);

// Arg: door taps made before, their surplus walkers given the time to leave.
void BM_DepthTick(benchmark::State& state) {
    QuietLog quiet;
    auto game = gameAtWalkerCaps();
    MainScene* screen = mainScreen(*game);
    if (screen == nullptr) {
        state.SkipWithError("the main screen never came up");
        return;
    }
    for (int64_t tap = 0; tap < state.range(0); ++tap) screen->addSquareAnimation();
    if (state.range(0) > 0) game->advance(40.0);
    for (auto _ : state) screen->updateZorder(0.1f);
    state.SetLabel(std::to_string(state.range(0)) + " taps before");
    game.reset();
}
BENCHMARK(BM_DepthTick)->Arg(0)->Arg(1000)->Unit(benchmark::kMicrosecond);

void BM_MainRaidFrameSoftware(benchmark::State& state) {
    QuietLog quiet;
    auto game = gameAtWalkerCaps();
    if (mainScreen(*game) == nullptr) {
        state.SkipWithError("the main screen never came up");
        return;
    }
    auto target = engine::RenderTexture::create(640, 1136);
    target->renderRunningScene();  // textures uploaded once, as in a running game
    double totalMs = 0;
    for (auto _ : state) {
        game->frames(1);
        const auto start = std::chrono::steady_clock::now();
        target->renderRunningScene();
        benchmark::DoNotOptimize(target->getPixel(320, 568));
        totalMs += std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    }
    const double meanMs = state.iterations() > 0 ? totalMs / static_cast<double>(state.iterations()) : 0.0;
    state.counters["draw_ms"] = meanMs;
    state.counters["budget_pct"] = meanMs / kFrameMs * 100.0;
    target.reset();
    game.reset();
}
BENCHMARK(BM_MainRaidFrameSoftware)->Unit(benchmark::kMillisecond);

}  // namespace
