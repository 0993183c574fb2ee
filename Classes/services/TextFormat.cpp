#include "services/TextFormat.h"

#include <cstdio>
#include <vector>

#include "platform/log.h"

namespace common {
namespace {

enum class Kind { Integer, Real, Text };

struct Conversion {
    size_t begin;          // index of '%'
    size_t end;            // one past the conversion letter
    std::string flags;     // flags, width and precision, without length modifiers
    char letter;
    Kind kind;
};

// Widths and precisions above this are refused: a downloaded text could otherwise ask for a
// field of a billion characters.
constexpr long kMaxFieldWidth = 100;

// Reads a run of digits from `at`; false when its number passes kMaxFieldWidth.
bool readField(const std::string& flags, size_t& at) {
    long number = 0;
    for (; at < flags.size() && flags[at] >= '0' && flags[at] <= '9'; ++at) {
        number = number * 10 + (flags[at] - '0');
        if (number > kMaxFieldWidth) return false;
    }
    return true;
}

// True when the width and the precision in the flags are at most kMaxFieldWidth.
bool fieldWidthsFit(const std::string& flags) {
    size_t at = flags.find_first_not_of("-+ #0");
    if (at == std::string::npos) return true;
    if (!readField(flags, at)) return false;
    if (at < flags.size() && flags[at] == '.') ++at;
    return readField(flags, at) && at == flags.size();
}

// Parses every conversion; false for anything we do not fill (%n, '*', unknown letters, fields
// wider than kMaxFieldWidth).
bool parseConversions(const std::string& f, std::vector<Conversion>& out) {
    for (size_t i = 0; i < f.size(); ++i) {
        if (f[i] != '%') continue;
        if (i + 1 < f.size() && f[i + 1] == '%') {
            ++i;
            continue;
        }
        Conversion c{i, 0, "", 0, Kind::Integer};
        size_t j = i + 1;
        while (j < f.size() && std::string_view("-+ #0123456789.").find(f[j]) != std::string_view::npos) {
            c.flags += f[j];
            ++j;
        }
        if (!fieldWidthsFit(c.flags)) return false;
        while (j < f.size() && std::string_view("hlLqjzt").find(f[j]) != std::string_view::npos) ++j;
        if (j >= f.size()) return false;
        c.letter = f[j];
        switch (c.letter) {
            case 'd': case 'i': case 'u': case 'x': case 'X': case 'o': c.kind = Kind::Integer; break;
            case 'f': case 'F': case 'e': case 'E': case 'g': case 'G': c.kind = Kind::Real; break;
            case 's': c.kind = Kind::Text; break;
            default: return false;
        }
        c.end = j + 1;
        out.push_back(c);
        i = j;
    }
    return true;
}

bool kindFits(Kind kind, const FormatArg& arg) {
    switch (kind) {
        case Kind::Integer: return arg.isInteger();
        case Kind::Real: return arg.isReal();
        case Kind::Text: return arg.isText();
    }
    return false;
}

bool conversionsFit(const std::vector<Conversion>& conversions, std::initializer_list<FormatArg> args) {
    if (conversions.size() != args.size()) return false;
    size_t k = 0;
    for (const FormatArg& arg : args) {
        if (!kindFits(conversions[k++].kind, arg)) return false;
    }
    return true;
}

std::string formatOne(const Conversion& c, const FormatArg& arg) {
    // The conversion is rebuilt with the length modifier that matches the value we pass.
    std::string conversionText = "%" + c.flags;
    int needed = 0;
    std::vector<char> buffer(64);
    auto run = [&](auto&&... value) {
        needed = std::snprintf(buffer.data(), buffer.size(), conversionText.c_str(), value...);
        if (needed >= static_cast<int>(buffer.size())) {
            buffer.resize(static_cast<size_t>(needed) + 1);
            std::snprintf(buffer.data(), buffer.size(), conversionText.c_str(), value...);
        }
    };
    switch (c.kind) {
        case Kind::Integer: conversionText += "ll"; conversionText += c.letter; run(arg.integer()); break;
        case Kind::Real: conversionText += c.letter; run(arg.real()); break;
        case Kind::Text: conversionText += 's'; run(arg.text().c_str()); break;
    }
    return needed > 0 ? std::string(buffer.data(), static_cast<size_t>(needed)) : std::string();
}

std::string unescapePercents(const std::string& text) {
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        out += text[i];
        if (text[i] == '%' && i + 1 < text.size() && text[i + 1] == '%') ++i;
    }
    return out;
}

}  // namespace

bool TextFormat::fits(const std::string& formatText, std::initializer_list<FormatArg> args) {
    std::vector<Conversion> conversions;
    return parseConversions(formatText, conversions) && conversionsFit(conversions, args);
}

std::string TextFormat::format(const std::string& formatText, std::initializer_list<FormatArg> args) {
    std::vector<Conversion> conversions;
    if (!parseConversions(formatText, conversions) || !conversionsFit(conversions, args)) {
        engine::logWarning("text format does not fit its %zu arguments; shown unformatted: %s", args.size(),
                           formatText.c_str());
        return formatText;
    }
    std::string out;
    size_t from = 0;
    size_t k = 0;
    const FormatArg* argv = args.begin();
    for (const Conversion& c : conversions) {
        out += unescapePercents(formatText.substr(from, c.begin - from));
        out += formatOne(c, argv[k++]);
        from = c.end;
    }
    out += unescapePercents(formatText.substr(from));
    return out;
}

std::string TextFormat::truncateUtf8(const std::string& text, size_t maxBytes) {
    if (text.size() <= maxBytes) return text;
    size_t cut = maxBytes;
    // Step back over continuation bytes to the start of the character that would be split.
    while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80) --cut;
    return text.substr(0, cut);
}

size_t TextFormat::utf8Length(const std::string& text) {
    size_t n = 0;
    for (unsigned char ch : text) {
        if ((ch & 0xC0) != 0x80) ++n;
    }
    return n;
}

}  // namespace common
