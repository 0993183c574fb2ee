// Building the classes screen, as the class tab does: the scene replaced by a new classes screen
// up to its first frame, for a player who owns every class at mixed levels (so every row gets its
// icons and badges) and a door at level 2. Reported against one 60 Hz frame ("frame_pct"): a tab
// change that fits in a frame shows no stutter.

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <memory>
#include <string>

#include "collection/ClassScene.h"
#include "platform/director.h"
#include "platform/log.h"
#include "platform/store.h"
#include "services/GameConstants.h"
#include "services/GameManager.h"
#include "BenchGames.h"
#include "support/GameDriver.h"
#include "support/PlayerSetups.h"
#include "support/QuietApp.h"

namespace {

using testing_support::GameDriver;
using namespace bench_games;

constexpr double kFrameMs = 1000.0 / 60.0;

bool classesScreenRuns(const GameDriver& game) { return game.runningScreenOf<ClassScene>() != nullptr; }

std::unique_ptr<GameDriver> gameWithEveryClass() {
    GameDriver::Options options;
    options.makeApplication = [] { return new testing_support::QuietApp(); };
    auto game = std::make_unique<GameDriver>(options);
    auto& store = game->store();
    testing_support::pastTutorial(store, 3600);
    store.setBoolForKey("enemy_delete", true);
    for (int c = 1; c <= common::kClassCount; ++c) {
        char key[32];
        std::snprintf(key, sizeof key, "class%02d_count", c);
        store.setIntegerForKey(key, 20);
        std::snprintf(key, sizeof key, "class%02d_level", c);
        store.setIntegerForKey(key, 1 + c % 4);
    }
    store.setIntegerForKey("fecundity_level", 2);
    store.setStringForKey("tap_count", "600");
    store.flush();
    return game;
}


void BM_ClassesScreenToFirstFrame(benchmark::State& state) {
    QuietLog quiet;
    auto game = gameWithEveryClass();
    double totalMs = 0;
    bool reached = true;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        engine::Director::getInstance()->replaceScene(ClassScene::createScene(ScreenContext::forPage(2)));
        game->frames(1);
        totalMs += std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
        reached = reached && classesScreenRuns(*game);
    }
    const double meanMs = state.iterations() > 0 ? totalMs / static_cast<double>(state.iterations()) : 0.0;
    state.counters["frame_pct"] = meanMs / kFrameMs * 100.0;
    if (!reached) state.SkipWithError("the classes screen did not come up on its first frame");
    game.reset();
}
BENCHMARK(BM_ClassesScreenToFirstFrame)->Unit(benchmark::kMillisecond);

}  // namespace
