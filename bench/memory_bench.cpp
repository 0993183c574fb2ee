// Resident memory over seven game days of a headless run (no drawing, as the desktop program runs
// with --headless): a game past its tutorial with every class owned above its row's cap, raids
// falling due on their own and the door tapped every half minute, so walkers come and go all the
// time. Resident memory is read at the first frame of the main screen and at the end of every
// game day; at no reading may it be more than 10 % above the first ("growth_pct", "peak_pct").
// Not a timed figure: the run takes minutes of wall time.

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <string>

#include "platform/log.h"
#include "platform/store.h"
#include "play/MainScene.h"
#include "BenchGames.h"
#include "support/GameDriver.h"

namespace {

using testing_support::GameDriver;
using namespace bench_games;

constexpr double kDaySeconds = 24 * 3600;
constexpr double kTapEverySeconds = 30;
constexpr double kMostGrowth = 0.10;

double residentMegabytes() {
    long pages = 0;
    long resident = 0;
    if (FILE* statm = std::fopen("/proc/self/statm", "r")) {
        if (std::fscanf(statm, "%ld %ld", &pages, &resident) != 2) resident = 0;
        std::fclose(statm);
    }
    return static_cast<double>(resident) * static_cast<double>(sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0);
}

bool mainScreenRuns(const GameDriver& game) { return game.runningScreenOf<MainScene>() != nullptr; }


void BM_SevenGameDaysResidentMemory(benchmark::State& state) {
    QuietLog quiet;
    const int days = static_cast<int>(state.range(0));
    double first = 0, last = 0, peak = 0;
    bool reached = true;
    for (auto _ : state) {
        auto game = seasonedGame();
        for (int frame = 0; frame < 60 * 30 && !mainScreenRuns(*game); ++frame) game->frames(1);
        reached = mainScreenRuns(*game);
        if (!reached) break;
        first = peak = residentMegabytes();
        for (int day = 1; day <= days; ++day) {
            for (double t = 0; t < kDaySeconds; t += kTapEverySeconds) {
                game->tap("imgSquare/btnDoor");
                game->advance(kTapEverySeconds);
            }
            last = residentMegabytes();
            peak = std::max(peak, last);
            std::fprintf(stderr, "day %d: %.1f MB resident (%.1f at the first main-screen frame)\n", day, last, first);
        }
        reached = mainScreenRuns(*game);
        game.reset();
    }
    state.counters["first_mb"] = first;
    state.counters["end_mb"] = last;
    state.counters["peak_mb"] = peak;
    state.counters["growth_pct"] = first > 0 ? (last - first) / first * 100.0 : 0;
    state.counters["peak_pct"] = first > 0 ? (peak - first) / first * 100.0 : 0;
    if (!reached) {
        state.SkipWithError("the main screen was not running");
    } else if (peak > first * (1 + kMostGrowth)) {
        state.SkipWithError("resident memory grew by more than 10 %");
    }
}

}  // namespace

BENCHMARK(BM_SevenGameDaysResidentMemory)->Arg(7)->Iterations(1)->Unit(benchmark::kSecond);
