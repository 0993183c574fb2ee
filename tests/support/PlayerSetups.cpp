/*
 * Writes store keys that put a player at a known point of the game, and chains such writers into
 * one.
 */
#include "support/PlayerSetups.h"

#include <cstdio>

#include "platform/store.h"
#include "platform/system.h"

namespace testing_support {

void pastTutorial(engine::KeyValueStore& store, int raidWaitSeconds) {
    store.setBoolForKey("tutorial_end", true);
    store.setBoolForKey("did_finish_launching", false);
    store.setInteger64ForKey("raid_schedule", engine::System::unixTime());
    store.setIntegerForKey("raid_schedule_time", raidWaitSeconds);
}

void raidUnderWay(engine::KeyValueStore& store, int number, int attacks, int classesOwned) {
    store.setBoolForKey("raid_now", true);
    store.setIntegerForKey("raid_count", number);
    store.setIntegerForKey("raid_attack", attacks);
    // Numbering starts at 1 with two digits: classesOwned 2 writes class01_count and
    // class02_count, and 0 writes none.
    for (int c = 1; c <= classesOwned; ++c) {
        char key[32];
        std::snprintf(key, sizeof key, "class%02d_count", c);
        store.setIntegerForKey(key, 1);
    }
}

StoreSetup then(StoreSetup first, StoreSetup second) {
    return [first = std::move(first), second = std::move(second)](engine::KeyValueStore& store) {
        // An empty set-up is skipped, since calling an empty std::function throws. The second runs
        // last and wins on shared keys.
        if (first) first(store);
        if (second) second(store);
    };
}

}  // namespace testing_support
