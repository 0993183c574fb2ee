#include "services/SafeNumber.h"

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>

namespace common {
namespace {
constexpr int64_t kMax = std::numeric_limits<int64_t>::max();
constexpr int64_t kMin = std::numeric_limits<int64_t>::min();
// 2^63 as a double: every double at or above it is out of range.
constexpr double kTwoTo63 = 9223372036854775808.0;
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

std::string SafeNumber::sixDecimals(double value) {
    char buffer[512];
    std::snprintf(buffer, sizeof buffer, "%f", std::isnan(value) ? 0.0 : value);
    return buffer;
}

std::string SafeNumber::integerText(int64_t value) {
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%lld", static_cast<long long>(value));
    return buffer;
}

}  // namespace common
