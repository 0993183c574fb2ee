/*
 * Turns UTF-8 text into code points and back, and cuts code points into display lines. Decoding
 * comes first, since splitLines and the two character tests work on whole char32_t values rather
 * than bytes; encodeUtf8 turns results back for code that takes UTF-8. splitLines breaks at
 * newlines itself and hands each paragraph to ParagraphWrapper when a width is set. The functions
 * keep no state between calls.
 */
#include "platform/render/TextLayout.h"

#include <algorithm>

#include "platform/render/ParagraphWrapper.h"

namespace engine {
namespace {
constexpr char32_t kReplacement = 0xFFFD;
}  // namespace

// The lead byte gives the number of continuation bytes and the top bits; each continuation byte
// then adds six bits. E3 81 82 starts at 0x03, becomes 0xC1, then 0x3042.
std::u32string TextLayout::decodeUtf8(const std::string& text) {
    std::u32string out;
    out.reserve(text.size());
    size_t i = 0;
    while (i < text.size()) {
        const auto lead = static_cast<unsigned char>(text[i]);
        int extra = 0;
        char32_t cp = 0;
        if (lead < 0x80) {
            cp = lead;
        } else if ((lead & 0xE0) == 0xC0) {
            extra = 1;
            cp = lead & 0x1F;
        } else if ((lead & 0xF0) == 0xE0) {
            extra = 2;
            cp = lead & 0x0F;
        } else if ((lead & 0xF8) == 0xF0) {
            extra = 3;
            cp = lead & 0x07;
        } else {
            out.push_back(kReplacement);
            ++i;
            continue;
        }
        bool valid = true;
        for (int k = 1; k <= extra; ++k) {
            if (i + static_cast<size_t>(k) >= text.size()) {
                valid = false;
                break;
            }
            const auto next = static_cast<unsigned char>(text[i + static_cast<size_t>(k)]);
            if ((next & 0xC0) != 0x80) {
                valid = false;
                break;
            }
            cp = (cp << 6) | (next & 0x3F);
        }
        // Only the lead byte is skipped, so decoding resumes at the very next byte and a good
        // character after a cut sequence survives: E3 81 41 gives two U+FFFD and then A, the stray
        // 81 being replaced on its own pass.
        if (!valid) {
            out.push_back(kReplacement);
            ++i;
            continue;
        }
        // Four-byte forms can hold values up to 0x1FFFFF; one above 0x10FFFF becomes a single
        // U+FFFD for the whole sequence.
        out.push_back(cp > 0x10FFFF ? kReplacement : cp);
        i += static_cast<size_t>(extra) + 1;
    }
    return out;
}

std::string TextLayout::encodeUtf8(const std::u32string& text) {
    std::string out;
    // Three bytes per character is enough for everything below 0x10000; longer forms may just make
    // the string grow.
    out.reserve(text.size() * 3);
    for (char32_t c : text) {
        if (c < 0x80) {
            out.push_back(static_cast<char>(c));
        } else if (c < 0x800) {
            out.push_back(static_cast<char>(0xC0 | (c >> 6)));
            out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
        } else if (c < 0x10000) {
            out.push_back(static_cast<char>(0xE0 | (c >> 12)));
            out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
        } else {
            out.push_back(static_cast<char>(0xF0 | (c >> 18)));
            out.push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
        }
    }
    return out;
}

std::vector<std::u32string> TextLayout::splitLines(const std::u32string& text, float maxWidth, const Measure& measure) {
    std::vector<std::u32string> lines;
    size_t start = 0;
    while (true) {
        const size_t end = text.find(U'\n', start);
        const std::u32string paragraph = text.substr(start, end == std::u32string::npos ? std::u32string::npos : end - start);
        if (maxWidth > 0) {
            ParagraphWrapper(maxWidth, measure, lines).wrap(paragraph);
        } else {
            lines.push_back(paragraph);
        }
        if (end == std::u32string::npos) break;
        // At most text.size(), which substr still accepts, so text ending in a newline yields a
        // last empty paragraph: "a\n" without a width gives "a" and "".
        start = end + 1;
    }
    return lines;
}

bool TextLayout::isWideScript(char32_t c) {
    return (c >= 0x2E80 && c <= 0x9FFF) ||   // CJK radicals, kana, ideographs, punctuation
           (c >= 0xAC00 && c <= 0xD7AF) ||   // Hangul
           (c >= 0xF900 && c <= 0xFAFF) ||   // compatibility ideographs
           (c >= 0xFF00 && c <= 0xFFEF) ||   // full-width forms
           (c >= 0x20000 && c <= 0x2FFFF);   // rare ideographs
}

// Not a subset of isWideScript: '!' is closing but not wide, while '。' is both, so neither test
// stands in for the other.
bool TextLayout::isClosingPunctuation(char32_t c) {
    // Marks that close or hang on what comes before them: brackets, stops, commas, dots, the long
    // vowel mark, iteration marks and small kana, in full and half width.
    static constexpr char32_t kClosing[] = {
        U'、', U'。', U'，', U'．', U'・', U'：', U'；', U'！', U'？', U'‼', U'⁇', U'⁈', U'⁉',
        U'」', U'』', U'）', U'］', U'｝', U'】', U'〕', U'〉', U'》', U'〗', U'〙', U'〟', U'’', U'”',
        U'ー', U'〜', U'～', U'…', U'‥', U'ゝ', U'ゞ', U'ヽ', U'ヾ', U'々', U'〻',
        U'ぁ', U'ぃ', U'ぅ', U'ぇ', U'ぉ', U'っ', U'ゃ', U'ゅ', U'ょ', U'ゎ', U'ゕ', U'ゖ',
        U'ァ', U'ィ', U'ゥ', U'ェ', U'ォ', U'ッ', U'ャ', U'ュ', U'ョ', U'ヮ', U'ヵ', U'ヶ',
        U'｡', U'､', U'｣', U'･', U'ｰ', U'ｧ', U'ｨ', U'ｩ', U'ｪ', U'ｫ', U'ｯ', U'ｬ', U'ｭ', U'ｮ',
        U'!', U'?', U',', U'.', U')', U']', U'}', U':', U';'};
    return std::find(std::begin(kClosing), std::end(kClosing), c) != std::end(kClosing);
}

}  // namespace engine
