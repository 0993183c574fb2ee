// The desktop program killed at random moments, over and over, on one data folder: first a fresh
// install's first launches, then a player past the tutorial tapping the door with raids coming.
// After every kill the store must open whole, nothing may have been set aside, and no count that
// only grows may be below what the store held before, the last completed run's flush included.

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <map>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "desktop/ColonyProcess.h"
#include "desktop/DesktopFolder.h"
#include "platform/store.h"

namespace {

using Clock = std::chrono::steady_clock;
using Seconds = std::chrono::duration<double>;

constexpr int kKills = 1000;
// The first kills fall on a fresh install, most of them inside its very first launches.
constexpr int kFreshInstallKills = 150;
constexpr uint32_t kSeed = 20270101;
constexpr const char* kDoor = "imgSquare/btnDoor";

// Counts that never go down once the tutorial is over (no new game is started here).
const char* const kGrowingCounts[] = {"tap_count", "tap_fecundity_count", "total_count", "highest_count",
                                      "raid_lost_total_count", "raid_count", "beat_off_count"};

using Counts = std::map<std::string, double>;

// What the store holds, read the way a tool would: read-only, leaving the journal for the game.
struct Snapshot {
    bool exists = false;
    std::string problem;  // empty when the store read whole
    bool needsRecovery = false;
    Counts counts;
    int64_t gameStartTime = 0;
};

Snapshot readStoreOpenedAs(const std::string& path, int openFlags) {
    Snapshot snapshot;
    if (!std::filesystem::exists(path)) return snapshot;
    snapshot.exists = true;
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(path.c_str(), &db, openFlags, nullptr) != SQLITE_OK) {
        snapshot.problem = std::string("cannot open: ") + sqlite3_errmsg(db);
        sqlite3_close(db);
        return snapshot;
    }
    sqlite3_busy_timeout(db, 2000);
    sqlite3_stmt* check = nullptr;
    sqlite3_prepare_v2(db, "PRAGMA quick_check", -1, &check, nullptr);
    if (sqlite3_step(check) != SQLITE_ROW ||
        std::string(reinterpret_cast<const char*>(sqlite3_column_text(check, 0))) != "ok") {
        snapshot.problem = std::string("check failed: ") + sqlite3_errmsg(db);
        snapshot.needsRecovery = sqlite3_extended_errcode(db) == SQLITE_READONLY_RECOVERY;
    }
    sqlite3_finalize(check);
    sqlite3_stmt* rows = nullptr;
    // A fresh store's table may not exist yet when the kill came before it was made.
    if (snapshot.problem.empty() &&
        sqlite3_prepare_v2(db, "SELECT key, value FROM entries", -1, &rows, nullptr) == SQLITE_OK) {
        while (sqlite3_step(rows) == SQLITE_ROW) {
            const std::string key = reinterpret_cast<const char*>(sqlite3_column_text(rows, 0));
            if (key == "game_start_time") snapshot.gameStartTime = sqlite3_column_int64(rows, 1);
            for (const char* counted : kGrowingCounts) {
                if (key == counted) snapshot.counts[key] = sqlite3_column_double(rows, 1);
            }
        }
    }
    sqlite3_finalize(rows);
    sqlite3_close(db);
    return snapshot;
}

// A kill in the middle of a write to the journal's index leaves it for the next writer to rebuild,
// which a read-only reader cannot do; the game's next open would, so the reader does it then.
Snapshot readStore(const std::string& path) {
    Snapshot snapshot = readStoreOpenedAs(path, SQLITE_OPEN_READONLY);
    if (snapshot.needsRecovery) snapshot = readStoreOpenedAs(path, SQLITE_OPEN_READWRITE);
    return snapshot;
}

std::vector<std::string> setAsideFiles(const std::string& folder) {
    std::vector<std::string> found;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        const std::string name = entry.path().filename().string();
        if (name.find(".corrupt-") != std::string::npos) found.push_back(name);
    }
    return found;
}

// A run of `seconds` of game time with a door tap every game second from the second one.
std::vector<std::string> runOptions(double seconds) {
    char text[32];
    std::snprintf(text, sizeof text, "%.2f", seconds);
    std::vector<std::string> options = {"--seconds", text};
    for (int at = 2; at <= seconds; ++at) {
        options.push_back("--tap");
        options.push_back(std::string(kDoor) + "@" + std::to_string(at));
    }
    return options;
}

double wallSecondsOf(const DesktopFolder& folder, double gameSeconds) {
    const auto start = Clock::now();
    ColonyProcess run(folder.data(), runOptions(gameSeconds), folder.output("calibration.log"));
    const ColonyProcess::Exit exit = run.waitForExit();
    EXPECT_TRUE(exit.exited && exit.code == 0) << run.output();
    return Seconds(Clock::now() - start).count();
}

// When the program runs on this machine, in wall seconds from its start: the end of a launch, the
// main screen, and a stretch of main screen long enough for a raid to come (raids wait three to
// seven minutes of game time, which a timed run plays as fast as it can).
struct Timing {
    double launch = 0;
    double mainScreen = 0;
    double raidStretch = 0;
};

// Most kills land inside a launch (the store opened or made, the first-run values, the launch's
// own writes), some while the sheets load, the rest on the main screen with the door tapped and
// raids coming. The loading in between writes little and takes most of the time.
double killMoment(double where, double when, const Timing& timing) {
    if (where < 0.82) return when * timing.launch * 1.2;
    if (where < 0.92) return timing.launch + when * (timing.mainScreen - timing.launch);
    return timing.mainScreen + when * timing.raidStretch;
}

class KillStress : public ::testing::Test {
protected:
    // One run, killed after `delay` unless it ends by itself first; true when it was killed.
    bool runAndKill(double gameSeconds, double delay, std::string& output) {
        ColonyProcess run(folder.data(), runOptions(gameSeconds), folder.output("run.log"));
        const auto deadline = Clock::now() + Seconds(delay);
        while (Clock::now() < deadline && run.running()) std::this_thread::sleep_for(std::chrono::microseconds(500));
        const bool killed = run.running();
        if (killed) run.signal(SIGKILL);
        const ColonyProcess::Exit exit = run.waitForExit();
        output = run.output();
        if (!killed) {
            EXPECT_TRUE(exit.exited && exit.code == 0) << "a run that ended by itself failed: " << output;
        }
        return killed;
    }

    // After each run: the store reads whole, nothing was set aside and no count went down.
    ::testing::AssertionResult storeHoldsUp(const std::string& output) {
        const Snapshot now = readStore(folder.store());
        if (!now.problem.empty()) return ::testing::AssertionFailure() << now.problem << "\n" << output;
        if (last_.exists && !now.exists) return ::testing::AssertionFailure() << "the store vanished";
        const auto aside = setAsideFiles(folder.data());
        if (!aside.empty()) return ::testing::AssertionFailure() << aside.front() << " was set aside\n" << output;
        if (last_.gameStartTime != 0 && now.gameStartTime != last_.gameStartTime) {
            return ::testing::AssertionFailure() << "game_start_time changed from " << last_.gameStartTime << " to "
                                                 << now.gameStartTime;
        }
        if (countsGrow_) {
            for (const auto& [key, before] : last_.counts) {
                const auto found = now.counts.find(key);
                const double after = found == now.counts.end() ? 0 : found->second;
                if (after < before) {
                    return ::testing::AssertionFailure() << key << " fell from " << before << " to " << after;
                }
            }
        }
        last_ = now;
        return ::testing::AssertionSuccess();
    }

    DesktopFolder folder;
    Snapshot last_;
    bool countsGrow_ = false;
};

TEST_F(KillStress, AThousandKillsAtRandomMomentsLoseNoFlushedCount) {
    std::mt19937 random(kSeed);
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    // Some runs short enough to end by themselves and flush at their end; most cut off by the kill.
    std::uniform_real_distribution<double> shortRun(0.5, 8.0);

    // Measured on this machine, so the kill moments fall where the writes are whatever its speed;
    // the quickest of a few runs, as other work on the machine only ever slows one down.
    DesktopFolder scratch;
    scratch.pastTheTutorial();
    auto quickest = [&](double gameSeconds) {
        double best = wallSecondsOf(scratch, gameSeconds);
        for (int i = 0; i < 2; ++i) best = std::min(best, wallSecondsOf(scratch, gameSeconds));
        return best;
    };
    // Measured again every hundred kills: the machine's load changes while the test runs (other
    // tests end), and kill moments measured under a load that has gone fall after short runs.
    constexpr double kRaidGameSeconds = 450.0;
    Timing timing;
    std::uniform_real_distribution<double> longRun;
    auto calibrate = [&] {
        timing.launch = quickest(0.5);
        timing.mainScreen = quickest(4.0);
        const double playedPerWallSecond = 300.0 / std::max(quickest(304.0) - timing.mainScreen, 0.01);
        timing.raidStretch = std::max(0.25, kRaidGameSeconds / playedPerWallSecond);
        // A long run outlasts the stretch its kill falls in even when the machine plays several
        // times faster than it did while measured (a busy machine whose other work then ends), so
        // the kills meant for the main screen land there. A killed run costs nothing for its length.
        const double stretchGameSeconds = std::clamp(8 * timing.raidStretch * playedPerWallSecond, 8.0, 6000.0);
        longRun = std::uniform_real_distribution<double>(stretchGameSeconds, stretchGameSeconds + 3000.0);
        return playedPerWallSecond;
    };
    double playedPerWallSecond = calibrate();
    constexpr int kKillsPerCalibration = 100;

    int kills = 0;
    int completedRuns = 0;
    int mainScreenKills = 0;
    int lastCalibration = 0;
    std::string output;
    while (kills < kKills) {
        if (kills == kFreshInstallKills && !countsGrow_) {
            // The player has played the opening story and the tutorial by now.
            folder.pastTheTutorial();
            ASSERT_TRUE(storeHoldsUp("(after the tutorial)"));
            countsGrow_ = true;
        }
        if (kills > 0 && kills % kKillsPerCalibration == 0 && kills != lastCalibration) {
            playedPerWallSecond = calibrate();
            lastCalibration = kills;
        }
        const double delay = killMoment(unit(random), unit(random), timing);
        const double seconds = unit(random) < 0.15 ? shortRun(random) : longRun(random);
        const bool killed = runAndKill(seconds, delay, output);
        kills += killed ? 1 : 0;
        completedRuns += killed ? 0 : 1;
        mainScreenKills += killed && delay > timing.mainScreen ? 1 : 0;
        ASSERT_TRUE(storeHoldsUp(output)) << "after kill " << kills << (killed ? "" : " and a completed run");
    }
    const Snapshot end = readStore(folder.store());
    EXPECT_GT(end.counts.at("tap_count"), 100) << "the door was tapped";
    EXPECT_GT(end.counts.at("raid_count"), 0) << "raids came";
    EXPECT_GT(completedRuns, 10);
    EXPECT_GT(mainScreenKills, 40);
    std::printf("%d kills (%d on the main screen), %d completed runs, %.0f taps and %.0f raids kept; "
                "launch %.3f s, main screen at %.3f s, %.0f game seconds a second\n",
                kills, mainScreenKills, completedRuns, end.counts.at("tap_count"), end.counts.at("raid_count"),
                timing.launch, timing.mainScreen, playedPerWallSecond);
}

}  // namespace
