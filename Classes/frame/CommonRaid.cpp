// The raid operations of every screen; the screen's raid controller does the work.

#include "frame/Common.h"

#include <memory>

#include "frame/RaidController.h"

RaidController& Common::raidController() {
    if (!raidController_) raidController_ = std::make_unique<RaidController>(*this);
    return *raidController_;
}

void Common::addEnemy(float) { raidController().addEnemy(); }
void Common::moveEnemy(float) { raidController().moveEnemy(); }
void Common::raidAttackTick() { raidController().raidAttackTick(); }
float Common::nextRaidWait() { return raidController().nextRaidWait(); }
double Common::takeRaidShare() { return raidController().takeRaidShare(); }
void Common::stopRaidSteps() { raidController().stopRaidSteps(); }
