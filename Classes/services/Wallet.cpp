/*
 * Passes each read and write of the hearts straight to PointManager, holding no balance itself.
 */
#include "services/Wallet.h"

#include "services/PointManager.h"

namespace common {

int Wallet::hearts() const { return PointManager::getPoint(); }

void Wallet::setHearts(int n) { PointManager::setPoint(n); }

Wallet& Wallet::game() {
    static Wallet wallet;
    return wallet;
}

}  // namespace common
