// What a game left open costs: the window's presents a second with and without vsync (and the
// CPU the loop takes), the bytes an idle main screen writes in a minute of play, and the frame in
// which the main screen takes its screenshot.
//
// BM_PresentsPerSecond needs a display: run under Xvfb (xvfb-run -s "-screen 0 1280x1400x24" ...)
// or with SDL_VIDEODRIVER=dummy; SDL_RENDER_DRIVER=software forces SDL's software renderer. It
// runs the window's own pacing for three seconds of wall time; the label names the renderer and
// whether the display's vsync was granted.

#include <SDL.h>
#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <memory>
#include <string>
#include <thread>

#include "BenchGames.h"
#include "BenchWindow.h"
#include "platform/background_writes.h"
#include "platform/director.h"
#include "platform/frame_pacer.h"
#include "platform/render_texture.h"
#include "platform/sdl_renderer.h"
#include "platform/store.h"
#include "play/MainScene.h"
#include "support/GameDriver.h"

namespace {

using testing_support::GameDriver;
using namespace bench_games;
using Clock = std::chrono::steady_clock;

constexpr int kWidth = 640;
constexpr int kHeight = 1136;
constexpr double kFrameMs = 1000.0 / 60.0;

double seconds() { return std::chrono::duration<double>(Clock::now().time_since_epoch()).count(); }

double processCpuSeconds() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) + (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

// The bytes this process has caused to be written to disk (dirtied pages, whoever writes them back).
long long writtenBytes() {
    std::ifstream io("/proc/self/io");
    std::string name;
    long long value = 0;
    while (io >> name >> value) {
        if (name == "write_bytes:") return value;
    }
    return -1;
}

// A seasoned player on the main screen with income, no raids, nothing touched.
std::unique_ptr<GameDriver> idleMainScreen(GameDriver::Options options = {}) {
    auto game = std::make_unique<GameDriver>(options);
    prepareSeasonedPlayer(game->store());
    game->store().setBoolForKey("enemy_delete", true);
    game->store().flush();
    game->restart(true);
    for (int step = 0; step < 100 && game->runningScreenOf<MainScene>() == nullptr; ++step) game->advance(0.1);
    if (game->runningScreenOf<MainScene>() != nullptr) game->advance(2.0);
    return game;
}

void BM_PresentsPerSecond(benchmark::State& state) {
    QuietLog quiet;
    const bool vsync = state.range(0) != 0;
    SDL_SetHintWithPriority(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0", SDL_HINT_DEFAULT);
    const BenchWindow opened = openBenchWindow(state, "idle bench", kWidth, kHeight, vsync ? SDL_RENDERER_PRESENTVSYNC : 0);
    if (opened.renderer == nullptr) return;
    SDL_Window* window = opened.window;
    SDL_Renderer* sdl = opened.renderer;
    SDL_RendererInfo info;
    SDL_GetRendererInfo(sdl, &info);
    SDL_DisplayMode mode{};
    const int rate = SDL_GetCurrentDisplayMode(SDL_GetWindowDisplayIndex(window), &mode) == 0 ? mode.refresh_rate : 0;
    {
        GameDriver::Options options;
        options.frameSize = engine::Size(kWidth, kHeight);
        auto game = idleMainScreen(options);
        engine::SdlRenderer renderer(sdl, /*owned=*/true);
        if (game->runningScreenOf<MainScene>() == nullptr) {
            state.SkipWithError("the main screen never came up");
        } else {
            renderer.renderFrame();
            for (auto _ : state) {
                engine::FramePacer pacer(engine::Director::getInstance()->getAnimationInterval(),
                                         engine::FramePacer::refreshIntervalFor(rate));
                const double start = seconds();
                const double cpuStart = processCpuSeconds();
                int steps = 0;
                int presents = 0;
                while (seconds() - start < 3.0) {
                    SDL_PumpEvents();
                    for (int due = pacer.takeDueSteps(seconds()); due > 0; --due, ++steps) game->frames(1);
                    if (pacer.presentDue(seconds())) {
                        renderer.renderFrame();
                        pacer.presented(seconds());
                        ++presents;
                    }
                    const double wait = pacer.secondsUntilDue(seconds());
                    if (wait > 0) std::this_thread::sleep_for(std::chrono::duration<double>(wait));
                }
                const double wall = seconds() - start;
                state.counters["presents_per_s"] = presents / wall;
                state.counters["frames_per_s"] = steps / wall;
                state.counters["cpu_pct"] = (processCpuSeconds() - cpuStart) / wall * 100.0;
            }
        }
        game.reset();
    }
    state.SetLabel(std::string(SDL_GetCurrentVideoDriver()) + ", " + info.name +
                   ((info.flags & SDL_RENDERER_PRESENTVSYNC) != 0 ? ", vsync granted" : ", no vsync") +
                   ", display " + std::to_string(rate) + " Hz");
    SDL_DestroyWindow(window);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}
BENCHMARK(BM_PresentsPerSecond)->Arg(0)->Arg(1)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

// A minute of game time on the idle main screen, played as fast as it runs. /1 as the game runs;
// /0 with the store told of no frequent keys, every tick a transaction, as before.
void BM_IdleMinuteWrites(benchmark::State& state) {
    QuietLog quiet;
    auto game = idleMainScreen();
    if (game->runningScreenOf<MainScene>() == nullptr) {
        state.SkipWithError("the main screen never came up");
        return;
    }
    if (state.range(0) == 0) game->store().setFrequentKeys({});
    for (auto _ : state) {
        const long long before = writtenBytes();
        game->advance(60.0);
        state.counters["bytes_per_minute"] = double(writtenBytes() - before);
        state.counters["KiB_per_s"] = double(writtenBytes() - before) / 1024.0 / 60.0;
    }
}
BENCHMARK(BM_IdleMinuteWrites)->Arg(0)->Arg(1)->Iterations(3)->Unit(benchmark::kMillisecond);

// The frame in which the main screen takes its screenshot, and the frame after it. /0 draws and
// saves the picture on the engine thread, as before; /1 as the game does now, the encode and the
// write on a worker while the next frame runs.
void BM_ScreenshotFrame(benchmark::State& state) {
    QuietLog quiet;
    GameDriver::Options options;
    options.waitForBackgroundWrites = false;
    auto game = idleMainScreen(options);
    MainScene* screen = game->runningScreenOf<MainScene>();
    if (screen == nullptr) {
        state.SkipWithError("the main screen never came up");
        return;
    }
    engine::BackgroundWrites::finishAll();
    const std::string path = (game->dataFolder() / "screenshot.png").string();
    double shotMs = 0;
    double nextMs = 0;
    for (auto _ : state) {
        const auto start = Clock::now();
        if (state.range(0) == 0) {
            engine::RenderTexture::captureRunningScene(path);
        } else {
            screen->saveScreenShot(0.0f);
        }
        const auto shot = Clock::now();
        game->frames(1);
        const auto next = Clock::now();
        shotMs += std::chrono::duration<double, std::milli>(shot - start).count();
        nextMs += std::chrono::duration<double, std::milli>(next - shot).count();
        state.PauseTiming();
        engine::BackgroundWrites::finishAll();
        state.ResumeTiming();
    }
    const double n = state.iterations() > 0 ? double(state.iterations()) : 1.0;
    state.counters["shot_ms"] = shotMs / n;
    state.counters["next_frame_ms"] = nextMs / n;
    state.counters["budget_pct"] = (shotMs + nextMs) / n / (2 * kFrameMs) * 100.0;
}
BENCHMARK(BM_ScreenshotFrame)->Arg(0)->Arg(1)->Iterations(20)->Unit(benchmark::kMillisecond);

}  // namespace
