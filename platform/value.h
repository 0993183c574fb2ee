#pragma once
// A value tree as read from property lists: null, bool, integer, real, text, vector, map.
// Readers ask for the type they need and get a converted value; a wrong type never crashes,
// it converts or gives an empty value.

#include <concepts>
#include <cstdint>
#include <map>
#include <string>
#include <variant>
#include <vector>

namespace engine {

class Value;

using ValueVector = std::vector<Value>;
// Ordered by key rather than hashed: iteration and written files come out the same on every run,
// and the tables are small enough that a lookup's cost does not matter.
using ValueMap = std::map<std::string, Value>;

class Value final {
public:
    enum class Type { Null, Bool, Integer, Real, Text, Vector, Map };

    Value() = default;
    Value(bool value) : data_(value) {}
    template <std::integral T>
        requires(!std::same_as<T, bool>)
    Value(T value) : data_(static_cast<int64_t>(value)) {}
    template <std::floating_point T>
    Value(T value) : data_(static_cast<double>(value)) {}
    Value(const char* value) : data_(std::string(value ? value : "")) {}
    Value(std::string value) : data_(std::move(value)) {}
    Value(ValueVector value) : data_(std::move(value)) {}
    Value(ValueMap value) : data_(std::move(value)) {}

    Type getType() const { return static_cast<Type>(data_.index()); }
    bool isNull() const { return getType() == Type::Null; }

    // Integers and reals clamp to the target range (NaN gives 0); a text gives the number it starts
    // with ("12abc" is 12, "abc" is 0); a bool gives 0 or 1; anything else 0.
    int asInt() const;
    int64_t asInt64() const;
    // A real read as float is the float nearest to it, as a float-typed setting would hold.
    float asFloat() const;
    double asDouble() const;
    // True for a non-zero number, a text "true" or "yes" (any case) or a text starting with a
    // non-zero number; false for everything else, including "false", "0" and "".
    bool asBool() const;
    // An integer in decimal; a real like %g ("0.1", "1234567", "1e+20") with 15 significant digits,
    // or up to 17 when that is what it takes to read back the same; "true"/"false"; empty for null,
    // vectors and maps.
    std::string asString() const;
    // The contents, or a shared empty one when this value is of another type. A temporary value
    // hands over its contents instead, so a loop over f().asValueMap() never reads a dead value.
    const ValueVector& asValueVector() const&;
    const ValueMap& asValueMap() const&;
    ValueVector asValueVector() &&;
    ValueMap asValueMap() &&;

    // Lookup by key in a map value: a shared null value when absent or when this is not a map,
    // so chains such as v.at("a").at("b").asInt() are always safe.
    const Value& at(const std::string& key) const;
    bool has(const std::string& key) const;

    bool operator==(const Value& other) const = default;

private:
    // The order of the alternatives follows Type.
    std::variant<std::monostate, bool, int64_t, double, std::string, ValueVector, ValueMap> data_;
};

}  // namespace engine
