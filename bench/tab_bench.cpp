// Opening each of the four tabs as the player does: a tap on its tab-bar button, the new screen
// made and shown up to its first frame. A seasoned player, no raids, from the main screen (the
// main tab from the classes screen). Reported against one 60 Hz frame ("frame_pct").

#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>
#include <string>

#include "collection/ClassScene.h"
#include "collection/RecordScene.h"
#include "play/MainScene.h"
#include "shop/ShopScene.h"
#include "BenchGames.h"
#include "support/GameDriver.h"

namespace {

using testing_support::GameDriver;
using namespace bench_games;

constexpr double kFrameMs = 1000.0 / 60.0;

struct Tab {
    const char* button;
    bool (*runs)(const GameDriver&);
};

template <class Screen>
bool screenRuns(const GameDriver& game) {
    return game.runningScreenOf<Screen>() != nullptr;
}

const Tab kTabs[] = {
    {"layoutFooter/btnHome", &screenRuns<MainScene>},
    {"layoutFooter/btnChara", &screenRuns<ClassScene>},
    {"layoutFooter/btnShop", &screenRuns<ShopScene>},
    {"layoutFooter/btnRecord", &screenRuns<RecordScene>},
};

// Taps the button and runs frames until the screen runs; false when it does not come up.
bool openBy(GameDriver& game, const Tab& tab) {
    if (!game.tap(tab.button)) return false;
    for (int frame = 0; frame < 5; ++frame) {
        game.frames(1);
        if (tab.runs(game)) return true;
    }
    return false;
}

void BM_OpenTab(benchmark::State& state) {
    QuietLog quiet;
    auto game = std::make_unique<GameDriver>();
    prepareSeasonedPlayer(game->store());
    game->store().setBoolForKey("enemy_delete", true);
    game->store().flush();
    game->restart(true);
    for (int step = 0; step < 100 && game->runningScreenOf<MainScene>() == nullptr; ++step) game->advance(0.1);

    const Tab& tab = kTabs[state.range(0) - 1];
    // The screen the tap leaves: the main screen, or the classes screen for the main tab.
    const Tab& from = state.range(0) == 1 ? kTabs[1] : kTabs[0];
    double totalMs = 0;
    bool reached = openBy(*game, from);
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        reached = openBy(*game, tab) && reached;
        totalMs += std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
        state.PauseTiming();
        reached = openBy(*game, from) && reached;
        state.ResumeTiming();
    }
    const double meanMs = state.iterations() > 0 ? totalMs / static_cast<double>(state.iterations()) : 0.0;
    state.counters["frame_pct"] = meanMs / kFrameMs * 100.0;
    if (!reached) state.SkipWithError("the tab's screen did not come up");
    game.reset();
}
// 1 main, 2 classes, 3 shop, 4 records.
BENCHMARK(BM_OpenTab)->DenseRange(1, 4)->Unit(benchmark::kMillisecond);

}  // namespace
