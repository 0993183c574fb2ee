/*
 * Works out what the game earned and lost while it was in the background. On leaving, begin stamps
 * the time and clears the settled flag, and drawRaidTimes stores when each raid falls due; on
 * return, settle reads all this back from the store, which is the only link between the two
 * phases. It walks the raids in order, lets decide judge each one against the time away, and
 * carries count, total and loss through one Ledger. Income is credited piecewise up to each raid,
 * so a loss is measured on what had been earned by then. The results are written at the end and
 * the flag is set, so a repeated settle does nothing until begin runs again.
 */
#include "services/AbsenceSettlement.h"

#include <algorithm>
#include <cfloat>
#include <climits>
#include <cmath>

#include "platform/log.h"
#include "platform/store.h"
#include "platform/system.h"
#include "services/JapanTime.h"
#include "services/SafeNumber.h"
#include "services/StoreKeys.h"

namespace common {
namespace {

// Cleared when the game goes to the background, set when that absence has been settled: a launch
// after a crash or a second return never settles the same absence again.
constexpr const char* kSettledKey = StoreKeys::kBackgroundSettled;
constexpr int kRepelledPattern = 2;
constexpr int kWipedOutPattern = 1;
// The production rate is per second; the settling credits a twentieth of it, in single precision.
constexpr double kOfflineShareOfRate = static_cast<double>(0.05f);

// A missing section yields a shared empty value; it is static so that the returned reference
// outlives the call.
const engine::Value& entry(const engine::ValueMap& table, const char* section, const char* key) {
    static const engine::Value none;
    const auto found = table.find(section);
    return found == table.end() ? none : found->second.at(key);
}

// The counts only ever hold finite amounts: a sum past the double range stays at its largest value.
double addFinite(double total, double amount) {
    const double sum = total + amount;
    // An amount that is not a number leaves a finite total as it was.
    if (std::isnan(sum)) return total;
    return std::isinf(sum) ? std::copysign(DBL_MAX, sum) : sum;
}

// Amounts are kept as text with six decimals; a key never written counts as 0.
void addToRecord(engine::KeyValueStore& store, const std::string& key, double amount) {
    const double recorded = SafeNumber::parseDouble(store.getStringForKey(key, "0"));
    store.setStringForKey(key, SafeNumber::sixDecimals(addFinite(recorded, amount)));
}

// Stays at INT_MAX instead of overflowing, which for a signed int would be undefined behaviour.
int incremented(int value) { return value < INT_MAX ? value + 1 : value; }

int clampToInt(int64_t value) { return static_cast<int>(std::clamp<int64_t>(value, INT_MIN, INT_MAX)); }

// A count of raids or tags from the settings, kept to what an absence can use.
int raidBound(int value, const char* key) {
    // The count is later cast to size_t for a reserve and bounds the loops over raids, so a
    // negative or huge setting must not get through.
    if (value < 0) {
        engine::logWarning("settings: notice/%s is %d; read as 0", key, value);
        return 0;
    }
    if (value > AbsenceSettlement::kMostRaids) {
        engine::logWarning("settings: notice/%s is %d; read as %d", key, value, AbsenceSettlement::kMostRaids);
        return AbsenceSettlement::kMostRaids;
    }
    return value;
}

}  // namespace

AbsenceSettlement::AbsenceSettlement(engine::KeyValueStore& store, const engine::ValueMap& settings)
    : store_(store), settings_(settings) {}

int AbsenceSettlement::settingInt(const char* section, const char* key) const {
    return entry(settings_, section, key).asInt();
}

int AbsenceSettlement::raidCount() const {
    return raidBound(settingInt("notice", "background-raid_count"), "background-raid_count");
}

int AbsenceSettlement::warningTagCount() const {
    return raidBound(settingInt("notice", "local_notice_count"), "local_notice_count");
}

// Clearing the flag is what lets the next settle run; without it the new absence would be taken
// for one already settled.
void AbsenceSettlement::begin(int64_t now) {
    store_.setInteger64ForKey(StoreKeys::kBackgroundTime, now);
    store_.setBoolForKey(kSettledKey, false);
}

// Stores the due times under raid numbers from 1 and returns the same list. Each raid starts a
// random wait after the previous one's full length, so the times rise as long as the draws are
// positive.
std::vector<int> AbsenceSettlement::drawRaidTimes() {
    int span = settingInt("notice", "notice_time");
    if (span < 1) {
        engine::logWarning("settings: notice/notice_time is %d; read as 1", span);
        // The span is the divisor of the remainder in draw, so it must be at least 1.
        span = 1;
    }
    const int64_t fixed = settingInt("notice", "notice_time_sum");
    const auto draw = [span, fixed] {
        return static_cast<int64_t>(engine::System::random32() % static_cast<uint32_t>(span)) + fixed;
    };
    // Due times are seconds after the start of the absence; they never lie before it.
    const auto bounded = [](int64_t t) { return std::clamp<int64_t>(t, 0, INT_MAX); };

    std::vector<int> times;
    const int raids = raidCount();
    times.reserve(static_cast<size_t>(raids));
    // The first raid waits for two draws, this one and the one inside the loop. With a span of 100
    // and a fixed part of 50, a draw is 50 to 149, so raid 1 falls due 100 to 298 seconds into the
    // absence.
    int64_t t = bounded(draw());
    for (int i = 1; i <= raids; ++i) {
        t = bounded(t + draw());
        const int due = static_cast<int>(t);
        store_.setIntegerForKey(StoreKeys::raidNoticeTime(i), due);
        times.push_back(due);
        t = bounded(t + kRaidLength);
    }
    return times;
}

// Raids numbered up to the defence count are repelled: with 2 defences, raids 1 and 2 are, and
// raid 3 is not. For an undefended raid the time since it fell due picks the stage: hero window,
// under way, exactly at its end, or over. A raid due at the very second of return matches none of
// these and is passed over, defended or not: due 600 with 600 elapsed gives PassedOver.
AbsenceSettlement::Outcome AbsenceSettlement::decide(double elapsed, int64_t due, int raid, int defences) {
    const double t = static_cast<double>(due);
    const bool defended = raid <= defences;
    if (defended && elapsed > t) return Outcome::Repelled;
    if (!defended) {
        if (elapsed > t + kRaidLength) return Outcome::WipedOut;
        if (elapsed > t + kHeroWindow && elapsed < t + kRaidLength) return Outcome::UnderWay;
        if (elapsed > t && elapsed <= t + kHeroWindow) return Outcome::HeroArrives;
        if (elapsed == t + kRaidLength) return Outcome::EndsExactly;
    }
    if (elapsed < t) return Outcome::NotYetDue;
    return Outcome::PassedOver;
}

// Settles one absence at most once. The raids write their own records as they are walked, while
// the counts stay in the ledger until the loop is done.
void AbsenceSettlement::settle(int64_t now, const engine::ValueMap& packaged) {
    const int64_t backgroundTime = store_.getInteger64ForKey(StoreKeys::kBackgroundTime, 0);
    if (backgroundTime == 0) {
        engine::logInfo("absence: the game has never been in the background; nothing to settle");
        return;
    }
    if (store_.getBoolForKey(kSettledKey, false)) {
        engine::logInfo("absence: the background of %lld is settled already", static_cast<long long>(backgroundTime));
        return;
    }
    const double away = static_cast<double>(now) - static_cast<double>(backgroundTime);
    engine::logInfo("経過時間:%.1f", away);
    // Time beyond the longest absence earns nothing and brings no further raids, since both income
    // and raids are judged by this capped value.
    double elapsed = std::min(away, static_cast<double>(kLongestAbsence));
    if (away < 0) {
        // A clock set back credits nothing and takes nothing.
        engine::logWarning("absence: the clock stands %.0f s before the background time; counted as no time away", -away);
        elapsed = 0.0;
    }

    Ledger ledger;
    ledger.count = static_cast<double>(SafeNumber::parseInt64(store_.getStringForKey(StoreKeys::kCurrentCount, "0")));
    ledger.total = static_cast<double>(SafeNumber::parseInt64(store_.getStringForKey(StoreKeys::kTotalCount, "0")));
    ledger.rate = offlineRate(packaged);

    if (store_.getBoolForKey(StoreKeys::kEnemyDelete)) {
        engine::logInfo("absence: enemies were removed; only the income is credited");
    } else {
        // A negative stored count is read as none. The number stays fixed during the loop because
        // decide compares it with the raid's number; the ones used are tallied in repelled.
        const int defences = std::max(0, StoreKeys::kDefenseCount.readCount(store_));
        int repelled = 0;
        const int raids = raidCount();
        for (int i = 1; i <= raids; ++i) {
            // A raid whose time was never drawn (the count raised by a download while away) is
            // not due: read as 0 it would fall due at once.
            if (!store_.hasKey(StoreKeys::raidNoticeTime(i))) {
                engine::logInfo("absence: raid %d has no time drawn; not due", i);
                break;
            }
            const int64_t due = store_.getIntegerForKey(StoreKeys::raidNoticeTime(i), 0);
            // False ends the walk: the raid is not due yet, ends at this very second, or goes on
            // live, and the raids after it are left alone.
            if (!settleRaid(i, due, elapsed, defences, backgroundTime, now, ledger, repelled)) break;
        }
        // Defences used so far are used up, however the settling ended.
        store_.setIntegerForKey(StoreKeys::kDefenseCount, defences - repelled);
    }

    // The stretch from the last settled raid to the return still earns, even after a raid that
    // wiped the player out. With no raid settled this is the whole income.
    creditUpTo(ledger, elapsed);
    if (ledger.lost > 0.0) addToRecord(store_, StoreKeys::kRaidLostTotalCount.name, ledger.lost);
    store_.setStringForKey(StoreKeys::kCurrentCount, SafeNumber::sixDecimals(ledger.count));
    store_.setStringForKey(StoreKeys::kTotalCount, SafeNumber::sixDecimals(ledger.total));
    // Set after the counts have been stored, and flushed together with them.
    store_.setBoolForKey(kSettledKey, true);
    store_.flush();
}

// Applies one raid to the ledger and the store, and returns whether the next raid should be looked
// at. Outcomes that change nothing leave in the first switch, before any income is credited or a
// raid number is used up.
bool AbsenceSettlement::settleRaid(int raid, int64_t due, double elapsed, int defences, int64_t backgroundTime,
                                   int64_t now, Ledger& ledger, int& repelled) {
    const Outcome outcome = decide(elapsed, due, raid, defences);
    switch (outcome) {
        case Outcome::PassedOver:
            return true;
        case Outcome::NotYetDue:
            engine::logInfo("早いよ！:%.1Lf * %.1f", static_cast<long double>(ledger.rate), elapsed);
            return false;
        case Outcome::EndsExactly:
            engine::logInfo("残り時間:%.1f", elapsed - static_cast<double>(due));
            return false;
        default:
            break;
    }

    // The raid's share is taken from the count at its due time.
    creditUpTo(ledger, static_cast<double>(due));
    // The raid is dated by when it fell due, not by the time of return.
    const int number = recordRaid(SafeNumber::addSaturating(backgroundTime, due));
    switch (outcome) {
        case Outcome::Repelled:
            store_.setIntegerForKey(StoreKeys::beatOffPattern(number), kRepelledPattern);
            store_.setIntegerForKey(StoreKeys::kBeatOffItemCount,
                                    incremented(StoreKeys::kBeatOffItemCount.readCount(store_)));
            ++repelled;
            engine::logInfo("撃退+%d", repelled);
            return true;
        case Outcome::WipedOut: {
            const double loss = lossOfAttacks(ledger.count, kOfflineAttacks);
            recordLoss(number, loss, ledger);
            store_.setIntegerForKey(StoreKeys::beatOffPattern(number), kWipedOutPattern);
            engine::logInfo("全滅-%Lf", static_cast<long double>(loss));
            return true;
        }
        case Outcome::UnderWay: {
            // The attacks after the first one, 0 to 3.
            const int later = static_cast<int>((elapsed - static_cast<double>(due) - kHeroWindow) / kAttackInterval);
            // The first attack is added to the later ones: with later at 2, three attacks are
            // charged.
            const double loss = lossOfAttacks(ledger.count, later + 1);
            recordLoss(number, loss, ledger);
            // The subtraction is done in 64 bits and then clamped, so an extreme setting cannot
            // overflow an int.
            goOnLive(clampToInt(static_cast<int64_t>(settingInt("common", "RAID_ATTACK")) - later), now);
            engine::logInfo("損失-%Lf", static_cast<long double>(loss));
            return false;
        }
        case Outcome::HeroArrives:
            goOnLive(settingInt("common", "RAID_ATTACK"), now);
            engine::logInfo("ヒーロー見参-%d", number);
            return false;
        default:
            return false;
    }
}

// Numbers run on across absences from the stored raid count, so a new raid gets its own keys. The
// returned number is the one its pattern and loss are filed under.
int AbsenceSettlement::recordRaid(int64_t dueAt) {
    const int number = incremented(StoreKeys::kRaidCount.readCount(store_));
    store_.setStringForKey(StoreKeys::raidDatetime(number), JapanTime::dateText(dueAt));
    store_.setIntegerForKey(StoreKeys::kRaidCount, number);
    return number;
}

// Only the current count shrinks; the total keeps all that was ever earned. Losses are summed in
// the ledger so that settle adds them to the lasting record once.
void AbsenceSettlement::recordLoss(int number, double loss, Ledger& ledger) {
    ledger.count -= loss;
    ledger.lost = addFinite(ledger.lost, loss);
    store_.setStringForKey(StoreKeys::raidLostCount(number), SafeNumber::sixDecimals(loss));
}

void AbsenceSettlement::goOnLive(int attacksLeft, int64_t now) {
    // A raid under way on return: the running screen resumes it as one raid with one chain.
    store_.setInteger64ForKey(StoreKeys::kRaidSchedule, now);
    store_.setIntegerForKey(StoreKeys::kRaidAttack, attacksLeft);
    store_.setBoolForKey(StoreKeys::kRaidNow, true);
}

// Each attack takes its share of what the earlier ones left, so the loss grows more slowly than
// the number of attacks. A count of 1000 with a share of 0.1 loses 100, then 90, then 81: three
// attacks take 271.
double AbsenceSettlement::lossOfAttacks(double count, int attacks) const {
    // Written as a negated comparison so that a count that is not a number also loses nothing.
    if (!(count > 0.0) || attacks < 1) return 0.0;
    const double share = attackShare();
    double loss = count * share;
    for (int attack = 0; attack + 1 < attacks; ++attack) {
        loss += (count - loss) * share;
        // One line an attack: detail a release build may leave out.
        engine::logDebug("損失%d:-%Lf", attack, static_cast<long double>(loss));
    }
    // Rounding must not let the loss exceed the count, which would drive it below zero.
    return std::min(loss, count);
}

double AbsenceSettlement::attackShare() const {
    // A single-precision setting: 0.1 takes 0.10000000149011612 of what is left.
    const double share = static_cast<double>(entry(settings_, "common", "RAID_BACK_ATTACK_MAG").asFloat());
    if (share >= 0.0 && share <= 1.0) return share;
    // Above 1 becomes 1; a negative share, or one that is not a number, becomes 0.
    const double bounded = share > 1.0 ? 1.0 : 0.0;
    engine::logWarning("settings: common/RAID_BACK_ATTACK_MAG is %g; read as %g", share, bounded);
    return bounded;
}

// Income per second while away. A stored rate of 200 with a boost of factor 2 is first halved to
// 100, and a twentieth of that credits about 5 a second.
double AbsenceSettlement::offlineRate(const engine::ValueMap& packaged) const {
    const double rate = SafeNumber::parseDouble(store_.getStringForKey(StoreKeys::kFecundity, "0"));
    const int boost = store_.getIntegerForKey(StoreKeys::kIsBoost, 0);
    if (boost == 0) return rate * kOfflineShareOfRate;
    // The stored rate carries the running boost; the absence earns without it.
    const double withoutBoost = static_cast<double>(static_cast<float>(1.0 / boostFactor(packaged, boost)));
    return (rate * withoutBoost) * kOfflineShareOfRate;
}

// Looks up the boost by its number as a text key. The result is always finite and above zero,
// because offlineRate divides by it.
double AbsenceSettlement::boostFactor(const engine::ValueMap& packaged, int boost) {
    const double factor =
        entry(packaged, "item", "boost").at(std::to_string(boost)).at("effect_mag").asDouble();
    if (factor > 0.0 && std::isfinite(factor)) return factor;
    engine::logWarning("settings: item/boost/%d/effect_mag is %g; read as 1", boost, factor);
    return 1.0;
}

// Credits only the stretch since the last call and moves the mark forward, so no second is paid
// twice. A time at or before the mark does nothing, which makes the call harmless to repeat.
void AbsenceSettlement::creditUpTo(Ledger& ledger, double second) {
    if (second <= ledger.creditedUpTo) return;
    const double income = ledger.rate * (second - ledger.creditedUpTo);
    ledger.count = addFinite(ledger.count, income);
    ledger.total = addFinite(ledger.total, income);
    ledger.creditedUpTo = second;
}

}  // namespace common
