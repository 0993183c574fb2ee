/*
 * Reads a StoreValue as an integer, bool, double or text by switching on which alternative it
 * holds: 0 is int64_t, 1 bool, 2 double, and the default branch takes text. Text passes through
 * one shared trimming step and then from_chars, which stops at the first character that is not
 * part of the number. Nothing here keeps state or reports failure, so a caller cannot tell a
 * stored 0 from text that could not be read.
 */
#include "platform/store/ValueConversion.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <string_view>

namespace engine {
namespace {

constexpr int64_t kInt64Min = std::numeric_limits<int64_t>::min();
constexpr int64_t kInt64Max = std::numeric_limits<int64_t>::max();
// 2^63: the first double above every int64.
constexpr double kInt64Limit = 9223372036854775808.0;

// Skips blanks and one plus sign, because from_chars accepts neither. "+-5" keeps its plus, so it
// fails to parse and reads as 0 instead of -5. All-blank text gives an empty view.
std::string_view numberStart(std::string_view text) {
    const size_t first = text.find_first_not_of(" \t\n\r\f\v");
    if (first == std::string_view::npos) return {};
    text.remove_prefix(first);
    if (text.size() > 1 && text[0] == '+' && text[1] != '-') text.remove_prefix(1);
    return text;
}

int64_t textAsInteger64(std::string_view text) {
    text = numberStart(text);
    int64_t result = 0;
    const std::errc error = std::from_chars(text.data(), text.data() + text.size(), result).ec;
    // Out of range means digits were matched, so text[0] exists and its sign picks the limit.
    if (error == std::errc::result_out_of_range) return text[0] == '-' ? kInt64Min : kInt64Max;
    // "12abc" gives 12, and "1e3" gives 1 here although textAsDouble reads it as 1000.
    return error == std::errc() ? result : 0;
}

double textAsDouble(std::string_view text) {
    text = numberStart(text);
    double result = 0.0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), result);
    if (error == std::errc::result_out_of_range) {
        // Overflow or underflow: strtod gives the infinity or the tiny value; the matched
        // range holds only digits, signs, exponent and the point.
        const std::string matched(text.data(), end);
        // strtod needs a terminated string, which the view does not promise; hence the copy.
        return std::strtod(matched.c_str(), nullptr);
    }
    return error == std::errc() ? result : 0.0;
}

bool isTrueWord(std::string_view text) {
    constexpr std::string_view word = "true";
    const std::string_view trimmed = numberStart(text);
    if (trimmed.size() < word.size()) return false;
    for (size_t i = 0; i < word.size(); ++i) {
        // tolower is undefined for negative char values, so bytes above 127 must be cast first.
        if (std::tolower(static_cast<unsigned char>(trimmed[i])) != word[i]) return false;
    }
    return trimmed.find_first_not_of(" \t\n\r\f\v", word.size()) == std::string_view::npos;
}

// Casting NaN or an out-of-range double to int64_t is undefined, so those cases leave before the
// cast. 2^63 itself does not fit and needs >=, while -2^63 fits exactly and needs only <.
int64_t doubleAsInteger64(double value) {
    if (std::isnan(value)) return 0;
    if (value >= kInt64Limit) return kInt64Max;
    if (value < -kInt64Limit) return kInt64Min;
    return static_cast<int64_t>(value);
}

std::string doubleAsText(double value) {
    // Fixed notation, shortest form that reads back exactly: no exponent, so an integer
    // reader still sees the whole number. Room for the longest subnormal.
    char buffer[400];
    const auto [end, error] = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed);
    if (error != std::errc()) return "0";
    return std::string(buffer, end);
}

}  // namespace

int64_t storeValueAsInteger64(const StoreValue& value) {
    switch (value.index()) {
        case 0: return std::get<int64_t>(value);
        case 1: return std::get<bool>(value) ? 1 : 0;
        case 2: return doubleAsInteger64(std::get<double>(value));
        default: return textAsInteger64(std::get<std::string>(value));
    }
}

int storeValueAsInteger(const StoreValue& value) {
    const int64_t wide = storeValueAsInteger64(value);
    // Clamping to the range of int keeps the sign: with a 32-bit int, 3000000000 becomes
    // 2147483647 instead of wrapping to a negative number.
    return static_cast<int>(std::clamp<int64_t>(wide, std::numeric_limits<int>::min(),
                                                std::numeric_limits<int>::max()));
}

bool storeValueAsBool(const StoreValue& value) {
    switch (value.index()) {
        case 0: return std::get<int64_t>(value) != 0;
        case 1: return std::get<bool>(value);
        case 2: {
            const double number = std::get<double>(value);
            // NaN compares unequal to 0, so without the second test it would count as true.
            return number != 0.0 && !std::isnan(number);
        }
        default: {
            const std::string& text = std::get<std::string>(value);
            // The word is tried first because "true" holds no number and would read as 0. "0.5" is
            // true here, though its integer reading is 0.
            if (isTrueWord(text)) return true;
            const double number = textAsDouble(text);
            return number != 0.0 && !std::isnan(number);
        }
    }
}

double storeValueAsDouble(const StoreValue& value) {
    switch (value.index()) {
        case 0: return static_cast<double>(std::get<int64_t>(value));
        case 1: return std::get<bool>(value) ? 1.0 : 0.0;
        case 2: return std::get<double>(value);
        default: return textAsDouble(std::get<std::string>(value));
    }
}

std::string storeValueAsText(const StoreValue& value) {
    switch (value.index()) {
        case 0: return std::to_string(std::get<int64_t>(value));
        // Digits rather than words, so the text reads back as the same 1 or 0 through the number
        // parsers.
        case 1: return std::get<bool>(value) ? "1" : "0";
        case 2: return doubleAsText(std::get<double>(value));
        default: return std::get<std::string>(value);
    }
}

}  // namespace engine
