#pragma once
// Fills printf-style texts from the settings table. The texts come from a file that may be
// replaced in the writable folder, so each conversion is checked against the argument handed to
// it: a text whose conversions do not match its arguments is logged and shown unformatted.

#include <cstdint>
#include <initializer_list>
#include <string>
#include <variant>

namespace common {

class FormatArg final {
public:
    FormatArg(int v) : value_(static_cast<long long>(v)) {}
    FormatArg(long v) : value_(static_cast<long long>(v)) {}
    FormatArg(long long v) : value_(v) {}
    FormatArg(unsigned v) : value_(static_cast<long long>(v)) {}
    FormatArg(double v) : value_(v) {}
    FormatArg(float v) : value_(static_cast<double>(v)) {}
    FormatArg(long double v) : value_(static_cast<double>(v)) {}
    FormatArg(const char* v) : value_(std::string(v != nullptr ? v : "")) {}
    FormatArg(std::string v) : value_(std::move(v)) {}

    bool isInteger() const { return std::holds_alternative<long long>(value_); }
    bool isReal() const { return std::holds_alternative<double>(value_); }
    bool isText() const { return std::holds_alternative<std::string>(value_); }
    long long integer() const { return std::get<long long>(value_); }
    double real() const { return std::get<double>(value_); }
    const std::string& text() const { return std::get<std::string>(value_); }

private:
    std::variant<long long, double, std::string> value_;
};

class TextFormat final {
public:
    // The filled text; when the format does not fit the arguments, the format itself (and one log line).
    static std::string format(const std::string& formatText, std::initializer_list<FormatArg> args);
    // Whether the format's conversions fit the arguments, kind by kind.
    static bool fits(const std::string& formatText, std::initializer_list<FormatArg> args);
    // The longest prefix of at most maxBytes bytes that does not split a UTF-8 character.
    static std::string truncateUtf8(const std::string& text, size_t maxBytes);
    // Number of UTF-8 characters.
    static size_t utf8Length(const std::string& text);
};

}  // namespace common
