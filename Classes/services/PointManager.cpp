#include "services/PointManager.h"

#include "platform/log.h"
#include "platform/notification_center.h"
#include "platform/sdk_appc.h"
#include "platform/store.h"
#include "services/StoreKeys.h"

namespace common {
namespace {

engine::KeyValueStore* store() { return engine::KeyValueStore::getInstance(); }

void post(const char* name) { engine::NotificationCenter::getInstance()->postNotification(name); }

}  // namespace

std::string PointManager::chargeItemName(int kind) { return StoreKeys::indexed("upitem%02d", kind); }

std::string PointManager::chargeStoreKey(int kind) { return StoreKeys::indexed("charges%02d_count", kind); }

bool PointManager::isAppCReady() { return store()->getBoolForKey(kAppCReadyKey, false); }

int PointManager::getPoint() {
    if (isAppCReady()) return engine::AppCCloudPlugin::Purchase::getItemCount(kPointItem);
    return store()->getIntegerForKey(kPointKey, 0);
}

void PointManager::setPoint(int n) {
    if (isAppCReady()) engine::AppCCloudPlugin::Purchase::setItemCount(kPointItem, n);
    store()->setIntegerForKey(kPointKey, n);
    store()->flush();
}

int PointManager::getItemCount(int kind) {
    if (isAppCReady()) return engine::AppCCloudPlugin::Purchase::getItemCount(chargeItemName(kind).c_str());
    return store()->getIntegerForKey(chargeStoreKey(kind), 0);
}

void PointManager::setItemCount(int kind, int n) {
    if (isAppCReady()) engine::AppCCloudPlugin::Purchase::setItemCount(chargeItemName(kind).c_str(), n);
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
    if (isAppCReady()) {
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
    if (!isAppCReady()) return;
    mirrorServicePoint();
    engine::logInfo("initNotification %d", store()->getIntegerForKey(kPointKey, 0));
    mirrorServiceCharges();
}

void PointManager::purchaseBuilderBack() {
    engine::logInfo("AppC:hoge");
    post("hoge");
}

}  // namespace common
