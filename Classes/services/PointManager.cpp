/*
 * Keeps hearts and charges in two places, the service and the key-value store, with a stored ready
 * flag deciding which one reads use. Getters and setters ask serviceHoldsCounts first; setters
 * write the store in both states, so it can refill a service that lost its counts.
 * initNotification moves the wallet from the store to the service through switchOver, then copies
 * the service's counts back into the store.
 */
#include "services/PointManager.h"

#include "platform/log.h"
#include "platform/notification_center.h"
#include "platform/sdk_appc.h"
#include "platform/store.h"
#include "services/SafeNumber.h"
#include "services/StoreKeys.h"

namespace common {
namespace {

engine::KeyValueStore* store() { return engine::KeyValueStore::getInstance(); }

void post(const char* name) { engine::NotificationCenter::getInstance()->postNotification(name); }

// A double holds the sum of two ints exactly, so toInt can clamp it where int addition would
// overflow.
int addSaturating(int a, int b) { return SafeNumber::toInt(static_cast<double>(a) + static_cast<double>(b)); }

}  // namespace

std::string PointManager::chargeItemName(int kind) { return StoreKeys::indexed("upitem%02d", kind); }

std::string PointManager::chargeStoreKey(int kind) { return StoreKeys::chargesCount(kind); }

bool PointManager::isAppCReady() { return store()->getBoolForKey(kAppCReadyKey, false); }

// More than a query: a ready service without counts is refilled from the mirrors before the caller
// reads or writes it.
bool PointManager::serviceHoldsCounts() {
    if (!isAppCReady()) return false;
    if (!engine::AppCCloudPlugin::Purchase::hasItemCounts()) restoreServiceCounts();
    return true;
}

void PointManager::restoreServiceCounts() {
    engine::AppCCloudPlugin::Purchase::setItemCount(kPointItem, StoreKeys::kPoint.readCount(*store()));
    for (int kind = 1; kind <= kChargeKinds; ++kind) {
        engine::AppCCloudPlugin::Purchase::setItemCount(chargeItemName(kind).c_str(),
                                                        StoreKeys::kChargesCount.readCount(*store(), kind));
    }
}

int PointManager::getPoint() {
    if (serviceHoldsCounts()) return engine::AppCCloudPlugin::Purchase::getItemCount(kPointItem);
    return StoreKeys::kPoint.readCount(*store());
}

void PointManager::setPoint(int n) {
    if (serviceHoldsCounts()) {
        engine::AppCCloudPlugin::Purchase::setItemCount(kPointItem, n);
    } else {
        // Hearts spent before the switch-over are no longer there to be carried over.
        const int keptApart = store()->getIntegerForKey(kLocalHeartsKey, 0);
        // With 30 kept apart, a new balance of 20 lowers the kept part to 20, while a balance of
        // 50 leaves it at 30; otherwise switchOver would hand spent hearts back.
        if (keptApart > n) store()->setIntegerForKey(kLocalHeartsKey, n > 0 ? n : 0);
    }
    store()->setIntegerForKey(kPointKey, n);
    store()->flush();
}

// Does not look at the ready flag, so callers check serviceHoldsCounts first. Both the local
// balance and the part kept for switchOver grow by n.
void PointManager::creditLocalHearts(int n) {
    if (n <= 0) return;
    store()->setIntegerForKey(kPointKey, addSaturating(StoreKeys::kPoint.readCount(*store()), n));
    store()->setIntegerForKey(kLocalHeartsKey, addSaturating(store()->getIntegerForKey(kLocalHeartsKey, 0), n));
    store()->flush();
}

int PointManager::getItemCount(int kind) {
    if (serviceHoldsCounts()) return engine::AppCCloudPlugin::Purchase::getItemCount(chargeItemName(kind).c_str());
    return StoreKeys::kChargesCount.readCount(*store(), kind);
}

void PointManager::setItemCount(int kind, int n) {
    if (serviceHoldsCounts()) engine::AppCCloudPlugin::Purchase::setItemCount(chargeItemName(kind).c_str(), n);
    store()->setIntegerForKey(chargeStoreKey(kind), n);
    store()->flush();
}

void PointManager::mirrorServicePoint() {
    store()->setIntegerForKey(kPointKey, engine::AppCCloudPlugin::Purchase::getItemCount(kPointItem));
    store()->flush();
}

void PointManager::mirrorServiceCharges() {
    for (int kind = 1; kind <= kChargeKinds; ++kind) {
        store()->setIntegerForKey(chargeStoreKey(kind),
                                  engine::AppCCloudPlugin::Purchase::getItemCount(chargeItemName(kind).c_str()));
        store()->flush();
    }
}

void PointManager::postPointUpdateNotification() {
    if (serviceHoldsCounts()) {
        mirrorServicePoint();
        post(kPointUpdate);
        mirrorServiceCharges();
        post(kChargesUpdate);
    }
    engine::logInfo("AppC:point_update");
}

// Settles a carry recorded by a run that ended inside switchOver. With 100 held and 30 carried the
// record says 130: a service still at 100 gets the 30 now, one already at 130 gets nothing.
void PointManager::landCarryInFlight() {
    if (!store()->hasKey(kCarryToKey)) return;
    const int carryTo = store()->getIntegerForKey(kCarryToKey, 0);
    const int held = engine::AppCCloudPlugin::Purchase::getItemCount(kPointItem);
    // The service holding the promised count is the sign that the carry reached it before the end.
    if (held != carryTo) {
        const int carry = store()->getIntegerForKey(kCarryKey, 0);
        engine::AppCCloudPlugin::Purchase::setItemCount(kPointItem, addSaturating(held, carry));
        engine::logInfo("AppC: %d hearts carried over when the game last ended join the service's count", carry);
    }
}

void PointManager::switchOver() {
    // Comes first because a new carry below overwrites the record of the earlier one.
    landCarryInFlight();
    const int keptApart = store()->getIntegerForKey(kLocalHeartsKey, 0);
    if (keptApart > 0) {
        const int held = engine::AppCCloudPlugin::Purchase::getItemCount(kPointItem);
        const int carryTo = addSaturating(held, keptApart);
        // Written down before the service is told, so an end between the two carries them once.
        store()->setIntegerForKey(kCarryKey, keptApart);
        store()->setIntegerForKey(kCarryToKey, carryTo);
        // Cleared in the same flush that records the carry; left standing, a restart would add
        // these hearts through landCarryInFlight and again here.
        store()->setIntegerForKey(kLocalHeartsKey, 0);
        store()->flush();
        engine::AppCCloudPlugin::Purchase::setItemCount(kPointItem, carryTo);
        engine::logInfo("AppC: %d hearts earned before the service was ready join its count", keptApart);
    }
    // Set once, the first time the service is ready, and never cleared.
    store()->setBoolForKey(kAppCReadyKey, true);
    store()->setIntegerForKey(kLocalHeartsKey, 0);
    store()->setIntegerForKey(kCarryKey, 0);
    store()->flush();
}

// A non-zero code changes nothing. Once the flag is set `ready` no longer matters: a later report
// of false still mirrors the counts.
void PointManager::initNotification(int code, bool ready) {
    if (code != 0) return;
    if (!isAppCReady()) {
        if (!ready) {
            // Stored as reported, so a store that has heard a report holds the key.
            store()->setBoolForKey(kAppCReadyKey, false);
            store()->flush();
            return;
        }
        switchOver();
    }
    // Called for its refill as well as its answer: the mirrors are overwritten next and must not
    // take the counts of a service that lost them.
    if (!serviceHoldsCounts()) return;
    mirrorServicePoint();
    engine::logInfo("initNotification %d", StoreKeys::kPoint.readCount(*store()));
    mirrorServiceCharges();
}

void PointManager::purchaseBuilderBack() {
    engine::logInfo("AppC:hoge");
    post("hoge");
}

}  // namespace common
