/*
 * Adds a reward to whichever copy of the hearts is in charge, then announces it. Before the
 * switch-over PointManager credits the store; afterwards the service's count grows and the store
 * copies it.
 */
#include "services/RewardObserver.h"

#include "platform/log.h"
#include "platform/notification_center.h"
#include "platform/sdk_appc.h"
#include "platform/store.h"
#include "services/PointManager.h"
#include "services/SafeNumber.h"

namespace observer {
namespace {

// Hearts never wrap around, whatever the wall pays.
int addClamped(int a, int b) { return common::SafeNumber::toInt(static_cast<double>(a) + static_cast<double>(b)); }

}  // namespace

void RewardObserver::getRewardPoint(int n) {
    using common::PointManager;
    engine::logInfo("Metaps:getPoint : %d", n);
    if (n <= 0) {
        engine::logWarning("Metaps: a reward of %d hearts is not a positive number; nothing credited", n);
        return;
    }
    auto* store = engine::KeyValueStore::getInstance();
    // Checked before the service's count is read, because the call may first refill a service that
    // lost its counts.
    if (!PointManager::serviceHoldsCounts()) {
        PointManager::creditLocalHearts(n);
    } else {
        const int held = engine::AppCCloudPlugin::Purchase::getItemCount(PointManager::kPointItem);
        engine::AppCCloudPlugin::Purchase::setItemCount(PointManager::kPointItem, addClamped(held, n));
        // Reads the count back from the service, so the mirror repeats what the service holds
        // rather than the sum worked out here.
        store->setIntegerForKey(PointManager::kPointKey,
                                engine::AppCCloudPlugin::Purchase::getItemCount(PointManager::kPointItem));
    }
    store->flush();
    engine::logInfo("Metaps:Reward:ポイント保存");
    engine::NotificationCenter::getInstance()->postNotification(PointManager::kPointUpdate);
}

}  // namespace observer
