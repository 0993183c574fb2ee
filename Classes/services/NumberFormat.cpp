/*
 * Turns counts and the device's clock into display texts, with the caller's unit appended to the
 * numbers. The comma texts go through groupDigits, while myriad divides down to one unit word.
 * oneDecimal rounds, whereas myriad cuts the lower digits off.
 */
#include "services/NumberFormat.h"

#include <cstdio>
#include <vector>

#include "platform/system.h"
#include "services/SafeNumber.h"

namespace common {
namespace {
const char* const kMyriadWords[] = {"",   "万", "億",     "兆",     "京",     "垓",       "𥝱",       "穣",     "溝",
                                    "澗", "正", "載",     "極",     "恒河沙", "阿僧祇",   "那由他",   "不可思議", "無量大数"};
}

std::string NumberFormat::groupDigits(long long value) {
    std::vector<long long> groups;
    // Splits off groups from the lowest up: 1234567 gives 567, then 234, and leaves 1, so they are
    // appended in reverse. A negative value skips the loop.
    while (value >= 1000) {
        groups.push_back(value % 1000);
        value /= 1000;
    }
    std::string out = std::to_string(value);
    char buffer[8];
    for (auto it = groups.rbegin(); it != groups.rend(); ++it) {
        std::snprintf(buffer, sizeof buffer, ",%03lld", *it);
        out += buffer;
    }
    return out;
}

std::string NumberFormat::thousands(long long value, const std::string& unit) {
    if (value < 1000) return std::to_string(value) + unit;
    return groupDigits(value) + unit;
}

std::string NumberFormat::oneDecimal(long double value, const std::string& unit) {
    const long long whole = SafeNumber::toInt64(static_cast<double>(value));
    char buffer[512];
    if (whole < 1000) {
        std::snprintf(buffer, sizeof buffer, "%.1Lf", value);
        return buffer + unit;
    }
    const long double fraction = value - static_cast<long double>(whole);
    std::snprintf(buffer, sizeof buffer, "%.1Lf", fraction);
    long long shownWhole = whole;
    char digit = '0';
    // A fraction that rounds up to 1.0 must carry: that of 1234.96 prints as "1.0", so the text
    // becomes 1,235.0. For 1234.56 it prints as "0.6", and the third character is the digit.
    if (buffer[0] == '1') {
        shownWhole = SafeNumber::addSaturating(whole, 1);
    } else {
        digit = buffer[2];
    }
    return groupDigits(shownWhole) + "." + digit + unit;
}

std::string NumberFormat::myriad(long long value, const std::string& unit) {
    if (value < 10000) return std::to_string(value) + unit;
    int index = 0;
    // The largest long long stops at index 4 with 922 left, well inside the word table.
    while (value >= 10000) {
        value /= 10000;
        ++index;
    }
    return std::to_string(value) + kMyriadWords[index] + unit;
}

std::string NumberFormat::dateTimeNow() {
    const engine::LocalTime t = engine::System::localTimeNow();
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%02d/%02d %02d:%02d", t.month, t.day, t.hour, t.minute);
    return buffer;
}

int NumberFormat::lineHeight(float fontSize, bool bitmapFontMode) {
    if (!bitmapFontMode) return static_cast<int>(fontSize * 1.3f);
    // Single-precision steps on purpose: 24 gives 64, 25 and 28 give 65.
    volatile float q = 50.0f / fontSize;
    // On paper the result is 65 for any size; volatile makes each step round to float, and the
    // cast turns a result just under 65 into 64.
    volatile float m = 1.3f * q;
    volatile float h = fontSize * m;
    return static_cast<int>(h);
}

}  // namespace common
