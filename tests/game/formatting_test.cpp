// Number texts, settings format texts and UTF-8 truncation.

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "services/NumberFormat.h"
#include "services/SafeNumber.h"
#include "services/TextFormat.h"
#include "platform/log.h"

namespace {

using common::NumberFormat;
using common::SafeNumber;
using common::TextFormat;

// Separators go in from 1000 upwards, the unit is appended unchanged, and negative values stay
// ungrouped, as -5000 shows. LLONG_MAX is the longest positive input.
TEST(NumberFormat, ThousandsSeparators) {
    const struct { long long value; const char* unit; const char* text; } cases[] = {
        {0, "", "0"},           {999, "", "999"},          {1000, "", "1,000"},
        {1000001, "", "1,000,001"}, {1234567, "人", "1,234,567人"}, {-5000, "", "-5000"},
        {LLONG_MAX, "", "9,223,372,036,854,775,807"},
    };
    for (const auto& c : cases) EXPECT_EQ(NumberFormat::thousands(c.value, c.unit), c.text) << c.value;
}

TEST(NumberFormat, OneDecimal) {
    const struct { long double value; const char* text; } cases[] = {
        {0.0L, "0.0"},          {12.5L, "12.5"},        {999.96L, "1000.0"},       {1000.0L, "1,000.0"},
        {1234.56L, "1,234.6"},  {1234.96L, "1,235.0"},  {1999999.97L, "2,000,000.0"}, {-3.25L, "-3.2"},
    };
    for (const auto& c : cases) EXPECT_EQ(NumberFormat::oneDecimal(c.value, ""), c.text) << static_cast<double>(c.value);
    EXPECT_EQ(NumberFormat::oneDecimal(12.5L, "人"), "12.5人");
    // Only the presence of a text is required for 1e30, which is far above the 64-bit limit of
    // about 9.2e18; the exact digits are left open.
    EXPECT_FALSE(NumberFormat::oneDecimal(1e30L, "").empty()) << "past the 64-bit range it saturates";
}

// The largest unit that fits is used and the rest is cut off, never rounded: 12345678 / 10000 =
// 1234.5678 gives 1234万, and 99999999 stays 9999万 instead of becoming 1億. Values below 10000,
// negative ones included, are printed plainly.
TEST(NumberFormat, MyriadUnits) {
    const struct { long long value; const char* text; } cases[] = {
        {9999, "9999"},       {10000, "1万"},   {12345678, "1234万"}, {99999999, "9999万"},
        {100000000, "1億"},   {10000000000000000LL, "1京"}, {LLONG_MAX, "922京"}, {-20000, "-20000"},
    };
    for (const auto& c : cases) EXPECT_EQ(NumberFormat::myriad(c.value, ""), c.text) << c.value;
}

// Sizes 25 and 28 share the height 65 while 24 gives 64, so no single factor with one rounding
// rule fits all three. Replacing the steps by a plain multiplication would move lines of text.
TEST(NumberFormat, LineHeightFollowsSinglePrecisionSteps) {
    EXPECT_EQ(NumberFormat::lineHeight(25, true), 65);
    EXPECT_EQ(NumberFormat::lineHeight(28, true), 65);
    EXPECT_EQ(NumberFormat::lineHeight(24, true), 64);
    EXPECT_EQ(NumberFormat::lineHeight(20, false), 26);
}

// Converting a double beyond the integer's range, or a NaN, is undefined in C++, so these helpers
// clamp to the nearest limit and turn NaN into 0. Within the range the fraction is cut off:
// 99.999999 becomes 99, not 100. Text that holds no number reads as 0.
TEST(SafeNumber, ConversionsNeverOverflow) {
    EXPECT_EQ(SafeNumber::toInt64(1e300), LLONG_MAX);
    EXPECT_EQ(SafeNumber::toInt64(-1e300), LLONG_MIN);
    EXPECT_EQ(SafeNumber::toInt64(std::nan("")), 0);
    EXPECT_EQ(SafeNumber::toInt64(99.999999), 99);
    EXPECT_EQ(SafeNumber::toInt(3e10), INT_MAX);
    EXPECT_EQ(SafeNumber::parseInt64("123.450000"), 123);
    EXPECT_EQ(SafeNumber::parseInt64("abc"), 0);
    EXPECT_EQ(SafeNumber::parseInt64("99999999999999999999999"), LLONG_MAX);
    EXPECT_DOUBLE_EQ(SafeNumber::parseDouble("99.999999"), 99.999999);
    EXPECT_EQ(SafeNumber::parseDouble("x"), 0.0);
    EXPECT_EQ(SafeNumber::addSaturating(LLONG_MAX, 5), LLONG_MAX);
    // Half the maximum times 3 would overflow a signed 64-bit integer, which is undefined as well;
    // the product stops at the limit.
    EXPECT_EQ(SafeNumber::multiplySaturating(LLONG_MAX / 2, 3), LLONG_MAX);
    EXPECT_EQ(SafeNumber::sixDecimals(12.5), "12.500000");
    // A count at the top plus a tick's income is stored as the top, never as "inf".
    const double top = std::numeric_limits<double>::max();
    EXPECT_EQ(SafeNumber::sixDecimals(top + top / 20), SafeNumber::sixDecimals(top));
    // The largest double written out with all its digits must read back as the same value, so a
    // count at the top survives being stored and loaded.
    EXPECT_EQ(SafeNumber::parseDouble(SafeNumber::sixDecimals(top + top / 20)), top);
}

TEST(SafeNumber, StoredCountsAreKeptToTheirRangeAndWhatLiesOutsideIsOneLine) {
    const double kMaxDouble = std::numeric_limits<double>::max();
    const struct {
        const char* text;
        // Read from the digits and not by way of a double: 9007199254740993 is 2^53 + 1, which a
        // double can only hold as ...992, as the next column shows.
        int64_t asInteger;
        double asReal;
        // True for negative, malformed, empty or non-finite texts and for those too large for a
        // double. "1e308" is still a valid double, so only its integer saturates and nothing is
        // logged; "1e-400" quietly becomes 0.
        bool logged;
    } cases[] = {
        {"1234.560000", 1234, 1234.56, false},
        {"0", 0, 0.0, false},
        {"9007199254740993", 9007199254740993LL, 9007199254740992.0, false},  // digits read exactly
        {"9223372036854775807", LLONG_MAX, 9223372036854775807.0, false},
        {"99999999999999999999999", LLONG_MAX, 1e23, false},  // saturates, as it always did
        {"1e308", LLONG_MAX, 1e308, false},
        {"1e-400", 0, 0.0, false},
        {"-1e308", 0, 0.0, true},
        {"-5", 0, 0.0, true},
        {"-0.5", 0, 0.0, true},
        {"abc", 0, 0.0, true},
        {"12abc", 0, 0.0, true},
        {"", 0, 0.0, true},
        {"nan", 0, 0.0, true},
        {"inf", LLONG_MAX, kMaxDouble, true},
        {"1e400", LLONG_MAX, kMaxDouble, true},
    };
    std::vector<std::string> lines;
    // The sink refers to the local vector, so it has to be taken out again before this function
    // returns.
    engine::Log::setSink([&](engine::LogLevel, const std::string& line) { lines.push_back(line); });
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string("\"") + c.text + "\"");
        // Repeated messages are suppressed, so without this a row could stay silent because an
        // earlier row had already logged the same line.
        engine::Log::forgetAllRepeats();
        lines.clear();
        EXPECT_EQ(SafeNumber::storedCount(c.text, "current_count"), c.asInteger);
        EXPECT_EQ(SafeNumber::storedCountReal(c.text, "total_count"), c.asReal);
        // A bad text is read under two different keys and gives one line for each. This has to be
        // an ASSERT because lines[0] is used next and would not exist if nothing had been logged.
        ASSERT_EQ(lines.size(), c.logged ? 2u : 0u);
        if (c.logged) {
            EXPECT_NE(lines[0].find("\"current_count\""), std::string::npos) << lines[0];
        }
    }
    // Read again and again, as the header does twenty times a second, it is said once.
    lines.clear();
    // This key has not been read before in the test, so the first of the 100 reads logs and the
    // other 99 are held back.
    for (int i = 0; i < 100; ++i) SafeNumber::storedCountReal("-1e308", "fecundity");
    EXPECT_EQ(lines.size(), 1u);
    engine::Log::setSink({});
    engine::Log::forgetAllRepeats();
}

// The type of the argument decides how it is passed on, so "%d" prints a 64-bit number in full.
// Flags and widths are kept: 42 through "%05d" is 00042, and "ab" through "%-4s" gets two blanks
// behind it.
TEST(TextFormat, FillsMatchingConversionsWhateverTheirLengthModifier) {
    EXPECT_EQ(TextFormat::format("%sを%d人で解放", {"騎士", 3}), "騎士を3人で解放");
    EXPECT_EQ(TextFormat::format("%lld人", {1234567890123LL}), "1234567890123人");
    EXPECT_EQ(TextFormat::format("%d", {1234567890123LL}), "1234567890123") << "no truncation to int";
    EXPECT_EQ(TextFormat::format("%.1f倍 100%%", {1.5}), "1.5倍 100%");
    EXPECT_EQ(TextFormat::format("%05d|%-4s|", {42, "ab"}), "00042|ab  |");
    EXPECT_EQ(TextFormat::format("なし", {}), "なし");
}

TEST(TextFormat, MismatchedTextsAreShownUnformatted) {
    // Each row is offered the single number 5. When a text does not fit, it comes back character
    // for character and no part of it is filled.
    const struct { const char* format; } cases[] = {
        {"%s人"},            // text where a number is passed
        {"%d %d"},           // one conversion too many
        {"%n"},              // never filled
        {"%*d"},             // width from an argument
        {"残り%"},            // dangling percent
        {"%999999999d人"},    // a field of a billion characters from a downloaded text
        {"%1.999999999d"},   // likewise as a precision
        {"%1.2.3d"},         // two precisions
    };
    for (const auto& c : cases) {
        EXPECT_FALSE(TextFormat::fits(c.format, {5})) << c.format;
        EXPECT_EQ(TextFormat::format(c.format, {5}), c.format);
    }
    EXPECT_EQ(TextFormat::format("%d", {}), "%d");
    // 5 characters, the bar and 100 more make 106, so the width limit rejects nothing up to 100.
    EXPECT_EQ(TextFormat::format("%-05d|%100d", {7, 1}).size(), 106u) << "fields up to 100 wide are filled";
}

TEST(TextFormat, LongTextsGrowAndTruncationKeepsCharactersWhole) {
    const std::string longName(5000, 'a');
    EXPECT_EQ(TextFormat::format("<%s>", {longName}).size(), 5002u);
    const std::string japanese = "無量大数";  // 3 bytes a character
    // Two characters take 6 bytes. The seventh would be the first byte of a third character, which
    // is dropped whole; a limit of 2 has no room for even one and gives an empty text.
    EXPECT_EQ(TextFormat::truncateUtf8(japanese, 7), "無量");
    EXPECT_EQ(TextFormat::truncateUtf8(japanese, 6), "無量");
    EXPECT_EQ(TextFormat::truncateUtf8(japanese, 2), "");
    EXPECT_EQ(TextFormat::truncateUtf8(japanese, 100), japanese);
    // Counts characters, not bytes: 3 kana and 3 letters are 6, although they occupy 12 bytes.
    EXPECT_EQ(TextFormat::utf8Length("あいうabc"), 6u);
}

}  // namespace
