#pragma once
// A real window and its SDL renderer for the benchmarks that draw as the desktop program does.

#include <SDL.h>
#include <benchmark/benchmark.h>

#include <string>

namespace bench_games {

struct BenchWindow {
    SDL_Window* window = nullptr;
    SDL_Renderer* renderer = nullptr;
};

// SDL's accelerated renderer when there is one, else its software renderer over the window's
// surface, both asked for `flags` too. Without a display or a renderer the benchmark is skipped
// and the renderer is null, nothing left open.
inline BenchWindow openBenchWindow(benchmark::State& state, const char* title, int width, int height, Uint32 flags) {
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        state.SkipWithError(("no display: " + std::string(SDL_GetError())).c_str());
        return {};
    }
    BenchWindow opened;
    opened.window = SDL_CreateWindow(title, SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED, width, height, 0);
    if (opened.window != nullptr) opened.renderer = SDL_CreateRenderer(opened.window, -1, SDL_RENDERER_ACCELERATED | flags);
    if (opened.window != nullptr && opened.renderer == nullptr) {
        opened.renderer = SDL_CreateRenderer(opened.window, -1, SDL_RENDERER_SOFTWARE | flags);
    }
    if (opened.renderer == nullptr) {
        state.SkipWithError(("no window renderer: " + std::string(SDL_GetError())).c_str());
        if (opened.window != nullptr) SDL_DestroyWindow(opened.window);
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        return {};
    }
    return opened;
}

}  // namespace bench_games
