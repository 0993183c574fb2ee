/*
 * Converts a tagged argument to whichever type the reader asks for, with a default instead of an
 * error on a mismatch. Numbers and booleans convert among each other, while text reads as zero or
 * false and is never parsed. In the other direction text() is empty for the other kinds, and
 * toString() is the one that renders them.
 */
#include "platform/java_bridge.h"

#include <charconv>
#include <cmath>
#include <limits>

namespace engine {
namespace {

const std::string& emptyText() {
    static const std::string empty;
    return empty;
}

int64_t truncated(double value) {
    // NaN fails both comparisons below and would reach the cast, which is undefined for it.
    if (std::isnan(value)) return 0;
    constexpr double kLow = static_cast<double>(std::numeric_limits<int64_t>::min());
    // The largest int64_t, 2^63 - 1, has no exact double and rounds up to 2^63, so the test below
    // must be >=: casting 2^63 itself would overflow.
    constexpr double kHigh = static_cast<double>(std::numeric_limits<int64_t>::max());
    if (value <= kLow) return std::numeric_limits<int64_t>::min();
    if (value >= kHigh) return std::numeric_limits<int64_t>::max();
    return static_cast<int64_t>(value);
}

}  // namespace

const std::string& JavaArg::text() const {
    const auto* text = std::get_if<std::string>(&value_);
    return text ? *text : emptyText();
}

int64_t JavaArg::integer() const {
    switch (kind()) {
        case Kind::Integer: return std::get<int64_t>(value_);
        case Kind::Bool: return std::get<bool>(value_) ? 1 : 0;
        case Kind::Real: return truncated(std::get<double>(value_));
        case Kind::Text: return 0;
    }
    return 0;
}

bool JavaArg::boolean() const {
    switch (kind()) {
        case Kind::Bool: return std::get<bool>(value_);
        case Kind::Integer: return std::get<int64_t>(value_) != 0;
        case Kind::Real: return std::get<double>(value_) != 0.0;
        case Kind::Text: return false;
    }
    return false;
}

double JavaArg::real() const {
    switch (kind()) {
        case Kind::Real: return std::get<double>(value_);
        case Kind::Integer: return static_cast<double>(std::get<int64_t>(value_));
        case Kind::Bool: return std::get<bool>(value_) ? 1.0 : 0.0;
        case Kind::Text: return 0.0;
    }
    return 0.0;
}

std::string JavaArg::toString() const {
    switch (kind()) {
        case Kind::Text: return std::get<std::string>(value_);
        case Kind::Integer: return std::to_string(std::get<int64_t>(value_));
        case Kind::Bool: return std::get<bool>(value_) ? "true" : "false";
        case Kind::Real: {
            char buffer[32];
            // to_chars gives the shortest text that reads back as the same double, and writes no
            // terminator, so the end must come from written.ptr.
            const auto written = std::to_chars(buffer, buffer + sizeof buffer, std::get<double>(value_));
            return std::string(buffer, written.ptr);
        }
    }
    return {};
}

const JavaArg& javaArgAt(const std::vector<JavaArg>& args, size_t index) {
    // Static, so the reference for a missing index outlives the call; a reference to a real
    // element lives only as long as args.
    static const JavaArg none{std::string()};
    return index < args.size() ? args[index] : none;
}

}  // namespace engine
