#include "services/SafeNumber.h"

#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <optional>

#include "platform/log.h"

namespace common {
namespace {
constexpr int64_t kMax = std::numeric_limits<int64_t>::max();
constexpr int64_t kMin = std::numeric_limits<int64_t>::min();
// 2^63 as a double: every double at or above it is out of range.
constexpr double kTwoTo63 = 9223372036854775808.0;
constexpr size_t kTextShownInLog = 40;

// The whole text as a decimal number, in fixed or exponent form; nothing when it is not one.
std::optional<double> decimalNumber(const std::string& text) {
    double value = 0.0;
    const char* end = text.data() + text.size();
    const auto [stop, error] = std::from_chars(text.data(), end, value, std::chars_format::general);
    if (text.empty() || stop != end) return std::nullopt;
    // Out of range either way: strtod tells an overflow (an infinity) from an underflow (about 0).
    if (error == std::errc::result_out_of_range) return std::strtod(text.c_str(), nullptr);
    if (error != std::errc() || std::isnan(value)) return std::nullopt;
    return value;
}

void reportBadCount(const std::string& key, const std::string& text, const char* readAs) {
    const std::string shown = text.size() > kTextShownInLog ? text.substr(0, kTextShownInLog) + "..." : text;
    engine::logRepeating(("stored count " + key).c_str(), engine::LogLevel::Warning,
                         "store: \"%s\" holds \"%s\", which is no count; read as %s", key.c_str(), shown.c_str(),
                         readAs);
}

// The count as a finite number of zero or more; what lies outside is reported and read as the
// nearest end of the range (0 for a text that is no number).
double countInRange(const std::string& text, const std::string& key, const char* topText, double top) {
    const std::optional<double> number = decimalNumber(text);
    if (!number || *number < 0) {
        reportBadCount(key, text, "0");
        return 0.0;
    }
    if (std::isinf(*number)) {
        reportBadCount(key, text, topText);
        return top;
    }
    return *number;
}
}  // namespace

int64_t SafeNumber::toInt64(double value) {
    if (std::isnan(value)) return 0;
    if (value >= kTwoTo63) return kMax;
    if (value < -kTwoTo63) return kMin;
    return static_cast<int64_t>(value);
}

int SafeNumber::toInt(double value) {
    if (std::isnan(value)) return 0;
    if (value >= static_cast<double>(std::numeric_limits<int>::max())) return std::numeric_limits<int>::max();
    if (value <= static_cast<double>(std::numeric_limits<int>::min())) return std::numeric_limits<int>::min();
    return static_cast<int>(value);
}

int64_t SafeNumber::parseInt64(const std::string& text) {
    errno = 0;
    char* end = nullptr;
    const long long v = std::strtoll(text.c_str(), &end, 10);
    if (end == text.c_str()) return 0;
    // strtoll saturates and sets ERANGE, which is the reading we want.
    return static_cast<int64_t>(v);
}

double SafeNumber::parseDouble(const std::string& text) {
    char* end = nullptr;
    const double v = std::strtod(text.c_str(), &end);
    if (end == text.c_str() || std::isnan(v)) return 0.0;
    return v;
}

int64_t SafeNumber::addSaturating(int64_t a, int64_t b) {
    int64_t r = 0;
    if (__builtin_add_overflow(a, b, &r)) return b > 0 ? kMax : kMin;
    return r;
}

int64_t SafeNumber::multiplySaturating(int64_t a, int64_t b) {
    int64_t r = 0;
    if (__builtin_mul_overflow(a, b, &r)) return ((a < 0) != (b < 0)) ? kMin : kMax;
    return r;
}

int64_t SafeNumber::storedCount(const std::string& text, const std::string& key) {
    const double number = countInRange(text, key, "9223372036854775807", kTwoTo63);
    // Digits read exactly, past 2^53 too; only an exponent form goes through the double.
    if (text.find_first_of("eE") != std::string::npos || number == kTwoTo63) return toInt64(number);
    return number == 0.0 ? 0 : parseInt64(text);
}

int SafeNumber::storedIntCount(const std::string& text, const std::string& key) {
    const int64_t count = storedCount(text, key);
    constexpr int kTop = std::numeric_limits<int>::max();
    if (count <= kTop) return static_cast<int>(count);
    reportBadCount(key, text, "2147483647");
    return kTop;
}

double SafeNumber::storedCountReal(const std::string& text, const std::string& key) {
    return countInRange(text, key, "the largest double", std::numeric_limits<double>::max());
}

std::optional<int64_t> SafeNumber::wholeNumber(const std::string& text) {
    const size_t digits = !text.empty() && text.front() == '-' ? 1 : 0;
    if (text.size() == digits) return std::nullopt;
    for (size_t i = digits; i < text.size(); ++i) {
        if (text[i] < '0' || text[i] > '9') return std::nullopt;
    }
    return parseInt64(text);
}

std::string SafeNumber::sixDecimals(double value) {
    char buffer[512];
    // A sum past the largest double is kept at it: "inf" would read back only through a clamp.
    const double finite = std::isnan(value) ? 0.0
                          : std::isinf(value) ? std::copysign(std::numeric_limits<double>::max(), value)
                                              : value;
    std::snprintf(buffer, sizeof buffer, "%f", finite);
    return buffer;
}

std::string SafeNumber::integerText(int64_t value) {
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%lld", static_cast<long long>(value));
    return buffer;
}

}  // namespace common
