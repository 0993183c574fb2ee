// A start of a fresh install, from the launch to the first frame of the main screen (the opening
// story already seen): the services, the launch, the splash's two seconds and the loading screen,
// all on the virtual clock, so only the work of the frames is measured, never a wait.
//
// - BM_BootToMainScreen/0 decodes the loading screen's sheets one after another on the engine
//   thread, /1 on worker threads while the loading animation plays. Time is the wall's; CPU is
//   the process's, every thread counted. Target: at most 200 ms of wall time.
// - BM_BootWorkersAgainstSequential boots both ways in turn in the same run and reports the
//   speed-up ("speedup"): it must be at least 2.

#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>
#include <string>

#include "platform/log.h"
#include "platform/runtime.h"
#include "platform/store.h"
#include "play/MainScene.h"
#include "BenchGames.h"
#include "support/GameDriver.h"

namespace {

using testing_support::GameDriver;
using namespace bench_games;

constexpr int kFrameLimit = 60 * 30;

bool mainScreenRuns(const GameDriver& game) { return game.runningScreenOf<MainScene>() != nullptr; }

// The install's only stored key: the opening story has been seen, so the loading screen goes to
// the main screen.
void markPrologueSeen(const GameDriver& game) {
    engine::KeyValueStore store(engine::Runtime::storePath(game.dataFolder().string()));
    store.setBoolForKey("show_prologue", true);
    store.flush();
}

std::unique_ptr<GameDriver> freshInstall(bool decodeOnWorkers) {
    GameDriver::Options options;
    options.bootNow = false;
    options.decodeOnWorkers = decodeOnWorkers;
    auto game = std::make_unique<GameDriver>(options);
    markPrologueSeen(*game);
    return game;
}

// Frames run until the main screen came up; 0 when it never did.
int bootToMainScreen(GameDriver& game) {
    game.boot();
    int frames = 1;
    while (!mainScreenRuns(game) && frames < kFrameLimit) {
        game.frames(1);
        ++frames;
    }
    return mainScreenRuns(game) ? frames : 0;
}


void BM_BootToMainScreen(benchmark::State& state) {
    QuietLog quiet;
    const bool onWorkers = state.range(0) != 0;
    int frames = 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto game = freshInstall(onWorkers);
        state.ResumeTiming();

        frames = bootToMainScreen(*game);

        state.PauseTiming();
        game.reset();
        state.ResumeTiming();
        if (frames == 0) break;
    }
    if (frames == 0) state.SkipWithError("the main screen never came up");
    state.counters["frames"] = frames;
    state.SetLabel(onWorkers ? "sheets decoded on workers" : "sheets decoded one after another");
}

void BM_BootWorkersAgainstSequential(benchmark::State& state) {
    QuietLog quiet;
    double sequentialMs = 0;
    double workersMs = 0;
    bool reached = true;
    for (auto _ : state) {
        for (const bool onWorkers : {false, true}) {
            auto game = freshInstall(onWorkers);
            const auto start = std::chrono::steady_clock::now();
            reached = bootToMainScreen(*game) != 0 && reached;
            const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
            (onWorkers ? workersMs : sequentialMs) += ms;
        }
    }
    const double runs = static_cast<double>(state.iterations());
    state.counters["sequential_ms"] = sequentialMs / runs;
    state.counters["workers_ms"] = workersMs / runs;
    state.counters["speedup"] = workersMs > 0 ? sequentialMs / workersMs : 0;
    if (!reached) {
        state.SkipWithError("the main screen never came up");
    } else if (sequentialMs < 2 * workersMs) {
        state.SkipWithError("decoding on workers boots less than twice as fast");
    }
}

}  // namespace

BENCHMARK(BM_BootToMainScreen)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime()->MeasureProcessCPUTime();
BENCHMARK(BM_BootWorkersAgainstSequential)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);
