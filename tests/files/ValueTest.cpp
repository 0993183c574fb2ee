/*
 * Pins down how a Value converts between types and how it behaves as a tree of maps and vectors.
 * Conversions always give an answer: out-of-range integers clamp, and content without a sensible
 * reading becomes zero, false or empty. Lookups follow the same idea, so a chain of at() calls can
 * run through missing keys and wrong types and end in a null. The last tests cover lifetime and
 * copying.
 */
#include "platform/value.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <cstdint>
#include <limits>
#include <string>

namespace {

using engine::Value;
using engine::ValueMap;
using engine::ValueVector;

constexpr int64_t kInt64Max = std::numeric_limits<int64_t>::max();
constexpr int64_t kInt64Min = std::numeric_limits<int64_t>::min();
const double kNaN = std::numeric_limits<double>::quiet_NaN();

// One value with the result expected from each scalar getter. Rows are filled by position, so the
// order of the fields matters. asFloat() has no column and is covered by the next test.
struct ConversionCase {
    const char* label;
    Value value;
    int asInt;
    int64_t asInt64;
    double asDouble;
    bool asBool;
    std::string asString;
};

TEST(ValueTest, ConvertsEveryTypeToEveryScalar) {
    // Each getter converts from the stored value on its own, not from another getter's result. The
    // text "1e3" shows it: asInt() stops at the "e" and gives 1, while asDouble() reads 1000.
    // Likewise 5000000000 clamps to INT_MAX as an int but stays whole as an int64. Text is true
    // when it is a word such as "true" or "YES" or starts with a nonzero number, so "12abc" is
    // true and "abc" and "0.0" are false.
    const ConversionCase cases[] = {
        {"null", Value(), 0, 0, 0.0, false, ""},
        {"true", Value(true), 1, 1, 1.0, true, "true"},
        {"false", Value(false), 0, 0, 0.0, false, "false"},
        {"integer", Value(42), 42, 42, 42.0, true, "42"},
        {"negative integer", Value(-7), -7, -7, -7.0, true, "-7"},
        {"integer past int", Value(int64_t{5000000000}), INT_MAX, 5000000000, 5e9, true, "5000000000"},
        {"integer below int", Value(int64_t{-5000000000}), INT_MIN, -5000000000, -5e9, true, "-5000000000"},
        {"int64 max", Value(kInt64Max), INT_MAX, kInt64Max, 9223372036854775807.0, true, "9223372036854775807"},
        {"real truncates", Value(2.9), 2, 2, 2.9, true, "2.9"},
        {"negative real truncates toward zero", Value(-2.9), -2, -2, -2.9, true, "-2.9"},
        {"zero real", Value(0.0), 0, 0, 0.0, false, "0"},
        {"real past int64", Value(1e20), INT_MAX, kInt64Max, 1e20, true, "1e+20"},
        {"real below int64", Value(-1e20), INT_MIN, kInt64Min, -1e20, true, "-1e+20"},
        {"NaN", Value(kNaN), 0, 0, kNaN, false, "nan"},
        {"short real", Value(0.1), 0, 0, 0.1, true, "0.1"},
        {"float widened keeps its digits", Value(static_cast<double>(0.1f)), 0, 0, 0.10000000149011612, true,
         "0.10000000149011612"},
        {"whole real stays fixed", Value(1234567.0), 1234567, 1234567, 1234567.0, true, "1234567"},
        {"digits then letters", Value("12abc"), 12, 12, 12.0, true, "12abc"},
        {"letters", Value("abc"), 0, 0, 0.0, false, "abc"},
        {"empty text", Value(""), 0, 0, 0.0, false, ""},
        {"text true", Value("true"), 0, 0, 0.0, true, "true"},
        {"text YES", Value("YES"), 0, 0, 0.0, true, "YES"},
        {"text false", Value("false"), 0, 0, 0.0, false, "false"},
        {"text zero", Value("0"), 0, 0, 0.0, false, "0"},
        {"text zero real", Value("0.0"), 0, 0, 0.0, false, "0.0"},
        {"blanks and sign", Value("  -15"), -15, -15, -15.0, true, "  -15"},
        {"plus sign", Value("+8"), 8, 8, 8.0, true, "+8"},
        {"real text as int", Value("3.75"), 3, 3, 3.75, true, "3.75"},
        {"exponent text", Value("1e3"), 1, 1, 1000.0, true, "1e3"},
        {"text past int", Value("5000000000"), INT_MAX, 5000000000, 5e9, true, "5000000000"},
        {"text int64 max", Value("9223372036854775807"), INT_MAX, kInt64Max, 9223372036854775807.0, true,
         "9223372036854775807"},
        {"text past int64", Value("99999999999999999999"), INT_MAX, kInt64Max, 1e20, true, "99999999999999999999"},
        {"text below int64", Value("-99999999999999999999"), INT_MIN, kInt64Min, -1e20, true,
         "-99999999999999999999"},
        {"vector", Value(ValueVector{Value(1)}), 0, 0, 0.0, false, ""},
        {"map", Value(ValueMap{{"a", Value(1)}}), 0, 0, 0.0, false, ""},
    };
    for (const ConversionCase& c : cases) {
        // All rows share the same checks, so the label is what tells which row failed.
        SCOPED_TRACE(c.label);
        EXPECT_EQ(c.value.asInt(), c.asInt);
        EXPECT_EQ(c.value.asInt64(), c.asInt64);
        // NaN never equals itself, so a plain comparison would fail the NaN row; this matcher
        // accepts NaN against NaN and otherwise allows a few units in the last place.
        EXPECT_THAT(c.value.asDouble(), ::testing::NanSensitiveDoubleEq(c.asDouble));
        EXPECT_EQ(c.value.asBool(), c.asBool);
        EXPECT_EQ(c.value.asString(), c.asString);
    }
}

TEST(ValueTest, RealReadAsFloatHoldsTheSinglePrecisionValue) {
    const Value tenth(0.1);
    EXPECT_EQ(tenth.asFloat(), 0.1f);
    EXPECT_EQ(static_cast<double>(tenth.asFloat()), 0.10000000149011612);
    EXPECT_EQ(tenth.asDouble(), 0.1);
    EXPECT_EQ(Value("0.1").asFloat(), 0.1f);
    EXPECT_EQ(Value(3).asFloat(), 3.0f);
    // Reals too large for a float become infinity, unlike the integer getters, which clamp to
    // their limits.
    EXPECT_EQ(Value(1e300).asFloat(), std::numeric_limits<float>::infinity());
    EXPECT_EQ(Value(-1e300).asFloat(), -std::numeric_limits<float>::infinity());
}

// Overload choice is at stake here. C++ prefers turning a char pointer into a bool over building a
// std::string from it, and 7u or 7LL could be ambiguous between the number types, so a change to
// the constructors can silently alter the stored type.
TEST(ValueTest, ConstructorsPickTheMeantType) {
    EXPECT_EQ(Value("text").getType(), Value::Type::Text);  // not the pointer's truth value
    EXPECT_EQ(Value(std::string("text")).getType(), Value::Type::Text);
    EXPECT_EQ(Value(true).getType(), Value::Type::Bool);
    EXPECT_EQ(Value(7u).getType(), Value::Type::Integer);
    EXPECT_EQ(Value(7LL).getType(), Value::Type::Integer);
    EXPECT_EQ(Value(0.5f).getType(), Value::Type::Real);
    // 0.5 is exact in both precisions, so widening it leaves no rounding error to allow for.
    EXPECT_EQ(Value(0.5f).asDouble(), 0.5);
    EXPECT_TRUE(Value().isNull());
    EXPECT_NE(Value(1), Value(1.0));  // an integer and a real are different values
}

TEST(ValueTest, WrongTypesWhereAMapIsExpectedGiveEmptyValues) {
    const Value settings(ValueMap{
        {"classes", Value(ValueMap{{"1", Value(ValueMap{{"fecundity", Value(2.5)}})}})},
        {"unit", Value("匹")},
        {"list", Value(ValueVector{Value(1), Value(2)})},
    });
    EXPECT_EQ(settings.at("classes").at("1").at("fecundity").asDouble(), 2.5);

    // "99" is missing, so the first miss gives a null and the next at() on that null gives
    // another. The reference is used on later lines, so the null it names has to outlive the call.
    const Value& absent = settings.at("classes").at("99").at("fecundity");
    EXPECT_TRUE(absent.isNull());
    EXPECT_EQ(absent.asDouble(), 0.0);
    EXPECT_TRUE(settings.at("missing").at("deeper").at("deepest").asValueMap().empty());

    const Value& text = settings.at("unit");
    EXPECT_TRUE(text.at("anything").isNull());
    EXPECT_FALSE(text.has("anything"));
    EXPECT_TRUE(text.asValueMap().empty());
    EXPECT_TRUE(text.asValueVector().empty());
    EXPECT_TRUE(settings.at("list").asValueMap().empty());
    // The counterpart of the line above: the same entry is empty as a map but complete as a
    // vector.
    EXPECT_EQ(settings.at("list").asValueVector().size(), 2u);
    EXPECT_TRUE(settings.asValueVector().empty());

    EXPECT_TRUE(settings.has("unit"));
    EXPECT_FALSE(settings.has("units"));
    // A null has no keys, not even the empty one.
    EXPECT_FALSE(Value().has(""));
}

TEST(ValueTest, ContentsOfATemporaryOutliveIt) {
    // Looping over a temporary's map must not read a destroyed value (the sanitizer build checks this).
    int sum = 0;
    // Before C++23, a range-for keeps alive only the result of the whole range expression, so the
    // temporary Value is gone before the first pass. A reference into it would dangle; a map
    // returned by value is held for the loop.
    for (const auto& [key, item] : Value(ValueMap{{"a", Value(1)}, {"b", Value(2)}}).asValueMap()) sum += item.asInt();
    EXPECT_EQ(sum, 3);
    // The sum carries on from 3, so adding 4 and 5 gives 12.
    for (const Value& item : Value(ValueVector{Value(4), Value(5)}).asValueVector()) sum += item.asInt();
    EXPECT_EQ(sum, 12);
    EXPECT_TRUE(Value("not a map").asValueMap().empty());
}

TEST(ValueTest, CopiesAreIndependent) {
    ValueMap original{{"nested", Value(ValueMap{{"n", Value(1)}})}};
    const Value copy(original);
    // Replaces the nested map with an integer after the copy was made. If the two shared storage,
    // the copy's "nested" would no longer hold "n" and would read 0 instead of 1.
    original["nested"] = Value(2);
    EXPECT_EQ(copy.at("nested").at("n").asInt(), 1);
    EXPECT_EQ(original.at("nested").asInt(), 2);
}

}  // namespace
