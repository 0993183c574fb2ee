// Settling an absence of a whole day with as many offline raids as the settings may ask for, each
// of them run through (the longest path: five attacks' loss and three records a raid), then one
// flush. It runs on the engine thread at a return, so it must stay far under one 60 Hz frame: the
// target is a quarter of it (4.17 ms) at the extreme, where raids come every 180 s all day long.
// "frame_pct" gives the mean as a share of a frame.
//
// BM_ReturnAfterADay is the application's whole return (the settings read from their files, the
// notifications cancelled, the settling); it is reported, not held to the target: most of it is
// reading the settings table, which every screen does when it is built.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <string>

#include "frame/GameApp.h"
#include "platform/files.h"
#include "platform/log.h"
#include "platform/store.h"
#include "platform/system.h"
#include "services/AbsenceSettlement.h"
#include "services/SettingsTable.h"
#include "services/StoreKeys.h"
#include "support/GameDriver.h"

namespace {

using common::AbsenceSettlement;
using testing_support::GameDriver;

constexpr double kFrameMs = 1000.0 / 60.0;
constexpr double kBudgetMs = kFrameMs / 4.0;
constexpr int kDay = 86400;

// The packaged settings with `raids` offline raids, 180 s apart from the start of the absence.
engine::ValueMap withRaids(int raids) {
    engine::ValueMap settings = common::SettingsTable::loadPackaged();
    engine::ValueMap notice = settings["notice"].asValueMap();
    notice["background-raid_count"] = engine::Value(raids);
    notice["notice_time"] = engine::Value(1);
    notice["notice_time_sum"] = engine::Value(0);
    settings["notice"] = engine::Value(notice);
    return settings;
}

// A player a day after going away, the absence not yet settled and no raid recorded.
void awayForADay(engine::KeyValueStore& store) {
    store.setInteger64ForKey("background_time", engine::System::unixTime() - kDay);
    store.setBoolForKey("background_settled", false);
    store.setStringForKey("current_count", "123456789");
    store.setStringForKey("total_count", "987654321");
    store.setStringForKey("fecundity", "4321.500000");
    store.setIntegerForKey("defense_count", 0);
    store.setIntegerForKey("raid_count", 0);
    store.setStringForKey("raid_lost_total_count", "0");
    store.setBoolForKey("raid_now", false);
    for (int i = 1; i <= AbsenceSettlement::kMostRaids; ++i) {
        store.setIntegerForKey(common::StoreKeys::indexed("raid_notice_time_%02d", i), (i - 1) * 180);
    }
    store.flush();
}

std::unique_ptr<GameDriver> quietGame() {
    engine::Log::setSink([](engine::LogLevel, const std::string&) {});
    auto game = std::make_unique<GameDriver>();
    game->store().setBoolForKey("tutorial_end", true);
    game->store().flush();
    return game;
}

// The mean as a share of a frame; past the target, an error when `tooSlow` names one.
void report(benchmark::State& state, double totalMs, const char* tooSlow) {
    const double meanMs = state.iterations() > 0 ? totalMs / static_cast<double>(state.iterations()) : 0.0;
    state.counters["frame_pct"] = meanMs / kFrameMs * 100.0;
    state.counters["budget_pct"] = kBudgetMs / kFrameMs * 100.0;
    if (tooSlow != nullptr && meanMs >= kBudgetMs) state.SkipWithError(tooSlow);
}

// First argument: the raids per absence (the most allowed, or the packaged count). Second: 0
// formats every log line, as the game logs by default; 1 leaves out the debug lines (each attack's loss).
void BM_SettleADayOfRaids(benchmark::State& state) {
    auto game = quietGame();
    engine::Log::setMinimumLevel(state.range(1) == 0 ? engine::LogLevel::Debug : engine::LogLevel::Info);
    const engine::ValueMap settings = withRaids(static_cast<int>(state.range(0)));
    const engine::ValueMap packaged = common::SettingsTable::loadPackaged();
    engine::KeyValueStore& store = game->store();
    // A first settling outside the measure writes every key once, as earlier absences have.
    awayForADay(store);
    AbsenceSettlement(store, settings).settle(engine::System::unixTime(), packaged);
    double totalMs = 0;
    for (auto _ : state) {
        state.PauseTiming();
        awayForADay(store);
        state.ResumeTiming();
        const auto start = std::chrono::steady_clock::now();
        AbsenceSettlement(store, settings).settle(engine::System::unixTime(), packaged);
        totalMs += std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    }
    const int settled = std::min(static_cast<int>(state.range(0)), AbsenceSettlement::kMostRaids - 1);
    if (store.getIntegerForKey("raid_count") < settled) {
        state.SkipWithError("not every raid was settled");
    }
    report(state, totalMs, "settling a day takes a quarter of a frame or more");
    game.reset();
    engine::Log::setMinimumLevel(engine::LogLevel::Debug);
    engine::Log::setSink({});
}

void BM_ReturnAfterADay(benchmark::State& state) {
    auto game = quietGame();
    const auto path = game->dataFolder() / common::SettingsTable::kServerName;
    if (!engine::FileUtils::writeValueMapToFile(withRaids(AbsenceSettlement::kMostRaids), path.string())) {
        state.SkipWithError("cannot write the settings");
        return;
    }
    // As a download does: the run's table is read again.
    common::SettingsTable::serverCopyReplaced();
    auto* app = dynamic_cast<GameApp*>(game->application());
    engine::KeyValueStore& store = game->store();
    double totalMs = 0;
    for (auto _ : state) {
        state.PauseTiming();
        awayForADay(store);
        state.ResumeTiming();
        const auto start = std::chrono::steady_clock::now();
        app->localNotificationCancel();
        app->setRaidData();
        totalMs += std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    }
    report(state, totalMs, nullptr);
    game.reset();
    engine::Log::setSink({});
}

}  // namespace

BENCHMARK(BM_SettleADayOfRaids)
    ->Args({AbsenceSettlement::kMostRaids, 0})
    ->Args({AbsenceSettlement::kMostRaids, 1})
    ->Args({5, 0})
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ReturnAfterADay)->Unit(benchmark::kMicrosecond);
