/*
 * Computes the production rate and unit prices from the stored counts and the settings table, and
 * takes payments out of the stored count. Results are not cached in the object: each call reads
 * the store afresh, so updateFecundity has to run again after a change to anything it multiplies.
 * Payments go through takeFromCount, which leaves the flush to its callers.
 */
#include "services/Economy.h"

#include <cstdio>
#include <limits>
#include <string>

#include "platform/log.h"
#include "platform/store.h"
#include "services/GameConstants.h"
#include "services/SafeNumber.h"
#include "services/StoreKeys.h"

namespace common {

// The fallback is static because a reference is returned; a local value would be gone by then.
const engine::Value& Economy::section(const char* name) const {
    static const engine::Value none;
    auto it = settings_.find(name);
    return it == settings_.end() ? none : it->second;
}

// The widened floats differ slightly from the decimal numbers: 1.3f becomes about 1.29999995, so
// writing 1.3 would shift the rates. Levels outside 1 to 7 get 2.0.
double Economy::doorFactor(int doorLevel) {
    switch (doorLevel) {
        case 1: return 1.0;
        case 2: return static_cast<double>(1.3f);
        case 3: return static_cast<double>(1.4f);
        case 4: return 1.5;
        case 5: return static_cast<double>(1.7f);
        case 6: return static_cast<double>(1.8f);
        case 7: return static_cast<double>(1.9f);
        default: return 2.0;
    }
}

// With 10 units of fecundity 2 at level 1 and an item factor of 1.5, the class adds 30. A door
// factor of 1.5 makes 45, and two reincarnations at a bonus of 0.25 make 67.5: the bonus grows
// linearly, not compounded. The store gets six decimals, the caller the unrounded sum.
double Economy::updateFecundity() {
    const engine::Value& classes = section("classes");
    const engine::Value& item = section("item");
    double sum = 0.0;
    for (int c = 1; c <= common::kClassCount; ++c) {
        const int n = StoreKeys::kClassCount.readCount(store_, c);
        const int lv = StoreKeys::kClassLevel.read(store_, c);
        const bool owned = store_.getBoolForKey(StoreKeys::classItem(c), false);
        const double itemMag = owned ? item.at("class").at("mag").asDouble() : 1.0;
        const double levelMag = lv > 1 ? classes.at("mag").at(std::to_string(lv)).asDouble() : 1.0;
        const double f = classes.at(std::to_string(c)).at("fecundity").asDouble();
        sum = sum + ((static_cast<double>(n) * f) * levelMag) * itemMag;
    }
    sum *= doorFactor(StoreKeys::kFecundityLevel.read(store_));
    const double r = StoreKeys::kReincarnation.readCount(store_);
    const double bonus = static_cast<double>(section("common").at("REINCARNATION_BONUS").asFloat());
    sum *= 1.0 + r * bonus;
    const int boost = store_.getIntegerForKey(StoreKeys::kIsBoost, 0);
    if (boost != 0) sum *= item.at("boost").at(std::to_string(boost)).at("effect_mag").asDouble();
    store_.setStringForKey(StoreKeys::kFecundity, SafeNumber::sixDecimals(sum));
    store_.flush();
    return sum;
}

long long Economy::getRelease(int classNumber) const {
    const int owned = StoreKeys::kClassCount.readCount(store_, classNumber);
    double m = 1.0;
    // The bound of 1e300 keeps the factor finite and ends the loop after fewer than 5000 rounds,
    // however large the count. Two owned units give 1.3225, so a first price of 100 becomes 132.25
    // before the conversion to an integer.
    for (int i = 0; i < owned && m < 1e300; ++i) m *= 1.15;
    const std::string first =
        section("classes").at(std::to_string(classNumber)).at("1").at("release").asString();
    const int64_t p = SafeNumber::parseInt64(first);
    return SafeNumber::toInt64(static_cast<double>(p) * m);
}

// Counts the classes with at least one unit, not the units: counts of 3, 0 and 5 add up to 2.
int Economy::getReleaseClass() const {
    int owned = 0;
    for (int c = 1; c <= common::kClassCount; ++c) {
        if (StoreKeys::kClassCount.readCount(store_, c) > 0) ++owned;
    }
    return owned;
}

int Economy::getReleaseCount() const {
    int levels = 0;
    for (int c = 1; c <= common::kClassCount; ++c) {
        // The level of a class without units is left out: counts 3, 0, 5 with levels 2, 4, 1 give
        // 3.
        if (StoreKeys::kClassCount.readCount(store_, c) > 0) levels += StoreKeys::kClassLevel.read(store_, c);
    }
    return levels;
}

bool Economy::isReleaseClass(int classNumber) const {
    return StoreKeys::kClassCount.readCount(store_, classNumber) >= 1;
}

bool Economy::subtractCurrentCount(long long amount) {
    if (!takeFromCount(amount)) return false;
    store_.flush();
    return true;
}

bool Economy::payWithoutFlush(long long amount) {
    // As a double this limit is 2^63, so a count that large would otherwise cover a saturated
    // price.
    if (amount == std::numeric_limits<long long>::max()) {
        engine::logWarning("refused a price past the 64-bit range");
        return false;
    }
    return takeFromCount(amount);
}

bool Economy::takeFromCount(long long amount) {
    if (amount < 0) {
        engine::logWarning("refused a payment of a negative amount (%lld)", amount);
        return false;
    }
    const double current = SafeNumber::storedCountReal(store_.getStringForKey(StoreKeys::kCurrentCount, "0"),
                                                       StoreKeys::kCurrentCount.name);
    const double rest = current - static_cast<double>(amount);
    // A rest of exactly 0 is allowed, so the whole count can be spent. On refusal the stored count
    // stays untouched.
    if (rest < 0) return false;
    store_.setStringForKey(StoreKeys::kCurrentCount, SafeNumber::sixDecimals(rest));
    return true;
}

}  // namespace common
