/*
 * Converts between plain text and XML character data in one pass each way. unescape hands the text
 * between an ampersand and a near semicolon to resolve, and an empty answer means the ampersand is
 * copied as it stands. Replaced text is not scanned again, so "&amp;lt;" becomes "&lt;" and not
 * "<".
 */
#include "tools/common/XmlText.h"

#include <array>
#include <charconv>
#include <utility>

#include "tools/common/Utf8.h"

namespace tools {
namespace {

constexpr std::array<std::pair<std::string_view, char>, 5> namedEntities{
    {{"amp", '&'}, {"lt", '<'}, {"gt", '>'}, {"quot", '"'}, {"apos", '\''}}};

// The text a reference body ("amp", "#38", "#x26") stands for; empty when unknown.
std::string resolve(std::string_view body) {
    for (const auto& [name, character] : namedEntities)
        if (body == name) return std::string(1, character);
    if (body.size() < 2 || body[0] != '#') return {};
    const bool hex = body[1] == 'x' || body[1] == 'X';
    const std::string_view digits = body.substr(hex ? 2 : 1);
    unsigned long value = 0;
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value, hex ? 16 : 10);
    // from_chars stops at the first bad digit, so "#12a" fails the end test; overflow is reported
    // through error.
    if (error != std::errc() || end != digits.data() + digits.size() || digits.empty()) return {};
    // unescape passes at most 9 characters, so at most 7 hex or 8 decimal digits, and the
    // narrowing to char32_t loses nothing.
    if (!Utf8::isValidCodePoint(static_cast<char32_t>(value)) || value == 0) return {};
    return Utf8::encode(static_cast<char32_t>(value));
}

}  // namespace

std::string XmlText::escape(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (const char c : text) {
        switch (c) {
            case '&': out += "&amp;"; break;
            case '<': out += "&lt;"; break;
            case '>': out += "&gt;"; break;
            case '"': out += "&quot;"; break;
            default: out += c;
        }
    }
    return out;
}

std::string XmlText::unescape(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    size_t i = 0;
    while (i < text.size()) {
        const size_t semicolon = text[i] == '&' ? text.find(';', i + 1) : std::string_view::npos;
        // References are short; a far semicolon means a bare ampersand.
        if (semicolon != std::string_view::npos && semicolon - i <= 10) {
            const std::string resolved = resolve(text.substr(i + 1, semicolon - i - 1));
            if (!resolved.empty()) {
                out += resolved;
                i = semicolon + 1;
                continue;
            }
        }
        // Moving on by one character lets a reference inside the rejected stretch still be found:
        // "&x&lt;" gives "&x<".
        out += text[i++];
    }
    return out;
}

}  // namespace tools
