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
        {"あいう。えお", 30, {"あい", "う。え", "お"}},          // a stop takes the character before it down
        {"あいうえ\nか", 20, {"あい", "うえ", "か"}},
        {"日本 語", 20, {"日本", "語"}},                          // no line starts with a space
        {"テスト", 1, {"テ", "ス", "ト"}},                        // narrower than one character
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(split(c.text, c.width), c.lines);
    }
}

TEST(TextLayoutTest, NoLineStartsWithAClosingMarkAndNoneGrowsPastTheWidth) {
    struct Case {
        const char* text;
        float width;
        std::vector<std::string> lines;
    };
    const Case cases[] = {
        {"最初の仲間を呼びましょう！", 100, {"最初の仲間を呼びま", "しょう！"}},  // a small kana goes down with the one before
        {"最初の仲間を呼びましょう！", 120, {"最初の仲間を呼びましょ", "う！"}},
        {"解放してください。」", 90, {"解放してくださ", "い。」"}},               // two marks in a row
        {"「農民」を解放", 20, {"「農", "民」", "を解", "放"}},
        {"スーパー", 30, {"スー", "パー"}},                                          // the long vowel mark
        {"あ、い、う", 20, {"あ、", "い、", "う"}},                                  // the mark fits: no move
        {"hello world。", 110, {"hello", "world。"}},                                 // a word goes down whole
        {"ええ！？", 10, {"え", "え", "！", "？"}},                                    // one character wide: nothing to move
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.text << " at " << c.width);
        EXPECT_EQ(split(c.text, c.width), c.lines);
    }
}

// At every width of four characters or more (room for a character and the marks after it), every
// line fits, nothing is lost and no line starts with a closing mark.
TEST(TextLayoutTest, EveryWidthKeepsTheRulesOnTheGamesTexts) {
    const std::string texts[] = {
        "最初の仲間を呼びましょう！矢印の先のボタンを押して「農民」を解放してください。",
        "いい調子です！仲間は時間がたつと自動でも増えていきます。",
        "チュートリアル完了です！お祝いに1,000人の仲間が集まりました。",
    };
    for (const std::string& text : texts) {
        for (float width = 40; width <= 300; width += 10) {
            SCOPED_TRACE(testing::Message() << text << " at " << width);
            const auto lines = split(text, width);
            std::string rejoined;
            for (size_t i = 0; i < lines.size(); ++i) {
                const std::u32string line = TextLayout::decodeUtf8(lines[i]);
                EXPECT_LE(10.0f * static_cast<float>(line.size()), width) << lines[i];
                ASSERT_FALSE(line.empty());
                if (i > 0) {
                    EXPECT_FALSE(TextLayout::isClosingPunctuation(line.front())) << lines[i];
                }
                rejoined += lines[i];
            }
            EXPECT_EQ(rejoined, text);
        }
    }
}

}  // namespace
