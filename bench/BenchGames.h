#pragma once
// Games the benchmarks start from, written once: a seasoned player, the main screen at its
// walker caps during a raid, and a log that formats its lines but writes none.

#include <cstdio>
#include <memory>
#include <string>

#include "platform/log.h"
#include "platform/store.h"
#include "play/MainScene.h"
#include "support/GameDriver.h"

namespace bench_games {

// Lines are still formatted, as on the phone, but not written out.
class QuietLog final {
public:
    QuietLog() { engine::Log::setSink([](engine::LogLevel, const std::string&) {}); }
    ~QuietLog() { engine::Log::setSink({}); }
    QuietLog(const QuietLog&) = delete;
    QuietLog& operator=(const QuietLog&) = delete;
};

// Past the tutorial, every class at 12 units, large counts and rate.
inline void prepareSeasonedPlayer(engine::KeyValueStore& store) {
    store.setBoolForKey("show_prologue", true);
    store.setBoolForKey("tutorial_end", true);
    for (int c = 1; c <= 11; ++c) {
        char key[32];
        std::snprintf(key, sizeof key, "class%02d_count", c);
        store.setIntegerForKey(key, 12);
    }
    store.setStringForKey("fecundity", "1234.500000");
    store.setStringForKey("current_count", "98765432.100000");
    store.setStringForKey("total_count", "123456789.000000");
}

// A seasoned player's game, flushed and started again: the boot runs through splash and loading.
inline std::unique_ptr<testing_support::GameDriver> seasonedGame(testing_support::GameDriver::Options options = {}) {
    auto game = std::make_unique<testing_support::GameDriver>(options);
    prepareSeasonedPlayer(game->store());
    game->store().flush();
    game->restart(true);
    return game;
}

// A seasoned player on the main screen with a raid under way that lasts, the walkers settled
// into their walks.
inline std::unique_ptr<testing_support::GameDriver> gameAtWalkerCaps(testing_support::GameDriver::Options options = {}) {
    auto game = std::make_unique<testing_support::GameDriver>(options);
    auto& store = game->store();
    prepareSeasonedPlayer(store);
    store.setBoolForKey("raid_now", true);
    store.setIntegerForKey("raid_count", 3);
    store.setIntegerForKey("raid_attack", 1000000);
    store.flush();
    game->restart(true);
    for (int step = 0; step < 100 && game->runningScreenOf<MainScene>() == nullptr; ++step) game->advance(0.1);
    if (game->runningScreenOf<MainScene>() != nullptr) game->advance(5.0);
    return game;
}

}  // namespace bench_games
