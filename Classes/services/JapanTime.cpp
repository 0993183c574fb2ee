#include "services/JapanTime.h"

#include <algorithm>
#include <cstdio>

#include "platform/system.h"

namespace common {
namespace {

// Far beyond any real date and far from overflowing the calendar arithmetic: a corrupt stored
// time still gives a date text.
constexpr int64_t kFarest = int64_t{1} << 40;

engine::LocalTime civil(int64_t unixSeconds) {
    return engine::System::civilTime(std::clamp(unixSeconds, -kFarest, kFarest), static_cast<int>(JapanTime::kOffsetSeconds));
}

}  // namespace

std::string JapanTime::dateText(int64_t unixSeconds) {
    const engine::LocalTime t = civil(unixSeconds);
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%02d/%02d %02d:%02d", t.month, t.day, t.hour, t.minute);
    return buffer;
}

int JapanTime::hourOf(int64_t unixSeconds) { return civil(unixSeconds).hour; }

JapanTime::Clock JapanTime::clockOf(int64_t unixSeconds) {
    const engine::LocalTime t = civil(unixSeconds);
    return Clock{t.hour, t.minute, t.second};
}

}  // namespace common
