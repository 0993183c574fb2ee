#pragma once
// Splitting text into lines: UTF-8 decoding, '\n' breaks and greedy wrapping at a width.
// Japanese (and other CJK) characters may break anywhere, but no line starts with a closing mark
// (。、」！？ー and the like): the break moves back so the character before the mark goes down
// with it, and no line grows past the width. Other text breaks at spaces, and a word longer than
// the width breaks between characters.

#include <functional>
#include <string>
#include <vector>

namespace engine {

class TextLayout final {
public:
    // Invalid bytes become U+FFFD, so a broken text still lays out.
    static std::u32string decodeUtf8(const std::string& text);
    static std::string encodeUtf8(const std::u32string& text);
    // Width of a line in the label's points.
    using Measure = std::function<float(const std::u32string& line)>;
    // maxWidth <= 0: lines only at '\n'. Spaces at a wrapped line's end and start are dropped.
    static std::vector<std::u32string> splitLines(const std::u32string& text, float maxWidth, const Measure& measure);
    static bool isWideScript(char32_t c);
    static bool isClosingPunctuation(char32_t c);
};

}  // namespace engine
