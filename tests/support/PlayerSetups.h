#pragma once
// Store set-ups that many game tests start from, written once.

#include <functional>

namespace engine {
class KeyValueStore;
}

namespace testing_support {

using StoreSetup = std::function<void(engine::KeyValueStore&)>;

// A player past the tutorial whose launch-time one-off work is done and whose next raid is
// `raidWaitSeconds` away from now.
void pastTutorial(engine::KeyValueStore& store, int raidWaitSeconds);
// Raid number `number` under way when the next screen is built, with `attacks` attacks left, and
// `classesOwned` classes owned one unit each (the main screen's enemy needs a walker class).
void raidUnderWay(engine::KeyValueStore& store, int number, int attacks, int classesOwned = 0);
// Both set-ups one after the other, for set-up chains.
StoreSetup then(StoreSetup first, StoreSetup second);

}  // namespace testing_support
