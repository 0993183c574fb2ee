#pragma once
// Japan time (UTC+9) whatever the device's zone: the dates of raids settled after an absence and
// the times of the local notifications. Every sum is 64-bit, so times after January 2038 are right.

#include <cstdint>
#include <string>

namespace common {

class JapanTime final {
public:
    static constexpr int64_t kOffsetSeconds = 9 * 3600;

    // "%02d/%02d %02d:%02d": month/day hour:minute.
    static std::string dateText(int64_t unixSeconds);
    // Hour of the day, 0 to 23.
    static int hourOf(int64_t unixSeconds);
    // Hour, minute and second of the day.
    struct Clock {
        int hour = 0;
        int minute = 0;
        int second = 0;
    };
    static Clock clockOf(int64_t unixSeconds);
};

}  // namespace common
