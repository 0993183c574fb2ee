#pragma once
// The hearts wallet: hearts ("point") and the four instant-production charges. Before the AppC
// service has ever reported ready ("appc" false) the key-value store is the only copy; from then
// on the service holds the counts and the store mirrors them. Hearts earned before that first
// report are also kept apart ("point_before_appc"), because the report replaces the local count
// by the service's: they are added to the service's count at the switch-over, exactly once even
// when the process ends half-way through it. Engine thread only.

#include <string>

#include "services/StoreKeys.h"

namespace common {

class PointManager final {
public:
    static constexpr int kChargeKinds = 4;

    static int getPoint();
    // Callers check the balance before they spend: setPoint(getPoint() - price).
    static void setPoint(int n);
    // Hearts earned before the service was ready: added to what is held (saturating) and kept
    // apart until the switch-over. Nothing happens for n of 0 or less.
    static void creditLocalHearts(int n);
    // Charges of kind 1 to 4.
    static int getItemCount(int kind);
    static void setItemCount(int kind, int n);

    // The purchase view has closed: once the service is ready, mirrors its counts and posts
    // "point_update" and "updateChargesLabel".
    static void postPointUpdateNotification();
    // The service's start-up report (code 0): switches the wallet over the first time it is ready
    // and mirrors the service's counts whenever it is.
    static void initNotification(int code, bool ready);
    static void purchaseBuilderBack();

    // Whether the service holds the counts (it has reported ready once). A service that could
    // not read the counts it kept is given the mirrored ones back first, so hearts never read
    // as zero and the mirror is never overwritten with zeros.
    static bool serviceHoldsCounts();

    // Names of the service's items and of their mirrors in the store.
    static std::string chargeItemName(int kind);  // "upitem%02d"
    static std::string chargeStoreKey(int kind);  // "charges%02d_count"

    static constexpr const char* kPointItem = "point";
    static constexpr const char* kPointKey = common::StoreKeys::kPoint;
    static constexpr const char* kAppCReadyKey = common::StoreKeys::kAppC;
    static constexpr const char* kLocalHeartsKey = common::StoreKeys::kPointBeforeAppC;
    static constexpr const char* kCarryKey = common::StoreKeys::kPointAppCCarry;
    static constexpr const char* kCarryToKey = common::StoreKeys::kPointAppCCarryTo;
    static constexpr const char* kPointUpdate = "point_update";
    static constexpr const char* kChargesUpdate = "updateChargesLabel";

private:
    static bool isAppCReady();
    // The first ready report: the hearts kept apart join the service's count, then the wallet
    // switches over.
    static void switchOver();
    // A carry the last run wrote down but may not have seen through: made good when the service
    // does not hold its count yet.
    static void landCarryInFlight();
    static void restoreServiceCounts();
    // Copy the service's counts into their mirrors in the store.
    static void mirrorServicePoint();
    static void mirrorServiceCharges();
};

}  // namespace common
