#pragma once
// Conversions between the store's decimal texts, doubles and 64-bit integers that never invoke
// undefined behaviour: out-of-range doubles saturate, NaN reads as 0, bad text reads as 0.

#include <cstdint>
#include <optional>
#include <string>

namespace common {

class SafeNumber final {
public:
    // Truncates toward zero, saturating at the 64-bit range; NaN gives 0.
    static int64_t toInt64(double value);
    // Same, for the int range.
    static int toInt(double value);
    // Leading digits of a decimal text ("123.45" -> 123, "-7x" -> -7, "abc" -> 0), saturating.
    static int64_t parseInt64(const std::string& text);
    // The text as a double ("99.999999" -> 99.999999); bad text gives 0.
    static double parseDouble(const std::string& text);
    // a + b and a * b, saturating instead of overflowing.
    static int64_t addSaturating(int64_t a, int64_t b);
    static int64_t multiplySaturating(int64_t a, int64_t b);
    // A count read from the store's decimal text, kept to its range: zero or more, up to the
    // largest 64-bit integer (saturating, as parseInt64) or the largest double. A text that is
    // no number reads as 0, a negative one ("-1e308") as 0 and an endless one as the top, each
    // with one log line naming the key, said again only when the text changes or after a quiet
    // minute.
    static int64_t storedCount(const std::string& text, const std::string& key);
    static double storedCountReal(const std::string& text, const std::string& key);
    // The same for a count kept as an int: a stored value past the int range reads as the top,
    // with the same line.
    static int storedIntCount(const std::string& text, const std::string& key);
    // A text of decimal digits alone, with a minus sign or not ("1200", "-5"), saturating at the
    // 64-bit range; nothing for any other text ("", "0x10", "1e5", ".5", "12abc", "nan").
    static std::optional<int64_t> wholeNumber(const std::string& text);
    // The store's text forms.
    static std::string sixDecimals(double value);  // "%f"/"%Lf" form, 12.5 -> "12.500000"
    static std::string integerText(int64_t value);  // "%lld" form
};

}  // namespace common
