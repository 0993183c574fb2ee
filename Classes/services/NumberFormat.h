#pragma once
// The number texts the player sees: thousands separators, one decimal, Japanese myriad units.

#include <cstdint>
#include <string>

namespace common {

class NumberFormat final {
public:
    // 1234567 -> "1,234,567"; values below 1000 (negatives too) without separators.
    static std::string thousands(long long value, const std::string& unit);
    // 1234.56 -> "1,234.6"; values below 1000 as "%.1f".
    static std::string oneDecimal(long double value, const std::string& unit);
    // 12345678 -> "1234万"; lower digits dropped, nothing rounded.
    static std::string myriad(long long value, const std::string& unit);
    // "%02d/%02d %02d:%02d" month/day hour:minute of the device's local time now.
    static std::string dateTimeNow();
    // Line height of multi-line labels for a font size, in design pixels.
    static int lineHeight(float fontSize, bool bitmapFontMode);

private:
    static std::string groupDigits(long long value);
};

}  // namespace common
