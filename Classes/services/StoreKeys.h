#pragma once
// Every key of the persisted state, named once with the kind of its value and what a read of
// the key yields while it is absent. The texts are the keys of stored files: never change one.
// A key converts to its text, so it goes straight into the store's calls; read() uses the
// key's own absent value.

#include <cstdint>
#include <string>

namespace engine {
class KeyValueStore;
}

namespace common {

// A 32-bit int.
struct IntKey final {
    const char* name;
    int absent = 0;
    constexpr operator const char*() const { return name; }
    int read(const engine::KeyValueStore& store) const;
    // For a count of things held or done: a negative or unreadable stored value reads as 0 and
    // one past the int range as its top, each with one log line naming the key.
    int readCount(const engine::KeyValueStore& store) const;
};

// A 64-bit int: Unix seconds.
struct TimeKey final {
    const char* name;
    constexpr operator const char*() const { return name; }
    int64_t read(const engine::KeyValueStore& store) const;
};

struct BoolKey final {
    const char* name;
    constexpr operator const char*() const { return name; }
    bool read(const engine::KeyValueStore& store) const;
};

// A number kept as decimal text, because it grows past 32 bits; writers use integer or
// six-decimal forms, so a reader parses it as a 64-bit integer or as a double. Absent: "0".
struct DecimalKey final {
    const char* name;
    constexpr operator const char*() const { return name; }
    std::string read(const engine::KeyValueStore& store) const;
};

// Keys filled with a two-digit number (three digits from 100 on).
struct IndexedIntKey final {
    const char* format;
    int absent = 0;
    std::string at(int n) const;
    int read(const engine::KeyValueStore& store, int n) const;
    // As IntKey::readCount.
    int readCount(const engine::KeyValueStore& store, int n) const;
};

struct IndexedBoolKey final {
    const char* format;
    std::string at(int n) const;
    bool read(const engine::KeyValueStore& store, int n) const;
};

struct IndexedDecimalKey final {
    const char* format;
    std::string at(int n) const;
    std::string read(const engine::KeyValueStore& store, int n) const;
};

struct IndexedTextKey final {
    const char* format;
    const char* absent = "";
    std::string at(int n) const;
    std::string read(const engine::KeyValueStore& store, int n) const;
};

class StoreKeys final {
public:
    // Tutorial and stories.
    static constexpr BoolKey kTutorialEnd{"tutorial_end"};
    static constexpr IntKey kTutorialProgress{"tutorial_progress"};
    static constexpr BoolKey kShowPrologue{"show_prologue"};
    static constexpr BoolKey kShowEnding{"show_ending"};

    // Launch and return from the background.
    static constexpr BoolKey kDidFinishLaunching{"did_finish_launching"};
    static constexpr BoolKey kWillEnterForeground{"will_enter_foreground"};
    static constexpr IntKey kStatusFlag{"status_flag", 2};
    static constexpr TimeKey kGameStartTime{"game_start_time"};
    static constexpr TimeKey kBackgroundTime{"background_time"};
    // The absence from kBackgroundTime has been settled (a launch after a crash settles it once).
    static constexpr BoolKey kBackgroundSettled{"background_settled"};

    // Tab bar.
    static constexpr IntKey kBannerHeight{"banner_height"};
    static constexpr BoolKey kTabBadgeHome{"tab_batch_home"};
    static constexpr BoolKey kTabBadgeClass{"tab_batch_class"};
    static constexpr BoolKey kTabBadgeShop{"tab_batch_shop"};
    static constexpr BoolKey kTabBadgeRecord{"tab_batch_record"};

    // Sound: the music playing (0 none); effect handles are kept under soundHandle(id).
    static constexpr IntKey kPlayBgmId{"play_bgm_id"};
    static std::string soundHandle(int soundId);

    // Wallet: hearts, the cloud's readiness, hearts earned before the cloud's first report.
    static constexpr IntKey kPoint{"point"};
    static constexpr BoolKey kAppC{"appc"};
    static constexpr IntKey kPointBeforeAppC{"point_before_appc"};
    // The carry under way at the cloud's first report: its hearts, and the cloud's count once
    // they have reached it.
    static constexpr IntKey kPointAppCCarry{"point_appc_carry"};
    static constexpr IntKey kPointAppCCarryTo{"point_appc_carry_to"};
    static constexpr IndexedIntKey kChargesCount{"charges%02d_count"};

    // Counts.
    static constexpr DecimalKey kCurrentCount{"current_count"};
    static constexpr DecimalKey kTotalCount{"total_count"};
    static constexpr DecimalKey kHighestCount{"highest_count"};
    static constexpr DecimalKey kTapCount{"tap_count"};
    static constexpr DecimalKey kTapFecundityCount{"tap_fecundity_count"};
    static constexpr DecimalKey kFecundity{"fecundity"};
    // The door level; the reincarnation's own read takes 0 for an absent key.
    static constexpr IntKey kFecundityLevel{"fecundity_level", 1};
    static constexpr IntKey kReincarnation{"reincarnation"};
    static constexpr BoolKey kReincarnationPossible{"reincarnation_possible"};
    static constexpr BoolKey kBossBattle{"boss_battle"};

    // Raids. An absent kRaidAttack reads as the setting "RAID_ATTACK", which readers pass.
    static constexpr BoolKey kRaidNow{"raid_now"};
    static constexpr TimeKey kRaidSchedule{"raid_schedule"};
    static constexpr IntKey kRaidScheduleTime{"raid_schedule_time"};
    static constexpr IntKey kRaidAttack{"raid_attack"};
    static constexpr IntKey kRaidCount{"raid_count"};
    static constexpr DecimalKey kRaidLostTotalCount{"raid_lost_total_count"};
    static constexpr IntKey kBeatOffCount{"beat_off_count"};
    static constexpr IntKey kBeatOffItemCount{"beat_off_item_count"};
    static constexpr IndexedIntKey kRaidNoticeTime{"raid_notice_time_%02d"};
    static constexpr IndexedTextKey kRaidDatetime{"raid_datetime_%02d", "00/00 00:00"};
    static constexpr IndexedDecimalKey kRaidLostCount{"raid_lost_count_%02d"};
    static constexpr IndexedIntKey kBeatOffPattern{"beat_off_pattern_%02d"};

    // Classes.
    static constexpr IndexedIntKey kClassCount{"class%02d_count"};
    static constexpr IndexedIntKey kClassLevel{"class%02d_level", 1};
    static constexpr IndexedBoolKey kClassItem{"class%02d_item"};
    static constexpr IndexedIntKey kClassLineCount{"class%02d_line_count"};

    // Shop.
    static constexpr IntKey kIsBoost{"is_boost"};
    static constexpr IntKey kBoostTime{"boost_time"};
    static constexpr IndexedIntKey kBoostCount{"boost%02d_count"};
    static constexpr BoolKey kGetReviewItem{"get_review_item"};
    static constexpr IntKey kDefenseCount{"defense_count"};
    static constexpr IntKey kDefenseMax{"defense_max"};
    static constexpr BoolKey kAdDelete{"ad_delete"};
    static constexpr BoolKey kEnemyDelete{"enemy_delete"};

    static std::string classCount(int c) { return kClassCount.at(c); }
    static std::string classLevel(int c) { return kClassLevel.at(c); }
    static std::string classItem(int c) { return kClassItem.at(c); }
    static std::string classLineCount(int c) { return kClassLineCount.at(c); }
    static std::string boostCount(int boost) { return kBoostCount.at(boost); }
    static std::string chargesCount(int kind) { return kChargesCount.at(kind); }
    static std::string raidNoticeTime(int raid) { return kRaidNoticeTime.at(raid); }
    static std::string raidDatetime(int raid) { return kRaidDatetime.at(raid); }
    static std::string raidLostCount(int raid) { return kRaidLostCount.at(raid); }
    static std::string beatOffPattern(int raid) { return kBeatOffPattern.at(raid); }

    // Any other name with a two-digit number (widget and picture names).
    static std::string indexed(const char* format, int n);
};

}  // namespace common
