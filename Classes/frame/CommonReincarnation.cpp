// The new game after the ending: the count and every class go, the door grows stronger and the
// reincarnation counter rises, which raises all later production. Totals, records, the shop's
// goods and the raid history stay. Every key is written before the one flush, so a kill at any
// moment leaves the old game or the new one, never a mix.

#include "frame/Common.h"

#include <climits>
#include <cstdio>

#include "ads/GoogleAnalytics.h"
#include "ads/LobiInterface.h"
#include "frame/ScreenMakers.h"
#include "platform/director.h"
#include "platform/log.h"
#include "platform/scene.h"
#include "platform/store.h"
#include "platform/system.h"
#include "services/GameConstants.h"
#include "services/SafeNumber.h"
#include "services/StoreKeys.h"

namespace {

using common::StoreKeys;

// Door levels 5 to 8 come with reincarnations: the first one opens door 5 at least.
constexpr int kFirstReincarnatedDoor = 5;
constexpr int kTopDoor = 8;
constexpr float kFadeSeconds = 2.0f;

int raisedDoorLevel(int level) {
    if (level < kFirstReincarnatedDoor) return kFirstReincarnatedDoor;
    return level < kTopDoor ? level + 1 : level;
}

void resetClasses(engine::KeyValueStore& store) {
    for (int c = 1; c <= common::kClassCount; ++c) {
        store.setIntegerForKey(StoreKeys::classCount(c), 0);
        store.setIntegerForKey(StoreKeys::classLevel(c), 1);
        store.setBoolForKey(StoreKeys::classItem(c), false);
    }
}

// The next raid waits afresh on the next screen.
void resetRaid(engine::KeyValueStore& store, int attacksPerRaid) {
    store.setBoolForKey(StoreKeys::kRaidNow, false);
    store.setIntegerForKey(StoreKeys::kRaidAttack, attacksPerRaid);
    store.setInteger64ForKey(StoreKeys::kRaidSchedule, 0);
    store.setIntegerForKey(StoreKeys::kRaidScheduleTime, 0);
}

}  // namespace

void Common::reincarnation() {
    engine::KeyValueStore& store = *userDefault;
    // Nothing of the old game acts during the fade: no raid step, no tab.
    stopRaidSteps();
    tabBar().setSwapPending(true);

    store.setStringForKey(StoreKeys::kCurrentCount, "0");
    // The rate stays 0 until the next class is bought.
    store.setStringForKey(StoreKeys::kFecundity, common::SafeNumber::sixDecimals(0.0));
    resetClasses(store);
    resetRaid(store, setting("common", "RAID_ATTACK").asInt());
    store.setInteger64ForKey(StoreKeys::kGameStartTime, engine::System::unixTime());
    const int before = StoreKeys::kReincarnation.readCount(store);
    const int times = before < INT_MAX ? before + 1 : before;
    store.setIntegerForKey(StoreKeys::kReincarnation, times);
    store.setBoolForKey(StoreKeys::kReincarnationPossible, false);
    const int door = raisedDoorLevel(store.getIntegerForKey(StoreKeys::kFecundityLevel, 0));
    store.setIntegerForKey(StoreKeys::kFecundityLevel, door);
    store.flush();
    engine::logInfo("転生:%d回目 扉レベル%d", times, door);

    LobiInterface::sendReincarnationRanking();
    if (engine::ScenePtr main = ScreenMakers::make(ScreenId::Main)) {
        engine::Director::getInstance()->replaceScene(engine::TransitionFade::create(kFadeSeconds, main));
    } else {
        // The new game is stored; it shows on the next screen built.
        tabBar().setSwapPending(false);
        engine::logError("reincarnation: the main screen could not be made; this screen stays");
    }

    char label[16];
    std::snprintf(label, sizeof label, "%02d回", times);
    ext::GoogleAnalytics::trackEvent("RESULT", "転生", label, 0);
}
