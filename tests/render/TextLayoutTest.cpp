#include "platform/render/TextLayout.h"

#include <gtest/gtest.h>

using engine::TextLayout;

namespace {
std::vector<std::string> split(const std::string& text, float width) {
    // Every character 10 points wide.
    auto measure = [](const std::u32string& line) { return 10.0f * static_cast<float>(line.size()); };
    std::vector<std::string> out;
    for (const auto& line : TextLayout::splitLines(TextLayout::decodeUtf8(text), width, measure))
        out.push_back(TextLayout::encodeUtf8(line));
    return out;
}

TEST(TextLayoutTest, DecodesUtf8AndReplacesBrokenBytes) {
    struct Case {
        std::string bytes;
        std::u32string expected;
    };
    const Case cases[] = {
        {"abc", U"abc"},
        {"日本語", U"日本語"},
        {"\xF0\x9F\x98\x80", U"\U0001F600"},
        {"a\xFF" "b", U"a\uFFFDb"},        // not a lead byte
        {"\xE6\x97", U"\uFFFD\uFFFD"},      // cut short: each stray byte replaced
        {"\xE6" "a", U"\uFFFDa"},           // lead byte without its continuation
        {"", U""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(TextLayout::decodeUtf8(c.bytes), c.expected);
    }
    EXPECT_EQ(TextLayout::encodeUtf8(U"\U0001F600日本a"), "\xF0\x9F\x98\x80日本a");
}

TEST(TextLayoutTest, WrapsJapaneseAnywhereAndOtherTextAtSpaces) {
    struct Case {
        const char* text;
        float width;
        std::vector<std::string> lines;
    };
    const Case cases[] = {
        {"一行目\n二行目", 0, {"一行目", "二行目"}},
        {"末尾\n", 0, {"末尾", ""}},
        {"あいうえおかきく", 30, {"あいう", "えおか", "きく"}},
        {"hello big world", 90, {"hello big", "world"}},
        {"hello big world", 50, {"hello", "big", "world"}},
        {"abcdefghij", 40, {"abcd", "efgh", "ij"}},             // a word wider than the line
        {"あいう。えお", 30, {"あいう。", "えお"}},              // closing punctuation stays behind
        {"あいうえ\nか", 20, {"あい", "うえ", "か"}},
        {"日本 語", 20, {"日本", "語"}},                          // no line starts with a space
        {"テスト", 1, {"テ", "ス", "ト"}},                        // narrower than one character
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(split(c.text, c.width), c.lines);
    }
}

}  // namespace
