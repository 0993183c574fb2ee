// The screen base's side of a purchase paid in hearts: the confirmation's yes checks the wallet
// again before the screen delivers the good, and the hearts are taken only once it is delivered.

#include "frame/Common.h"

#include "platform/log.h"
#include "services/PointManager.h"

bool Common::heartsStillCover(const char* good) {
    const int balance = common::PointManager::getPoint();
    if (pendingPrice < 0) {
        refusePurchase(good, "its price is not a price");
        return false;
    }
    if (balance < pendingPrice) {
        engine::logWarning("purchase of %s refused: %d hearts do not cover its price of %d", good, balance,
                           pendingPrice);
        dialogs().setBusy(false);
        return false;
    }
    return true;
}

void Common::refusePurchase(const char* good, const char* reason) {
    engine::logWarning("purchase of %s refused: %s", good, reason);
    dialogs().setBusy(false);
}

void Common::payPendingHearts() {
    // Checked again here: the balance may have changed since the yes (a second confirmation).
    const int balance = common::PointManager::getPoint();
    if (pendingPrice <= 0) return;
    if (balance < pendingPrice) {
        engine::logError("payment of %d hearts skipped: the balance is %d", pendingPrice, balance);
        return;
    }
    common::PointManager::setPoint(balance - pendingPrice);
}
