// One income tick on the main screen of a game in play: the rate read, the counts written, both
// header labels rewritten and the store flushed. The tick runs twenty times a second on every
// screen with a header, so it must stay under 1% of a 60 Hz frame: 0.167 ms.
// The counter "frame_pct" gives the mean tick as a share of that frame.

#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>
#include <string>

#include "platform/log.h"
#include "platform/store.h"
#include "play/MainScene.h"
#include "support/GameDriver.h"

namespace {

using testing_support::GameDriver;

constexpr double kFrameMs = 1000.0 / 60.0;
constexpr double kBudgetMs = kFrameMs / 100.0;

MainScene* mainScreen(const GameDriver& game) { return game.runningScreenOf<MainScene>(); }

// A game past its tutorial with a few classes and a growing count, on its main screen.
std::unique_ptr<GameDriver> gameInPlay() {
    auto game = std::make_unique<GameDriver>();
    auto& store = game->store();
    store.setBoolForKey("show_prologue", true);
    store.setBoolForKey("tutorial_end", true);
    store.setIntegerForKey("class01_count", 12);
    store.setIntegerForKey("class02_count", 3);
    store.setStringForKey("fecundity", "1234.500000");
    store.setStringForKey("current_count", "98765432.100000");
    store.setStringForKey("total_count", "123456789.000000");
    store.flush();
    game->restart(true);
    for (int step = 0; step < 100 && mainScreen(*game) == nullptr; ++step) game->advance(0.1);
    return game;
}

void BM_IncomeTickOnMainScreen(benchmark::State& state) {
    // Lines are still formatted, as on the phone, but not written out.
    engine::Log::setSink([](engine::LogLevel, const std::string&) {});
    auto game = gameInPlay();
    MainScene* screen = mainScreen(*game);
    if (screen == nullptr) {
        engine::Log::setSink({});
        state.SkipWithError("the main screen never came up");
        return;
    }
    double totalMs = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        screen->updateNaviBarLabel(0.05f);
        totalMs += std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    }
    const double meanMs = state.iterations() > 0 ? totalMs / static_cast<double>(state.iterations()) : 0.0;
    state.counters["frame_pct"] = meanMs / kFrameMs * 100.0;
    state.counters["budget_pct"] = kBudgetMs / kFrameMs * 100.0;
    if (meanMs >= kBudgetMs) state.SkipWithError("an income tick takes 1% of a frame or more");
    game.reset();
    engine::Log::setSink({});
}

}  // namespace

BENCHMARK(BM_IncomeTickOnMainScreen)->Unit(benchmark::kMicrosecond);
