#pragma once
// The production rate, the price of class units and payments out of the count.

#include <cstdint>

#include "platform/value.h"
#include "services/GameConstants.h"

namespace engine {
class KeyValueStore;
}

namespace common {

class Economy final {
public:
    Economy(engine::KeyValueStore& store, const engine::ValueMap& settings) : store_(store), settings_(settings) {}

    // Recomputes "fecundity" from classes, levels, items, door level, reincarnations and boost.
    double updateFecundity();
    // Price of the next unit of class c (1.15 more per unit owned); saturates, never affordable past 2^63.
    long long getRelease(int classNumber) const;
    int getReleaseClass() const;
    int getReleaseCount() const;
    bool isReleaseClass(int classNumber) const;
    // Pays out of "current_count" when it suffices; a negative amount is refused.
    bool subtractCurrentCount(long long amount);
    // The same payment left unflushed, for a purchase that flushes it together with the good it
    // buys, so that a kill leaves both or neither. A price that saturated at the 64-bit limit (a
    // price past the range) is never paid.
    bool payWithoutFlush(long long amount);

    // Door-level factor (single-precision constants widened to double).
    static double doorFactor(int doorLevel);

private:
    const engine::Value& section(const char* name) const;
    // Takes the amount from "current_count" in memory when it suffices.
    bool takeFromCount(long long amount);

    engine::KeyValueStore& store_;
    const engine::ValueMap& settings_;
};

}  // namespace common
