// The income tick of the screens with a header, which credits the production and has the header
// show it, and the boost countdown. The header itself is the screen's Header.

#include "frame/Common.h"

#include <algorithm>
#include <climits>
#include <cstdint>

#include "frame/RaidController.h"
#include "platform/log.h"
#include "platform/notification_center.h"
#include "platform/store.h"
#include "platform/system.h"
#include "services/SafeNumber.h"
#include "services/StoreKeys.h"

namespace {

using common::SafeNumber;
using common::StoreKeys;

// Credits income to the stored counts on each tick and counts the boost down, then has the header
// and the listening screens show the result. The store is the shared state: both ticks read it,
// write it and flush it. Notifications go out only on the page they concern.
constexpr const char* kBoostCountdown = "boostItemTimeCount";

// A missing key reads as "0".
double storedDouble(const engine::KeyValueStore& store, const char* key) {
    return SafeNumber::storedCountReal(store.getStringForKey(key, "0"), key);
}

void post(const char* name) { engine::NotificationCenter::getInstance()->postNotification(name); }

}  // namespace

void Common::createNaviBar(int page) { header_.build(page); }

void Common::setNaviButtonEvent() { header_.wireButtons(); }

void Common::fecundityLabelScalAnimation(float) { header_.pulseRate(); }

// One call credits a twentieth of the stored rate: a rate of 100 adds 5, so twenty calls add the
// full rate. The current and the total count grow by the same amount.
void Common::updateNaviBarLabel(float) {
    engine::KeyValueStore& store = *userDefault;
    const double current =
        storedDouble(store, StoreKeys::kCurrentCount) + storedDouble(store, StoreKeys::kFecundity) / 20;
    const double total = storedDouble(store, StoreKeys::kTotalCount) + storedDouble(store, StoreKeys::kFecundity) / 20;
    // Strictly greater, so a count that only equals the record neither rewrites it nor posts.
    if (current > storedDouble(store, StoreKeys::kHighestCount)) {
        store.setStringForKey(StoreKeys::kHighestCount, SafeNumber::sixDecimals(current));
        if (page() == 4) post("updateHighestStatus");
    }
    store.setStringForKey(StoreKeys::kCurrentCount, SafeNumber::sixDecimals(current));
    store.setStringForKey(StoreKeys::kTotalCount, SafeNumber::sixDecimals(total));
    store.flush();

    header_.showCounts(store.getIntegerForKey(StoreKeys::kIsBoost, 0) != 0);
    if (page() == 4) post("updateStatus");

    raidController().resumeAfterReturn(page());
}

void Common::boostItemTimeCount(float) {
    engine::KeyValueStore& store = *userDefault;
    int left = store.getIntegerForKey(StoreKeys::kBoostTime, 0);
    engine::logInfo("Boost残り:%d", left);
    // The guard keeps the subtraction from overflowing at INT_MIN.
    left = left > INT_MIN ? left - 1 : left;
    // A stored 1 becomes 0 and ends the boost on this tick; a missing or zero time becomes -1 and
    // ends it as well.
    if (left <= 0) {
        unschedule(kBoostCountdown);
        store.setIntegerForKey(StoreKeys::kBoostTime, 0);
        store.setIntegerForKey(StoreKeys::kIsBoost, 0);
        // Comes after both boost keys are cleared, so the rate is worked out from a store that no
        // longer reports a boost.
        updateFecundity();
        if (page() == 3 && dialogs().chargesDialogNo() != 0) post("updateChargesDialog");
    } else {
        store.setIntegerForKey(StoreKeys::kBoostTime, left);
    }
    store.flush();
    if (page() == 3) {
        post("updateBoostLabel");
        post("updateBoostButton");
    }
}
