/*
 * Credits `n` points to the player's balance, flushes the store and announces the change. The
 * balance lives in the key-value store alone or, when the service holds the counts, in the
 * purchase service with the store as a copy.
 */
#include "frame/RewardObserver.h"

#include "frame/PointManager.h"
#include "frame/SafeNumber.h"
#include "platform/log.h"
#include "platform/notification_center.h"
#include "platform/sdk_appc.h"
#include "platform/store.h"

namespace observer {
namespace {

// Hearts never wrap around, whatever the wall pays.
int addClamped(int a, int b) { return common::SafeNumber::toInt(static_cast<double>(a) + static_cast<double>(b)); }

}  // namespace

void RewardObserver::getRewardPoint(int n) {
    using common::PointManager;
    engine::logInfo("Metaps:getPoint : %d", n);
    auto* store = engine::KeyValueStore::getInstance();
    if (!PointManager::serviceHoldsCounts()) {
        store->setIntegerForKey(PointManager::kPointKey, addClamped(store->getIntegerForKey(PointManager::kPointKey, 0), n));
    } else {
        const int held = engine::AppCCloudPlugin::Purchase::getItemCount(PointManager::kPointItem);
        engine::AppCCloudPlugin::Purchase::setItemCount(PointManager::kPointItem, addClamped(held, n));
        // Read back instead of storing the sum, so the local copy shows what the service reports
        // after the write.
        store->setIntegerForKey(PointManager::kPointKey,
                                engine::AppCCloudPlugin::Purchase::getItemCount(PointManager::kPointItem));
    }
    store->flush();
    engine::logInfo("Metaps:Reward:ポイント保存");
    // Posted after the flush, so an observer that reads the store finds the new balance.
    engine::NotificationCenter::getInstance()->postNotification(PointManager::kPointUpdate);
}

}  // namespace observer
