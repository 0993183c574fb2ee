// One frame of the main screen at its walker caps during a raid, drawn into a real window the way
// the desktop program draws it (SDL's accelerated renderer when there is one, else its software
// renderer over the window's surface) and presented, without waiting for the display's refresh.
// Needs a display: run under Xvfb (xvfb-run -s "-screen 0 1280x1400x24" ...), or with
// SDL_VIDEODRIVER=offscreen for SDL's display-less windows. The label names the renderer.

#include <SDL.h>
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <memory>
#include <string>

#include "platform/director.h"
#include "platform/log.h"
#include "platform/sdl_renderer.h"
#include "platform/store.h"
#include "platform/view.h"
#include "play/MainScene.h"
#include "BenchGames.h"
#include "BenchWindow.h"
#include "support/GameDriver.h"

namespace {

using testing_support::GameDriver;
using namespace bench_games;

constexpr double kFrameMs = 1000.0 / 60.0;
constexpr int kWidth = 640;
constexpr int kHeight = 1136;

MainScene* mainScreen(const GameDriver& game) { return game.runningScreenOf<MainScene>(); }

// As the raid benchmark sets it up, in a device window of the window's size.
std::unique_ptr<GameDriver> gameAtWalkerCapsInTheWindow() {
    GameDriver::Options options;
    options.frameSize = engine::Size(kWidth, kHeight);
    return gameAtWalkerCaps(options);
}


void BM_MainRaidFrameWindow(benchmark::State& state) {
    QuietLog quiet;
    const BenchWindow opened = openBenchWindow(state, "window bench", kWidth, kHeight, 0);
    if (opened.renderer == nullptr) return;
    SDL_Window* window = opened.window;
    SDL_Renderer* sdl = opened.renderer;
    SDL_RendererInfo info;
    SDL_GetRendererInfo(sdl, &info);
    {
        auto game = gameAtWalkerCapsInTheWindow();
        engine::SdlRenderer renderer(sdl, /*owned=*/true);
        if (mainScreen(*game) == nullptr) {
            state.SkipWithError("the main screen never came up");
        } else {
            renderer.renderFrame();  // textures uploaded once, as in a running game
            double totalMs = 0;
            for (auto _ : state) {
                game->frames(1);
                SDL_PumpEvents();
                const auto start = std::chrono::steady_clock::now();
                renderer.renderFrame();
                totalMs += std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
            }
            const double meanMs = state.iterations() > 0 ? totalMs / static_cast<double>(state.iterations()) : 0.0;
            state.counters["draw_ms"] = meanMs;
            state.counters["budget_pct"] = meanMs / kFrameMs * 100.0;
        }
        game.reset();
    }
    state.SetLabel(std::string(SDL_GetCurrentVideoDriver()) + ", " + info.name);
    SDL_DestroyWindow(window);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}
BENCHMARK(BM_MainRaidFrameWindow)->Unit(benchmark::kMillisecond);

}  // namespace
