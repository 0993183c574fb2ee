// Raids on the classes, shop and records screens. No enemy is drawn there: a raid is a chain of
// timed steps on the screen (start, approach, attack, approach, ...), and everything it knows is in
// the store, so the next screen goes on with the same raid or the same wait. The loss of one
// attack is shared with the main screen's raid.
//
// A screen keeps at most one pending start (one timer key) and one approach (one timer key and one
// action tag); every step reads the raid state again when it fires, so a raid stopped meanwhile
// (background, enemies removed) ends its chain without touching the counts.

#include "frame/Common.h"

#include <algorithm>
#include <cfloat>
#include <climits>
#include <cmath>
#include <cstdint>
#include <string>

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

bool approachPending(const Common& screen) {
    return screen.isScheduled(Common::kRaidApproachKey) || screen.getActionByTag(kApproachActionTag) != nullptr;
}

// Drops a pending approach, whether it still waits on its timer or already on its action.
void dropApproach(Common& screen) {
    screen.unschedule(Common::kRaidApproachKey);
    screen.stopActionByTag(kApproachActionTag);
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

}  // namespace

void Common::addEnemy(float) {
    engine::KeyValueStore& store = *userDefault;
    unschedule(Common::kRaidStartKey);
    if (store.getBoolForKey(StoreKeys::kEnemyDelete)) {
        engine::logInfo("raid start: enemies were removed; no raid");
        return;
    }
    if (store.getBoolForKey(StoreKeys::kRaidNow)) {
        // A raid set under way meanwhile goes on with its own attacks; a second one on top would
        // run two chains. Its chain is made sure of, never doubled.
        engine::logInfo("raid start: a raid is under way already; it goes on");
        if (!approachPending(*this)) moveEnemy(0.0f);
        return;
    }

    Sounds::playBgm(common::sound::kRaidMusic, true);
    addBatch(kHomeTab);
    store.setBoolForKey(StoreKeys::kRaidNow, true);
    const int number = incremented(store.getIntegerForKey(StoreKeys::kRaidCount, 0));
    store.setIntegerForKey(StoreKeys::kRaidCount, number);
    store.setIntegerForKey(StoreKeys::kRaidAttack, attacksPerRaid(*this));
    store.setStringForKey(StoreKeys::raidDatetime(number), getDateTimeString());
    store.flush();
    engine::logInfo("敵襲撃開始:%d", number);
    if (page() == kRecordsPage) post("updateAttackStatus");

    dropApproach(*this);
    scheduleOnce([this](float dt) { moveEnemy(dt); }, kFirstApproachDelay, Common::kRaidApproachKey);
}

void Common::moveEnemy(float) {
    if (!raidUnderWay(*userDefault)) {
        engine::logInfo("raid approach: no raid under way; the chain ends");
        return;
    }
    // Called at once on a return or by a timer: either way this becomes the screen's one approach,
    // and a raid under way has no start pending.
    dropApproach(*this);
    unschedule(Common::kRaidStartKey);
    const uint32_t draw = engine::System::random32();
    const float wait = static_cast<float>(draw % 50u + 50u) / 10.0f;
    auto approach = engine::Sequence::create(
        {engine::DelayTime::create(wait), engine::CallFunc::create([this] { raidAttackTick(); })});
    approach->setTag(kApproachActionTag);
    runAction(approach);
}

void Common::raidAttackTick() {
    engine::KeyValueStore& store = *userDefault;
    if (!raidUnderWay(store)) {
        engine::logInfo("raid attack: the raid was stopped; nothing is taken");
        return;
    }
    const int left = decremented(store.getIntegerForKey(StoreKeys::kRaidAttack, attacksPerRaid(*this)));
    store.setIntegerForKey(StoreKeys::kRaidAttack, left);
    takeRaidShare();
    if (page() == kRecordsPage) post("updateLostStatus");

    if (left >= 1) {
        scheduleOnce([this](float dt) { moveEnemy(dt); }, kNextApproachDelay, Common::kRaidApproachKey);
        return;
    }

    // The raid has run all its attacks: the wait for the next one begins.
    const float wait = nextRaidWait();
    scheduleOnce([this](float dt) { addEnemy(dt); }, std::max(wait, 0.0f), Common::kRaidStartKey);
    hideBatch(kHomeTab);
    const int waitSeconds = SafeNumber::toInt(wait);
    store.setBoolForKey(StoreKeys::kRaidNow, false);
    store.setInteger64ForKey(StoreKeys::kRaidSchedule, engine::System::unixTime());
    store.setIntegerForKey(StoreKeys::kRaidScheduleTime, waitSeconds);
    store.setIntegerForKey(StoreKeys::beatOffPattern(store.getIntegerForKey(StoreKeys::kRaidCount, 0)), kRanAllAttacks);
    store.flush();
    engine::logInfo("敵襲撃終了！次の襲撃まで:%d秒", waitSeconds);
    Sounds::playBgm(common::sound::kMainMusic, true);
}

void Common::stopRaidSteps() {
    unschedule(Common::kRaidStartKey);
    dropApproach(*this);
}

float Common::nextRaidWait() {
    const uint32_t span = divisorSetting(*this, "ENEMY_SECOND");
    const int64_t fixed = setting("common", "ENEMY_SECOND_SUM").asInt();
    const int64_t seconds = static_cast<int64_t>(engine::System::random32() % span) + fixed;
    return static_cast<float>(seconds);
}

double Common::takeRaidShare() {
    engine::KeyValueStore& store = *userDefault;
    const double count = SafeNumber::storedCountReal(store.getStringForKey(StoreKeys::kCurrentCount, "0"),
                                                     StoreKeys::kCurrentCount.name);
    // The share is a single-precision setting: 0.1 takes 0.10000000149011612 of the count.
    const double share = static_cast<double>(setting("common", "RAID_ATTACK_MAG").asFloat());
    double loss = count * share;
    // A count or share below zero takes nothing; an endless one takes the most a double holds.
    if (!(loss > 0.0)) loss = 0.0;
    loss = std::min(loss, DBL_MAX);

    // Only the whole part is paid; the records keep the fraction the count did not lose.
    subtractCurrentCount(SafeNumber::toInt64(loss));
    addToRecord(store, StoreKeys::kRaidLostTotalCount.name, loss);
    addToRecord(store, StoreKeys::raidLostCount(store.getIntegerForKey(StoreKeys::kRaidCount, 0)), loss);
    store.flush();
    return loss;
}
