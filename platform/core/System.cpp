/*
 * Supplies wall time, steady time, calendar conversion and random numbers from one shared state.
 * With the virtual clock on, both times come from stored values moved by explicit calls; otherwise
 * they come from the system clocks. Calendar results use a fixed UTC offset if one is set, and the
 * system time zone if not.
 */
#include "platform/system.h"

#include <chrono>
#include <ctime>
#include <optional>
#include <random>

namespace engine {
namespace {

struct SystemState {
    bool virtualClock = false;
    double virtualNow = 0.0;
    double virtualSteady = 0.0;
    std::optional<int> utcOffset;
    std::mt19937 random{std::random_device{}()};
};

SystemState& state() {
    static SystemState s;
    return s;
}

LocalTime fromTm(const std::tm& tm) {
    LocalTime t;
    t.year = tm.tm_year + 1900;
    t.month = tm.tm_mon + 1;
    t.day = tm.tm_mday;
    t.hour = tm.tm_hour;
    t.minute = tm.tm_min;
    t.second = tm.tm_sec;
    t.weekday = tm.tm_wday;
    return t;
}

// Days-from-civil inverse (Howard Hinnant's algorithm): exact for any 64-bit time.
LocalTime civilFromSeconds(int64_t seconds) {
    int64_t days = seconds / 86400;
    int64_t rem = seconds % 86400;
    // Division truncates toward zero, so times before 1970 need a borrow: -1 becomes day -1 with
    // 86399 seconds left, which is 23:59:59.
    if (rem < 0) {
        rem += 86400;
        days -= 1;
    }
    LocalTime t;
    t.hour = static_cast<int>(rem / 3600);
    t.minute = static_cast<int>(rem % 3600 / 60);
    t.second = static_cast<int>(rem % 60);
    // Adding 11 keeps the sum positive for negative days: day 0 gives 4, Thursday with Sunday as
    // 0, and day -1 gives 3.
    t.weekday = static_cast<int>(((days % 7) + 11) % 7);  // 1970-01-01 was a Thursday
    // Counts days from 1 March of year 0, so that a leap day falls at the end of a counted year.
    // Day 0 gives era 4, yoe 369, doy 306 and mp 10, hence 1 January 1970.
    const int64_t z = days + 719468;
    const int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    const int64_t doe = z - era * 146097;
    const int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const int64_t mp = (5 * doy + 2) / 153;
    const int64_t d = doy - (153 * mp + 2) / 5 + 1;
    const int64_t m = mp < 10 ? mp + 3 : mp - 9;
    // January and February belong to the counted year that began the March before, so they need
    // one more.
    t.year = static_cast<int>(yoe + era * 400 + (m <= 2 ? 1 : 0));
    t.month = static_cast<int>(m);
    t.day = static_cast<int>(d);
    return t;
}

}  // namespace

double System::unixTimePrecise() {
    if (state().virtualClock) return state().virtualNow;
    using namespace std::chrono;
    return duration<double>(system_clock::now().time_since_epoch()).count();
}

int64_t System::unixTime() {
    const double now = unixTimePrecise();
    // The nudge keeps a sum such as 2.9999999999 from being cut down to 2.
    return static_cast<int64_t>(now < 0 ? now - 1e-9 : now + 1e-9);
}

double System::steadySeconds() {
    if (state().virtualClock) return state().virtualSteady;
    using namespace std::chrono;
    return duration<double>(steady_clock::now().time_since_epoch()).count();
}

LocalTime System::localTime(int64_t unixSeconds) {
    if (state().utcOffset) return civilFromSeconds(unixSeconds + *state().utcOffset);
    const std::time_t t = static_cast<std::time_t>(unixSeconds);
    std::tm tm{};
    // If the system cannot convert the time, the result is in UTC.
    if (localtime_r(&t, &tm) == nullptr) return civilFromSeconds(unixSeconds);
    return fromTm(tm);
}

LocalTime System::localTimeNow() { return localTime(unixTime()); }

LocalTime System::civilTime(int64_t unixSeconds, int offsetSeconds) {
    return civilFromSeconds(unixSeconds + offsetSeconds);
}

void System::setUtcOffset(int seconds) { state().utcOffset = seconds; }
void System::useSystemTimeZone() { state().utcOffset.reset(); }

uint32_t System::random32() { return static_cast<uint32_t>(state().random()); }
void System::seedRandom(uint32_t seed) { state().random.seed(seed); }

void System::useVirtualClock(double startUnixSeconds) {
    state().virtualClock = true;
    state().virtualNow = startUnixSeconds;
    state().virtualSteady = 0.0;
}

void System::advanceClock(double seconds) {
    state().virtualNow += seconds;
    // A negative step turns back the wall clock, but steady time must not run backwards.
    if (seconds > 0) state().virtualSteady += seconds;
}

void System::setClock(double unixSeconds) { state().virtualNow = unixSeconds; }
bool System::isVirtualClock() { return state().virtualClock; }

void System::reset() {
    // Returns to the real clock and system time zone, and seeds the random generator afresh.
    state() = SystemState{};
}

}  // namespace engine
