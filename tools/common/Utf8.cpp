/*
 * Translates between UTF-8 bytes and code points, one sequence at a time. decode takes the length
 * from the lead byte, gathers the payload bits, then checks the finished value before accepting
 * it. encode picks the shortest form for the value's range, and both directions share
 * isValidCodePoint.
 */
#include "tools/common/Utf8.h"

namespace tools {
namespace {

// Length of the sequence a lead byte starts, or 0 for a byte that cannot start one.
int sequenceLength(unsigned char lead) {
    // Bytes 0x80 to 0xBF only continue a sequence, 0xC0 and 0xC1 could only start overlong forms,
    // and 0xF5 upwards would exceed U+10FFFF, so all of these give 0.
    if (lead < 0x80) return 1;
    if (lead >= 0xC2 && lead <= 0xDF) return 2;
    if (lead >= 0xE0 && lead <= 0xEF) return 3;
    if (lead >= 0xF0 && lead <= 0xF4) return 4;
    return 0;
}

// A decoded value below this bound would have fitted a shorter sequence, which makes it overlong.
char32_t smallestFor(int length) {
    switch (length) {
        case 2: return 0x80;
        case 3: return 0x800;
        case 4: return 0x10000;
        default: return 0;
    }
}

}  // namespace

bool Utf8::isValidCodePoint(char32_t codePoint) {
    return codePoint <= 0x10FFFF && !(codePoint >= 0xD800 && codePoint <= 0xDFFF);
}

DecodedText Utf8::decode(std::string_view text) {
    DecodedText result;
    size_t i = 0;
    while (i < text.size()) {
        const auto lead = static_cast<unsigned char>(text[i]);
        const int length = sequenceLength(lead);
        // The second test catches a sequence cut off by the end of the text and keeps the reads of
        // text[i + k] in bounds.
        if (length == 0 || i + length > text.size()) {
            ++result.invalidSequences;
            ++i;
            continue;
        }
        // The shifted mask strips the length bits. For E3 81 82 the lead leaves 3, then 0xC1, then
        // 0x3042.
        char32_t codePoint = length == 1 ? lead : lead & (0x7F >> length);
        bool wellFormed = true;
        for (int k = 1; k < length && wellFormed; ++k) {
            const auto next = static_cast<unsigned char>(text[i + k]);
            wellFormed = (next & 0xC0) == 0x80;
            codePoint = (codePoint << 6) | (next & 0x3F);
        }
        if (!wellFormed || codePoint < smallestFor(length) || !isValidCodePoint(codePoint)) {
            // Resynchronise on the next byte: a broken sequence may hide a valid lead byte.
            ++result.invalidSequences;
            // Each byte is retried, so the surrogate ED A0 80 adds three to invalidSequences.
            ++i;
            continue;
        }
        result.codePoints.push_back(codePoint);
        i += length;
    }
    return result;
}

std::string Utf8::encode(char32_t codePoint) {
    if (!isValidCodePoint(codePoint)) codePoint = 0xFFFD;
    std::string out;
    if (codePoint < 0x80) {
        out += static_cast<char>(codePoint);
    } else if (codePoint < 0x800) {
        // U+00E9 gives 0xC3 from its top bits and 0xA9 from its low six.
        out += static_cast<char>(0xC0 | (codePoint >> 6));
        out += static_cast<char>(0x80 | (codePoint & 0x3F));
    } else if (codePoint < 0x10000) {
        out += static_cast<char>(0xE0 | (codePoint >> 12));
        out += static_cast<char>(0x80 | ((codePoint >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (codePoint & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (codePoint >> 18));
        out += static_cast<char>(0x80 | ((codePoint >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((codePoint >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (codePoint & 0x3F));
    }
    return out;
}

}  // namespace tools
