/*
 * Reads a value of the tree as whatever scalar or container the caller asks for, answering a type
 * that does not fit with a neutral result instead of an error. The scalar getters switch on the
 * stored type and send text through the from_chars helpers above them. asInt narrows asInt64 and
 * asFloat narrows asDouble, so both widths follow the same rules. The container getters fall back
 * to an empty container, and the key lookups build on that.
 */
#include "platform/value.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <limits>
#include <string_view>

namespace engine {
namespace {

// Where a number in a text starts: after leading blanks and a '+' (which from_chars refuses).
std::string_view numberStart(const std::string& text) {
    std::string_view rest(text);
    while (!rest.empty() && std::isspace(static_cast<unsigned char>(rest.front()))) rest.remove_prefix(1);
    // The '+' goes only when a digit or '.' follows: "+5" reads as 5, while "+-5" keeps its '+',
    // fails to parse and reads as 0.
    if (rest.size() > 1 && rest[0] == '+' && (std::isdigit(static_cast<unsigned char>(rest[1])) || rest[1] == '.')) {
        rest.remove_prefix(1);
    }
    return rest;
}

// Parsing stops at the first character that does not fit, so "12abc" gives 12 and "3.9" gives 3.
// Text without a leading number gives 0.
int64_t leadingInteger(const std::string& text) {
    const std::string_view digits = numberStart(text);
    int64_t value = 0;
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
    (void)end;
    if (error == std::errc::result_out_of_range) {
        // Out of range means digits were matched, so the text is not empty and front() is valid.
        return digits.front() == '-' ? std::numeric_limits<int64_t>::min() : std::numeric_limits<int64_t>::max();
    }
    return error == std::errc() ? value : 0;
}

// Locale-independent, unlike strtod: the decimal point is always '.'. Out of range reads as 0.
double leadingReal(const std::string& text) {
    const std::string_view digits = numberStart(text);
    double value = 0.0;
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
    (void)end;
    return error == std::errc() ? value : 0.0;
}

int64_t realToInt64(double value) {
    constexpr double limit = 9223372036854775808.0;  // 2^63, the first double past int64's range
    if (std::isnan(value)) return 0;
    // Casting a double outside int64's range is undefined, so both ends saturate first. -2^63
    // itself fits and reaches the cast, which drops the fraction: -2.7 becomes -2.
    if (value >= limit) return std::numeric_limits<int64_t>::max();
    if (value < -limit) return std::numeric_limits<int64_t>::min();
    return static_cast<int64_t>(value);
}

bool equalsIgnoringCase(std::string_view text, std::string_view word) {
    return std::ranges::equal(text, word, [](char a, char b) {
        return std::tolower(static_cast<unsigned char>(a)) == std::tolower(static_cast<unsigned char>(b));
    });
}

// %g with the fewest significant digits (15 to 17) that read back as the same double.
std::string shortReal(double value) {
    char buffer[64];
    // 0.1 is finished at 15 digits, while the sum 0.1 + 0.2 needs 17 and prints
    // 0.30000000000000004.
    for (int precision = 15; precision <= 17; ++precision) {
        const auto written = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::general, precision);
        double readBack = 0.0;
        std::from_chars(buffer, written.ptr, readBack);
        // NaN never equals itself, so the isfinite test is what ends its loop on the first pass.
        if (readBack == value || precision == 17 || !std::isfinite(value)) return std::string(buffer, written.ptr);
    }
    return {};
}

}  // namespace

int Value::asInt() const {
    // Saturates rather than wraps: 3000000000 comes back as 2147483647.
    return static_cast<int>(std::clamp<int64_t>(asInt64(), std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}

int64_t Value::asInt64() const {
    switch (getType()) {
        case Type::Bool: return std::get<bool>(data_) ? 1 : 0;
        case Type::Integer: return std::get<int64_t>(data_);
        case Type::Real: return realToInt64(std::get<double>(data_));
        case Type::Text: return leadingInteger(std::get<std::string>(data_));
        default: return 0;
    }
}

float Value::asFloat() const {
    const double value = asDouble();
    // Beyond float's range the conversion is undefined; saturate to infinity as the hardware would.
    if (std::isfinite(value) && std::fabs(value) > std::numeric_limits<float>::max()) {
        return value > 0 ? std::numeric_limits<float>::infinity() : -std::numeric_limits<float>::infinity();
    }
    return static_cast<float>(value);
}

double Value::asDouble() const {
    switch (getType()) {
        case Type::Bool: return std::get<bool>(data_) ? 1.0 : 0.0;
        case Type::Integer: return static_cast<double>(std::get<int64_t>(data_));
        case Type::Real: return std::get<double>(data_);
        case Type::Text: return leadingReal(std::get<std::string>(data_));
        default: return 0.0;
    }
}

bool Value::asBool() const {
    switch (getType()) {
        case Type::Bool: return std::get<bool>(data_);
        case Type::Integer: return std::get<int64_t>(data_) != 0;
        // NaN compares unequal to 0.0, so it needs its own test to count as false.
        case Type::Real: return std::get<double>(data_) != 0.0 && !std::isnan(std::get<double>(data_));
        case Type::Text: {
            const std::string& text = std::get<std::string>(data_);
            // The words must match whole. Other text is true only when it starts with a nonzero
            // number: "0.5" is true, "0", "no" and "" are false.
            if (equalsIgnoringCase(text, "true") || equalsIgnoringCase(text, "yes")) return true;
            const double number = leadingReal(text);
            return number != 0.0 && !std::isnan(number);
        }
        default: return false;
    }
}

std::string Value::asString() const {
    switch (getType()) {
        case Type::Bool: return std::get<bool>(data_) ? "true" : "false";
        case Type::Integer: return std::to_string(std::get<int64_t>(data_));
        case Type::Real: return shortReal(std::get<double>(data_));
        case Type::Text: return std::get<std::string>(data_);
        default: return {};
    }
}

const ValueVector& Value::asValueVector() const& {
    // The result is a reference, so the fallback must outlive the call; one static empty vector
    // serves every mismatch.
    static const ValueVector empty;
    const auto* vector = std::get_if<ValueVector>(&data_);
    return vector ? *vector : empty;
}

const ValueMap& Value::asValueMap() const& {
    static const ValueMap empty;
    const auto* map = std::get_if<ValueMap>(&data_);
    return map ? *map : empty;
}

// Called on a temporary, this moves the container out and returns it by value, since a reference
// would dangle once the temporary is gone.
ValueVector Value::asValueVector() && {
    auto* vector = std::get_if<ValueVector>(&data_);
    return vector ? std::move(*vector) : ValueVector();
}

ValueMap Value::asValueMap() && {
    auto* map = std::get_if<ValueMap>(&data_);
    return map ? std::move(*map) : ValueMap();
}

// A missing key and a value that is not a map both give the shared null, so lookups can be chained
// without checks in between. A found entry is a reference into this value's own map.
const Value& Value::at(const std::string& key) const {
    static const Value null;
    const ValueMap& map = asValueMap();
    const auto found = map.find(key);
    return found == map.end() ? null : found->second;
}

bool Value::has(const std::string& key) const { return asValueMap().contains(key); }

}  // namespace engine
