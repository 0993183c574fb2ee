/*
 * Takes payment in count through Economy and in hearts through Wallet. For hearts, heartsCover
 * checks the price at the yes; storeThenPay then writes the good, flushes and hands over to
 * payHearts.
 */
#include "services/PurchaseFlow.h"

#include "platform/log.h"
#include "platform/store.h"
#include "services/Economy.h"
#include "services/Wallet.h"

namespace common {

PurchaseFlow::PurchaseFlow(engine::KeyValueStore& store, const engine::ValueMap& settings, Wallet& wallet)
    : store_(store), settings_(settings), wallet_(wallet) {}

bool PurchaseFlow::payInCount(long long amount) { return Economy(store_, settings_).subtractCurrentCount(amount); }

bool PurchaseFlow::payInCountWithoutFlush(long long amount) { return Economy(store_, settings_).payWithoutFlush(amount); }

bool PurchaseFlow::heartsCover(const std::string& good, int price) const {
    const int balance = wallet_.hearts();
    // A price of 0 passes, so a free good can go through the same path.
    if (price < 0) {
        refuse(good, "its price is not a price");
        return false;
    }
    if (balance < price) {
        engine::logWarning("purchase of %s refused: %d hearts do not cover its price of %d", good.c_str(), balance,
                           price);
        return false;
    }
    return true;
}

void PurchaseFlow::refuse(const std::string& good, const char* reason) {
    engine::logWarning("purchase of %s refused: %s", good.c_str(), reason);
}

// An empty storeGood is skipped, and the flush and the payment still run.
void PurchaseFlow::storeThenPay(int price, const std::function<void(engine::KeyValueStore&)>& storeGood) {
    if (storeGood) storeGood(store_);
    store_.flush();
    payHearts(price);
}

void PurchaseFlow::payHearts(int price) {
    // Checked again here: the balance may have changed since the yes.
    const int balance = wallet_.hearts();
    // There is nothing to take for 0, and a negative price would add hearts: -5 on a balance of 10
    // would set 15.
    if (price <= 0) return;
    if (balance < price) {
        engine::logError("payment of %d hearts skipped: the balance is %d", price, balance);
        return;
    }
    wallet_.setHearts(balance - price);
}

}  // namespace common
