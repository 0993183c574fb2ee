#pragma once
// The raids and the income of an absence. Going to the background draws when the offline raids
// will fall due; the return (or the next launch) settles the absence once: the income of every
// second away, up to one day, and each raid that fell due meanwhile: repelled by a defence, run
// through, still under way, or met by the hero in time. A raid still under way or met by the hero
// goes on live on the screen.
//
// The income is credited in pieces split at the raid times, so each raid's share is taken from the
// count of that moment and no second is credited twice. Everything is written in one flush.

#include <cstdint>
#include <string>
#include <vector>

#include "platform/value.h"

namespace engine {
class KeyValueStore;
}

namespace common {

class AbsenceSettlement final {
public:
    // The settling looks back one day at most.
    static constexpr int64_t kLongestAbsence = 86400;
    // Offline raids fall due at least 180 s apart, so no more than this many fit into one day.
    static constexpr int kMostRaids = 480;
    // From its due time: the hero still arrives within 60 s; from then it attacks every 30 s; at
    // 180 s it has run its course.
    static constexpr int kHeroWindow = 60;
    static constexpr int kAttackInterval = 30;
    static constexpr int kRaidLength = 180;
    // Attacks of a raid that ran its course while the game was closed.
    static constexpr int kOfflineAttacks = 5;

    enum class Outcome { Repelled, WipedOut, UnderWay, HeroArrives, EndsExactly, NotYetDue, PassedOver };

    AbsenceSettlement(engine::KeyValueStore& store, const engine::ValueMap& settings);

    // An absence begins now: its time is stored and it waits to be settled (not flushed).
    void begin(int64_t now);
    // Draws and stores (without a flush) the due times of the offline raids of the absence that
    // begins now, in seconds after it, raid 1 first.
    std::vector<int> drawRaidTimes();
    // Offline raids per absence ("background-raid_count"), 0 to kMostRaids.
    int raidCount() const;
    // The highest raid-warning tag to cancel ("local_notice_count"), 0 to kMostRaids.
    int warningTagCount() const;

    // Settles the absence from "background_time" to `now`, unless it has been settled already.
    // `packaged` is the application's own settings table: the boost factor taken out of the rate
    // comes from it, so a downloaded table cannot change it (it is read only while a boost runs).
    void settle(int64_t now, const engine::ValueMap& packaged);

    // What raid `raid` (due `due` seconds after the start) came to after `elapsed` seconds, with
    // `defences` defences held at the return.
    static Outcome decide(double elapsed, int64_t due, int raid, int defences);

private:
    // The count and total as the settling carries them forward, and the seconds credited so far.
    struct Ledger {
        double count = 0.0;
        double total = 0.0;
        double creditedUpTo = 0.0;
        double rate = 0.0;
        // Creatures lost in the raids settled so far.
        double lost = 0.0;
    };

    double offlineRate(const engine::ValueMap& packaged) const;
    static double boostFactor(const engine::ValueMap& packaged, int boost);
    double attackShare() const;
    int settingInt(const char* section, const char* key) const;
    // Credits the income from the last credited second up to `second` (never backwards).
    static void creditUpTo(Ledger& ledger, double second);
    // The loss of `attacks` offline attacks on `count`, each taking the share of what is left.
    double lossOfAttacks(double count, int attacks) const;

    // Settles raid `raid` due at `due`; false when the settling stops with it.
    bool settleRaid(int raid, int64_t due, double elapsed, int defences, int64_t backgroundTime, int64_t now,
                    Ledger& ledger, int& repelled);
    // Gives the raid the next raid number and its date; returns the number.
    int recordRaid(int64_t dueAt);
    void recordLoss(int number, double loss, Ledger& ledger);
    void goOnLive(int attacksLeft, int64_t now);

    engine::KeyValueStore& store_;
    const engine::ValueMap& settings_;
};

}  // namespace common
