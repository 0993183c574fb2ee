// A screen keeps at most one pending start (one timer key) and one approach (one timer key and one
// action tag); every step reads the raid state again when it fires, so a raid stopped meanwhile
// (background, enemies removed) ends its chain without touching the counts.

#include "frame/RaidController.h"

#include <algorithm>
#include <cfloat>
#include <climits>
#include <cmath>
#include <cstdint>
#include <string>

#include "frame/Common.h"
#include "platform/actions.h"
#include "platform/log.h"
#include "platform/notification_center.h"
#include "platform/store.h"
#include "platform/system.h"
#include "services/GameConstants.h"
#include "services/SafeNumber.h"
#include "services/Sounds.h"
#include "services/StoreKeys.h"

namespace {

using common::SafeNumber;
using common::StoreKeys;

// Timer keys shared with the constructor's resume and the income tick's return from the background.
// The approach's wait runs as an action on the screen; the tag finds it again.
constexpr int kApproachActionTag = 9100;

constexpr int kHomeTab = 1;
constexpr int kRecordsPage = 4;
constexpr int kRanAllAttacks = 1;
constexpr float kFirstApproachDelay = 5.0f;
constexpr float kNextApproachDelay = 0.5f;

void post(const char* name) { engine::NotificationCenter::getInstance()->postNotification(name); }

bool raidUnderWay(const engine::KeyValueStore& store) {
    return store.getBoolForKey(StoreKeys::kRaidNow) && !store.getBoolForKey(StoreKeys::kEnemyDelete);
}

int attacksPerRaid(const Common& screen) { return screen.setting("common", "RAID_ATTACK").asInt(); }

// A setting used as a divisor: below 1 it would divide by zero (or wrap as unsigned), so it reads as 1.
uint32_t divisorSetting(const Common& screen, const char* key) {
    const int value = screen.setting("common", key).asInt();
    if (value >= 1) return static_cast<uint32_t>(value);
    engine::logWarning("settings: common/%s is %d; read as 1", key, value);
    return 1;
}

// The records only ever grow by finite amounts: a sum past the double range stays at its largest value.
double addFinite(double total, double amount) {
    const double sum = total + amount;
    if (std::isnan(sum)) return total;
    return std::isinf(sum) ? std::copysign(DBL_MAX, sum) : sum;
}

void addToRecord(engine::KeyValueStore& store, const std::string& key, double amount) {
    const double recorded = SafeNumber::storedCountReal(store.getStringForKey(key, "0"), key);
    store.setStringForKey(key, SafeNumber::sixDecimals(addFinite(recorded, amount)));
}

int incremented(int value) { return value < INT_MAX ? value + 1 : value; }
int decremented(int value) { return value > INT_MIN ? value - 1 : value; }

int clampToInt(int64_t value) { return static_cast<int>(std::clamp<int64_t>(value, INT_MIN, INT_MAX)); }

// Seconds from `then` to `now`; 0 when the clock has been set back behind `then`.
int64_t secondsSince(int64_t now, int64_t then) {
    constexpr int64_t kFarPast = int64_t{1} << 40;  // beyond any wait, and far from overflowing
    if (then >= now) return 0;
    if (then < now - kFarPast) return kFarPast;
    return now - then;
}

bool isRaidPage(int page) { return page >= 2 && page <= 4; }

}  // namespace

RaidController::RaidController(Common& screen) : screen_(screen) {}

bool RaidController::approachPending() const {
    return screen_.isScheduled(Common::kRaidApproachKey) || screen_.getActionByTag(kApproachActionTag) != nullptr;
}

// Drops a pending approach, whether it still waits on its timer or already on its action.
void RaidController::dropApproach() {
    screen_.unschedule(Common::kRaidApproachKey);
    screen_.stopActionByTag(kApproachActionTag);
}

// On the classes, shop and records screens the raid timer goes on from where it was.
void RaidController::resume(int page) {
    engine::KeyValueStore& store = *screen_.userDefault;
    if (!isRaidPage(page) || !store.getBoolForKey(StoreKeys::kTutorialEnd) || store.getBoolForKey(StoreKeys::kEnemyDelete)) {
        return;
    }
    if (store.getBoolForKey(StoreKeys::kRaidNow)) {
        screen_.scheduleOnce([this](float) { moveEnemy(); }, 0.5f, Common::kRaidApproachKey);
        engine::logInfo("敵襲撃中");
        return;
    }
    const int64_t now = engine::System::unixTime();
    const int64_t scheduledAt = store.getInteger64ForKey(StoreKeys::kRaidSchedule, 0);
    const int storedWait = store.getIntegerForKey(StoreKeys::kRaidScheduleTime, 0);
    // A clock set back since the raid was scheduled counts as no time passed: the wait never grows.
    const int remaining = clampToInt(storedWait - secondsSince(now, scheduledAt));
    screen_.scheduleOnce([this](float) { addEnemy(); }, static_cast<float>(std::max(remaining, 0)),
                         Common::kRaidStartKey);
    store.setInteger64ForKey(StoreKeys::kRaidSchedule, now);
    store.setIntegerForKey(StoreKeys::kRaidScheduleTime, remaining);
    store.flush();
    engine::logInfo("敵襲撃まで:%d秒", remaining);
}

void RaidController::resumeAfterReturn(int page) {
    engine::KeyValueStore& store = *screen_.userDefault;
    const bool returned = store.getBoolForKey(StoreKeys::kWillEnterForeground);
    if (!returned || store.getBoolForKey(StoreKeys::kEnemyDelete)) {
        // Written only when it changes: twenty flushes a second of an unchanged flag are wasted.
        if (returned) {
            store.setBoolForKey(StoreKeys::kWillEnterForeground, false);
            store.flush();
        }
        return;
    }
    // The main screen's depth tick resumes its own raid and clears the flag.
    if (!isRaidPage(page)) return;
    if (!store.getBoolForKey(StoreKeys::kRaidNow)) {
        const float wait = nextRaidWait();
        const int waitSeconds = SafeNumber::toInt(wait);
        store.setInteger64ForKey(StoreKeys::kRaidSchedule, engine::System::unixTime());
        store.setIntegerForKey(StoreKeys::kRaidScheduleTime, waitSeconds);
        store.flush();
        screen_.scheduleOnce([this](float) { addEnemy(); }, std::max(wait, 0.0f), Common::kRaidStartKey);
        engine::logInfo("復帰！敵襲撃まで:%d秒", waitSeconds);
    } else {
        screen_.addBatch(kHomeTab);
        moveEnemy();
        engine::logInfo("復帰！敵襲撃中!");
    }
    store.setBoolForKey(StoreKeys::kWillEnterForeground, false);
    store.flush();
}

void RaidController::addEnemy() {
    engine::KeyValueStore& store = *screen_.userDefault;
    screen_.unschedule(Common::kRaidStartKey);
    if (store.getBoolForKey(StoreKeys::kEnemyDelete)) {
        engine::logInfo("raid start: enemies were removed; no raid");
        return;
    }
    if (store.getBoolForKey(StoreKeys::kRaidNow)) {
        // A raid set under way meanwhile goes on with its own attacks; a second one on top would
        // run two chains. Its chain is made sure of, never doubled.
        engine::logInfo("raid start: a raid is under way already; it goes on");
        if (!approachPending()) moveEnemy();
        return;
    }

    Sounds::playBgm(common::sound::kRaidMusic, true);
    screen_.addBatch(kHomeTab);
    store.setBoolForKey(StoreKeys::kRaidNow, true);
    const int number = incremented(StoreKeys::kRaidCount.readCount(store));
    store.setIntegerForKey(StoreKeys::kRaidCount, number);
    store.setIntegerForKey(StoreKeys::kRaidAttack, attacksPerRaid(screen_));
    store.setStringForKey(StoreKeys::raidDatetime(number), screen_.getDateTimeString());
    store.flush();
    engine::logInfo("敵襲撃開始:%d", number);
    if (screen_.page() == kRecordsPage) post("updateAttackStatus");

    dropApproach();
    screen_.scheduleOnce([this](float) { moveEnemy(); }, kFirstApproachDelay, Common::kRaidApproachKey);
}

void RaidController::moveEnemy() {
    if (!raidUnderWay(*screen_.userDefault)) {
        engine::logInfo("raid approach: no raid under way; the chain ends");
        return;
    }
    // Called at once on a return or by a timer: either way this becomes the screen's one approach,
    // and a raid under way has no start pending.
    dropApproach();
    screen_.unschedule(Common::kRaidStartKey);
    const uint32_t draw = engine::System::random32();
    const float wait = static_cast<float>(draw % 50u + 50u) / 10.0f;
    auto approach = engine::Sequence::create(
        {engine::DelayTime::create(wait), engine::CallFunc::create([this] { raidAttackTick(); })});
    approach->setTag(kApproachActionTag);
    screen_.runAction(approach);
}

void RaidController::raidAttackTick() {
    engine::KeyValueStore& store = *screen_.userDefault;
    if (!raidUnderWay(store)) {
        engine::logInfo("raid attack: the raid was stopped; nothing is taken");
        return;
    }
    const int left = decremented(store.getIntegerForKey(StoreKeys::kRaidAttack, attacksPerRaid(screen_)));
    store.setIntegerForKey(StoreKeys::kRaidAttack, left);
    takeRaidShare();
    if (screen_.page() == kRecordsPage) post("updateLostStatus");

    if (left >= 1) {
        screen_.scheduleOnce([this](float) { moveEnemy(); }, kNextApproachDelay, Common::kRaidApproachKey);
        return;
    }

    // The raid has run all its attacks: the wait for the next one begins.
    const float wait = nextRaidWait();
    screen_.scheduleOnce([this](float) { addEnemy(); }, std::max(wait, 0.0f), Common::kRaidStartKey);
    screen_.hideBatch(kHomeTab);
    const int waitSeconds = SafeNumber::toInt(wait);
    store.setBoolForKey(StoreKeys::kRaidNow, false);
    store.setInteger64ForKey(StoreKeys::kRaidSchedule, engine::System::unixTime());
    store.setIntegerForKey(StoreKeys::kRaidScheduleTime, waitSeconds);
    store.setIntegerForKey(StoreKeys::beatOffPattern(StoreKeys::kRaidCount.readCount(store)), kRanAllAttacks);
    store.flush();
    engine::logInfo("敵襲撃終了！次の襲撃まで:%d秒", waitSeconds);
    Sounds::playBgm(common::sound::kMainMusic, true);
}

void RaidController::stopRaidSteps() {
    screen_.unschedule(Common::kRaidStartKey);
    dropApproach();
}

float RaidController::nextRaidWait() const {
    const uint32_t span = divisorSetting(screen_, "ENEMY_SECOND");
    const int64_t fixed = screen_.setting("common", "ENEMY_SECOND_SUM").asInt();
    const int64_t seconds = static_cast<int64_t>(engine::System::random32() % span) + fixed;
    return static_cast<float>(seconds);
}

double RaidController::takeRaidShare() {
    engine::KeyValueStore& store = *screen_.userDefault;
    const double count = SafeNumber::storedCountReal(store.getStringForKey(StoreKeys::kCurrentCount, "0"),
                                                     StoreKeys::kCurrentCount.name);
    // The share is a single-precision setting: 0.1 takes 0.10000000149011612 of the count.
    const double share = static_cast<double>(screen_.setting("common", "RAID_ATTACK_MAG").asFloat());
    double loss = count * share;
    // A count or share below zero takes nothing; an endless one takes the most a double holds.
    if (!(loss > 0.0)) loss = 0.0;
    loss = std::min(loss, DBL_MAX);

    // Only the whole part is paid; the records keep the fraction the count did not lose.
    screen_.subtractCurrentCount(SafeNumber::toInt64(loss));
    addToRecord(store, StoreKeys::kRaidLostTotalCount.name, loss);
    addToRecord(store, StoreKeys::raidLostCount(StoreKeys::kRaidCount.readCount(store)), loss);
    store.flush();
    return loss;
}
