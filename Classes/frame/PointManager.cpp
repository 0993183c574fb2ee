#include "frame/PointManager.h"

#include "frame/StoreKeys.h"
#include "platform/log.h"
#include "platform/notification_center.h"
#include "platform/sdk_appc.h"
#include "platform/store.h"

namespace common {
namespace {

engine::KeyValueStore* store() { return engine::KeyValueStore::getInstance(); }

void post(const char* name) { engine::NotificationCenter::getInstance()->postNotification(name); }

}  // namespace

std::string PointManager::chargeItemName(int kind) { return StoreKeys::indexed("upitem%02d", kind); }

std::string PointManager::chargeStoreKey(int kind) { return StoreKeys::indexed("charges%02d_count", kind); }

bool PointManager::isAppCReady() { return store()->getBoolForKey(kAppCReadyKey, false); }

bool PointManager::serviceHoldsCounts() {
    if (!isAppCReady()) return false;
    if (!engine::AppCCloudPlugin::Purchase::hasItemCounts()) restoreServiceCounts();
    return true;
}

void PointManager::restoreServiceCounts() {
    engine::AppCCloudPlugin::Purchase::setItemCount(kPointItem, store()->getIntegerForKey(kPointKey, 0));
    for (int kind = 1; kind <= kChargeKinds; ++kind) {
        engine::AppCCloudPlugin::Purchase::setItemCount(chargeItemName(kind).c_str(),
                                                        store()->getIntegerForKey(chargeStoreKey(kind), 0));
    }
}

int PointManager::getPoint() {
    if (serviceHoldsCounts()) return engine::AppCCloudPlugin::Purchase::getItemCount(kPointItem);
    return store()->getIntegerForKey(kPointKey, 0);
}

void PointManager::setPoint(int n) {
    if (serviceHoldsCounts()) engine::AppCCloudPlugin::Purchase::setItemCount(kPointItem, n);
    store()->setIntegerForKey(kPointKey, n);
    store()->flush();
}

int PointManager::getItemCount(int kind) {
    if (serviceHoldsCounts()) return engine::AppCCloudPlugin::Purchase::getItemCount(chargeItemName(kind).c_str());
    return store()->getIntegerForKey(chargeStoreKey(kind), 0);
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

void PointManager::initNotification(int code, bool ready) {
    if (code != 0) return;
    if (!isAppCReady()) {
        // Set once, the first time the service is ready, and never cleared.
        store()->setBoolForKey(kAppCReadyKey, ready);
        store()->flush();
    }
    if (!serviceHoldsCounts()) return;
    mirrorServicePoint();
    engine::logInfo("initNotification %d", store()->getIntegerForKey(kPointKey, 0));
    mirrorServiceCharges();
}

void PointManager::purchaseBuilderBack() {
    engine::logInfo("AppC:hoge");
    post("hoge");
}

}  // namespace common
