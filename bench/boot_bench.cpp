// A start of a fresh install, from the launch to the first frame of the main screen (the opening
// story already seen): the services, the launch, the splash's two seconds and the loading screen,
// all on the virtual clock, so only the work of the frames is measured, never a wait.
// Target: at most 200 ms of CPU.

#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "platform/log.h"
#include "platform/runtime.h"
#include "platform/store.h"
#include "play/MainScene.h"
#include "support/GameDriver.h"

namespace {

using testing_support::GameDriver;

bool mainScreenRuns(const GameDriver& game) {
    engine::Scene* scene = game.runningScene();
    if (scene == nullptr) return false;
    for (const auto& child : scene->getChildren()) {
        if (dynamic_cast<MainScene*>(child.get()) != nullptr) return true;
    }
    return false;
}

// The install's only stored key: the opening story has been seen, so the loading screen goes to
// the main screen.
void markPrologueSeen(const GameDriver& game) {
    engine::KeyValueStore store(engine::Runtime::storePath(game.dataFolder().string()));
    store.setBoolForKey("show_prologue", true);
    store.flush();
}

void BM_BootToMainScreen(benchmark::State& state) {
    // Lines are still formatted, as on the phone, but not written out.
    engine::Log::setSink([](engine::LogLevel, const std::string&) {});
    constexpr int kFrameLimit = 60 * 30;
    int frames = 0;
    bool reached = true;
    for (auto _ : state) {
        state.PauseTiming();
        GameDriver::Options options;
        options.bootNow = false;
        auto game = std::make_unique<GameDriver>(options);
        markPrologueSeen(*game);
        state.ResumeTiming();

        game->boot();
        frames = 1;
        while (!mainScreenRuns(*game) && frames < kFrameLimit) {
            game->frames(1);
            ++frames;
        }

        state.PauseTiming();
        reached = reached && mainScreenRuns(*game);
        game.reset();
        state.ResumeTiming();
    }
    engine::Log::setSink({});
    if (!reached) state.SkipWithError("the main screen never came up");
    state.counters["frames"] = frames;
}

}  // namespace

BENCHMARK(BM_BootToMainScreen)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime();
