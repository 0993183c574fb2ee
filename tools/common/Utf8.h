#pragma once
// UTF-8 to code points and back, strict: overlong forms, surrogates and values past U+10FFFF
// are invalid and skipped, and counted so the caller can report them.

#include <string>
#include <string_view>
#include <vector>

namespace tools {

struct DecodedText {
    std::vector<char32_t> codePoints;
    int invalidSequences = 0;
};

class Utf8 final {
public:
    static DecodedText decode(std::string_view text);
    // An invalid code point encodes as U+FFFD.
    static std::string encode(char32_t codePoint);
    static bool isValidCodePoint(char32_t codePoint);
};

}  // namespace tools
