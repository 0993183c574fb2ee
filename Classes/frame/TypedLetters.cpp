/*
 * Cuts a UTF-8 text into characters at their lead bytes and notes for each where it ends and
 * whether it is blank.
 */
#include "frame/TypedLetters.h"

#include <string_view>

namespace {

bool isContinuationByte(char byte) { return (static_cast<unsigned char>(byte) & 0xC0) == 0x80; }

bool isBlank(std::string_view character) {
    return character == " " || character == "\n" || character == "\r" || character == "\t" ||
           character == "\u3000";
}

}  // namespace

std::vector<TypedLetters::Letter> TypedLetters::of(const std::string& text) {
    std::vector<Letter> letters;
    size_t start = 0;
    while (start < text.size()) {
        size_t end = start + 1;
        while (end < text.size() && isContinuationByte(text[end])) ++end;
        // The end is a byte offset, not a character count: "aé" gives 1 and 3.
        letters.push_back({end, isBlank(std::string_view(text).substr(start, end - start))});
        start = end;
    }
    return letters;
}
