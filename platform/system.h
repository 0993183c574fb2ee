#pragma once
// The one place that reads wall-clock time, local time and random numbers.
// Tests install a virtual clock, a fixed time zone and a seeded random source.

#include <cstdint>

namespace engine {

struct LocalTime {
    int year = 1970;
    int month = 1;    // 1..12
    int day = 1;      // 1..31
    int hour = 0;
    int minute = 0;
    int second = 0;
    int weekday = 4;  // 0 Sunday
};

class System final {
public:
    // Wall-clock Unix time; 64-bit so it stays right after 2038.
    static int64_t unixTime();
    static double unixTimePrecise();
    // Seconds on a steady clock, for pacing a real frame loop; the virtual clock drives it in tests.
    static double steadySeconds();

    // Local time in the configured zone: the system's, or a fixed offset from UTC.
    static LocalTime localTime(int64_t unixSeconds);
    static LocalTime localTimeNow();
    static void setUtcOffset(int seconds);
    static void useSystemTimeZone();
    // Civil time of a Unix time shifted by a fixed offset (used for Japan time, UTC+9).
    static LocalTime civilTime(int64_t unixSeconds, int offsetSeconds);

    static uint32_t random32();
    static void seedRandom(uint32_t seed);

    // Test clock: time moves only when told.
    static void useVirtualClock(double startUnixSeconds);
    static void advanceClock(double seconds);
    static void setClock(double unixSeconds);
    static bool isVirtualClock();

    // Real clock, system zone, random seed from the device.
    static void reset();
};

}  // namespace engine
