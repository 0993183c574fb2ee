/*
 * Exercises text labels made from a bitmap font and from a TrueType font: layout and wrapping,
 * behaviour under scale, missing glyphs and fonts, cached pictures and outlines. Layout is checked
 * with numbers worked out from the fixture font, and drawing through a recording renderer that
 * keeps the draws for inspection. Whole pictures are compared with goldens at the end of the
 * layout tests. Warnings are part of the contract, so many tests also count the log lines or
 * require that there are none.
 */
#include "platform/label.h"

#include <algorithm>
#include <cmath>

#include "RenderTest.h"
#include "platform/render_texture.h"
#include "platform/scene.h"
#include "platform/texture.h"

using namespace engine;

namespace {
// The expected sizes below are worked out from these three values, so they have to agree with
// tiny.fnt.
constexpr float kLineHeight = 24;  // of the fixture font
constexpr float kAdvance = 12;     // ASCII glyphs of the fixture font
constexpr float kWide = 24;        // Japanese glyphs

class LabelTest : public RenderTest {
protected:
    // Left edge of the glyphs drawn on each line, top line first.
    static std::vector<float> lineStarts(Label& label) {
        RecordingRenderer recorder;
        // With the anchor at the bottom left, quad positions can be measured from the label's own
        // corner. The label keeps this anchor after the call.
        label.setAnchorPoint(Vec2(0, 0));
        drawAlone(label, recorder);
        std::vector<std::pair<float, float>> tops;  // (line top, min x)
        for (const auto& d : recorder.draws) {
            const float line = std::floor((label.getContentSize().height - d.quad.maxY()) / label.getLineHeight());
            auto it = std::find_if(tops.begin(), tops.end(), [&](const auto& p) { return p.first == line; });
            if (it == tops.end()) {
                tops.emplace_back(line, d.quad.minX());
            } else {
                it->second = std::min(it->second, d.quad.minX());
            }
        }
        // Lines are collected in the order they are drawn; sorting by index puts the top line
        // first. A line without glyphs has no entry, so the result can be shorter than the line
        // count.
        std::sort(tops.begin(), tops.end());
        std::vector<float> starts;
        for (const auto& p : tops) starts.push_back(p.second);
        return starts;
    }
};

TEST_F(LabelTest, BitmapFontSizeFollowsAdvancesKerningAndLines) {
    struct Case {
        const char* text;
        Size size;
    };
    // The width is that of the widest line and the height counts empty lines too: "A\n\nB" is 12
    // wide and 3 * 24 high. Kerning takes 3 off "AV", giving 21, while an empty string has no
    // height at all, not one line's.
    const Case cases[] = {
        {"AB", Size(2 * kAdvance, kLineHeight)},
        {"AV", Size(2 * kAdvance - 3, kLineHeight)},  // kerning pair of the fixture
        {"日本語", Size(3 * kWide, kLineHeight)},
        {"AB\n日本", Size(2 * kWide, 2 * kLineHeight)},
        {"A\n\nB", Size(kAdvance, 3 * kLineHeight)},
        {"", Size(0, 0)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        auto label = Label::createWithBMFont("tiny.fnt", c.text);
        ASSERT_TRUE(label->hasFont());
        EXPECT_EQ(label->getContentSize(), c.size);
    }
    // A line height set by hand replaces the font's 24 for both lines, 2 * 40 = 80, and leaves the
    // width alone.
    auto label = Label::createWithBMFont("tiny.fnt", "A\nB");
    label->setLineHeight(40);
    EXPECT_EQ(label->getContentSize(), Size(kAdvance, 80));
    EXPECT_EQ(label->getAnchorPoint(), Vec2(0.5f, 0.5f));
    EXPECT_TRUE(logLines.empty());
}

TEST_F(LabelTest, LinesAlignWithinTheWidestLineOrTheGivenWidth) {
    // Width 0 means no given width, so lines align within the widest one, 48: centred, "AA" starts
    // at (48 - 24) / 2 = 12. With a width of 100 both lines move: centred they start at (100 - 48)
    // / 2 = 26 and (100 - 24) / 2 = 38, right-aligned at 52 and 76.
    struct Case {
        TextHAlignment align;
        float width;
        std::vector<float> starts;  // left edge of each line's first glyph cell
    };
    // Lines "AAAA" (48) and "AA" (24); the fixture's "A" has an x offset of 0 or more.
    const Case cases[] = {
        {TextHAlignment::LEFT, 0, {0, 0}},
        {TextHAlignment::CENTER, 0, {0, 12}},
        {TextHAlignment::RIGHT, 0, {0, 24}},
        {TextHAlignment::CENTER, 100, {26, 38}},
        {TextHAlignment::RIGHT, 100, {52, 76}},
    };
    // A quad starts at the glyph's ink, not at its cell. The offset measured on a lone "A" is
    // subtracted below, so the table can hold plain cell positions.
    const float xOffsetOfA = lineStarts(*Label::createWithBMFont("tiny.fnt", "A"))[0];
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << static_cast<int>(c.align) << " width " << c.width);
        auto label = Label::createWithBMFont("tiny.fnt", "AAAA\nAA", c.align, static_cast<int>(c.width));
        const auto starts = lineStarts(*label);
        ASSERT_EQ(starts.size(), 2u);
        EXPECT_FLOAT_EQ(starts[0] - xOffsetOfA, c.starts[0]);
        EXPECT_FLOAT_EQ(starts[1] - xOffsetOfA, c.starts[1]);
        EXPECT_FLOAT_EQ(label->getContentSize().width, c.width > 0 ? c.width : 48);
    }
}

TEST_F(LabelTest, WrapsAtTheMaximumLineWidth) {
    // Four characters take 96 and a fifth would need 120, so ten of them fall into lines of 4, 4
    // and 2. The label is still 100 wide, the width given, not the 96 of its longest line.
    auto label = Label::createWithBMFont("tiny.fnt", "あいうえおかきくけこ", TextHAlignment::LEFT, 100);
    EXPECT_EQ(label->getLineCount(), 3u);  // four 24-point characters fit in 100
    EXPECT_EQ(label->getContentSize(), Size(100, 3 * kLineHeight));
    // Zero turns wrapping off, and the label shrinks back to its text, 10 * 24 = 240. The 250 set
    // afterwards is wider than that and breaks nothing.
    label->setMaxLineWidth(0);
    EXPECT_EQ(label->getLineCount(), 1u);
    EXPECT_EQ(label->getContentSize(), Size(10 * kWide, kLineHeight));
    label->setWidth(250);
    EXPECT_EQ(label->getLineCount(), 1u);

    // A height of 0 in the dimensions leaves the height open and fixes only the width, so this
    // wraps like the bitmap label above.
    auto ttf = Label::createWithTTF("あいうえおかきくけこ", ipaGothic(), 24, Size(100, 0));
    EXPECT_EQ(ttf->getLineCount(), 3u);
    EXPECT_FLOAT_EQ(ttf->getContentSize().width, 100);
}

// The width is given as shown, so the label divides it by the size of its scale before wrapping.
// At 0.5, 100 becomes 200 of its own points: eight characters take 192, and ten need two lines. At
// 2 it becomes 50, room for two characters of 24. A mirrored label uses the scale without its
// sign; a negative width would make no sense.
TEST_F(LabelTest, AGivenWidthIsTheWidthWhereTheLabelIsShownWhateverItsScale) {
    struct Case {
        float scale;
        size_t lines;  // of ten 24-point characters wrapped at 100 shown
    };
    const Case cases[] = {
        {1.0f, 3},    // 24 each: four a line
        {0.5f, 2},    // 12 each: eight a line
        {0.25f, 1},   // 6 each: all ten in 60
        {2.0f, 5},    // 48 each: two a line
        {-0.5f, 2},   // mirrored
    };
    const std::string text = "あいうえおかきくけこ";
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "scale " << c.scale);
        auto bitmap = Label::createWithBMFont("tiny.fnt", text);
        auto trueType = Label::createWithTTF(text, ipaGothic(), 24);
        for (const LabelPtr& label : {bitmap, trueType}) {
            // The scale has to be set before the width, because the width is converted with the
            // scale in force when it is given.
            label->setScale(c.scale);
            label->setMaxLineWidth(100);
            EXPECT_FLOAT_EQ(label->getMaxLineWidth(), 100);
            EXPECT_EQ(label->getLineCount(), c.lines);
            EXPECT_FLOAT_EQ(label->getContentSize().width * std::fabs(c.scale), 100) << "the box as shown";
            EXPECT_LE(widestShownLine(*label), 100.01f);
        }
        // A full line shows 96 of the 100 in each of the wrapped cases, well above 75. The single
        // line at 0.25 shows only 60, so there it is enough that something is drawn.
        EXPECT_GT(widestShownLine(*bitmap), c.lines > 1 ? 75.0f : 0.0f);
        // Fixed dimensions follow the same rule in both directions. At scale 0.5 the box of 100 by
        // 60 becomes a content size of 200 by 120, while getDimensions gives back the numbers that
        // were passed in.
        auto boxed = Label::createWithBMFont("tiny.fnt", text);
        boxed->setScale(c.scale);
        boxed->setDimensions(100, 60);
        EXPECT_EQ(boxed->getDimensions(), Size(100, 60));
        EXPECT_EQ(boxed->getContentSize(), Size(100 / std::fabs(c.scale), 60 / std::fabs(c.scale)));
    }
    EXPECT_TRUE(logLines.empty());
}

// A width is converted once, when it is given, and the result is kept. Otherwise an animated scale
// would make the line breaks jump while it runs.
TEST_F(LabelTest, AScaleChangedAfterTheWidthScalesTheTextWithoutWrappingItAgain) {
    auto label = Label::createWithBMFont("tiny.fnt", "あいうえおかきくけこ");
    label->setScale(0.5f);
    label->setWidth(100);
    ASSERT_EQ(label->getLineCount(), 2u);
    label->setScale(0.6f);  // a pulse on the way
    label->setString("さしすせそたちつてと");
    EXPECT_EQ(label->getLineCount(), 2u);
    // The size is the telling check here. Converted again at 0.6, the width would be about 167,
    // which still gives two lines (6 and 4 characters) but not a content width of 200.
    EXPECT_EQ(label->getContentSize(), Size(200, 2 * kLineHeight));
    label->setScale(1.0f);
    label->setWidth(100);  // given again: taken at the scale of now
    EXPECT_EQ(label->getLineCount(), 3u);
    EXPECT_TRUE(logLines.empty());
}

TEST_F(LabelTest, AWidthGivenAtScaleZeroIsTakenInTheLabelsOwnPointsAndLogged) {
    auto label = Label::createWithBMFont("tiny.fnt", "あいうえおかきくけこ");
    // A width cannot be divided by scale 0, so 100 is used unconverted and wraps as at scale 1.
    // Raising the scale afterwards does not convert it again.
    label->setScale(0);
    label->setMaxLineWidth(100);
    EXPECT_EQ(label->getLineCount(), 3u);
    EXPECT_EQ(logCount("scale 0"), 1u);
    label->setScale(1);
    EXPECT_EQ(label->getContentSize().width, 100);
}

// A missing glyph takes no room, so the text measures the same as without it. 漢 occurs twice in
// the first string and again in the second, yet is logged once; 鬼 is new in the second and gets a
// line of its own.
TEST_F(LabelTest, MissingGlyphsAreSkippedAndLoggedOnce) {
    auto with = Label::createWithBMFont("tiny.fnt", "A漢B漢");
    auto without = Label::createWithBMFont("tiny.fnt", "AB");
    EXPECT_EQ(with->getContentSize(), without->getContentSize());
    EXPECT_EQ(logCount("U+6F22"), 1u);
    with->setString("漢鬼");
    EXPECT_EQ(logCount("U+6F22"), 1u);
    EXPECT_EQ(logCount("U+9B3C"), 1u);
}

TEST_F(LabelTest, MissingOrBrokenFontsShowNothingAndNeverFail) {
    struct Case {
        const char* what;
        LabelPtr label;
        const char* logged;
    };
    // The labels are created while this table is built, so all five warnings are already logged
    // when the loop starts. Each one is found by a piece of text that belongs to its own case.
    const Case cases[] = {
        {"no bitmap font", Label::createWithBMFont("no_such_font.fnt", "テスト"), "no_such_font.fnt"},
        {"not a font", Label::createWithBMFont("not_a_font.fnt", "テスト"), "not_a_font.fnt"},
        {"page missing", Label::createWithBMFont("missing_page.fnt", "A"), "no_such_page.png"},
        {"no TrueType font", Label::createWithTTF("テスト", "no_such_font.ttf", 20), "no_such_font.ttf"},
        {"bad size", Label::createWithTTF("テスト", ipaGothic(), 0), "bad size"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_NE(c.label, nullptr);
        EXPECT_FALSE(c.label->hasFont());
        EXPECT_EQ(logCount(c.logged), 1u);
        // The setters have to work without a font too: the string is kept and can be read back,
        // but the size stays zero and nothing is drawn. Callers therefore get a usable label and
        // need no null check after a failed load.
        c.label->setString("別の文字");
        c.label->setLineHeight(30);
        c.label->setAlignment(TextHAlignment::CENTER);
        EXPECT_EQ(c.label->getString(), "別の文字");
        EXPECT_EQ(c.label->getContentSize(), Size(0, 0));
        RecordingRenderer recorder;
        drawAlone(*c.label, recorder);
        EXPECT_TRUE(recorder.draws.empty());
    }
}

TEST_F(LabelTest, TrueTypeTextIsRenderedAgainWhenTextOrSizeChanges) {
    auto label = Label::createWithTTF("日本", ipaGothic(), 20);
    ASSERT_TRUE(label->hasFont());
    const Size small = label->getContentSize();
    // Full-width characters are about as wide as the font size: 2 * 20 = 40, then 3 * 20 = 60, and
    // 3 * 40 = 120 at the doubled size. The tolerances leave room for rounding in the rendered
    // text.
    EXPECT_NEAR(small.width, 40, 1);
    label->setString("日本語");
    EXPECT_NEAR(label->getContentSize().width, 60, 1);
    label->setFontSize(40);
    EXPECT_NEAR(label->getContentSize().width, 120, 2);
    EXPECT_GT(label->getContentSize().height, small.height * 1.8f);
    label->setString("一\n二");
    EXPECT_EQ(label->getLineCount(), 2u);
    EXPECT_FLOAT_EQ(label->getContentSize().height, 2 * label->getLineHeight());
    label->setString("");
    EXPECT_EQ(label->getContentSize(), Size(0, 0));
    RecordingRenderer recorder;
    drawAlone(*label, recorder);
    EXPECT_TRUE(recorder.draws.empty());
    EXPECT_EQ(label->getStringLength(), 0u);
    // The length counts characters, not bytes, and includes the newline: あ, a and \n make 3,
    // although あ alone takes three bytes in UTF-8.
    label->setString("あa\n");
    EXPECT_EQ(label->getStringLength(), 3u);
}

TEST_F(LabelTest, FixedDimensionsPlaceTrueTypeTextVertically) {
    auto label = Label::createWithTTF("上", ipaGothic(), 20, Size(60, 100), TextHAlignment::CENTER, TextVAlignment::BOTTOM);
    EXPECT_EQ(label->getContentSize(), Size(60, 100));
    label->setAnchorPoint(Vec2(0, 0));
    auto target = RenderTexture::create(60, 100);
    target->renderNode(*label);
    // Counts the pixels with any ink in rows from up to, but not including, to. Row 0 is the top
    // of the picture, so bottom-aligned text shows up in rows 70 to 99.
    auto inkedRows = [&](int from, int to) {
        int inked = 0;
        for (int y = from; y < to; ++y)
            for (int x = 0; x < 60; ++x) inked += target->getPixel(x, y).a > 0 ? 1 : 0;
        return inked;
    };
    EXPECT_EQ(inkedRows(0, 70), 0);
    EXPECT_GT(inkedRows(70, 100), 0);
    label->setVerticalAlignment(TextVAlignment::TOP);
    // The same target is used again. The empty rows checked below rely on renderNode removing the
    // earlier picture, whose ink was at the bottom.
    target->renderNode(*label);
    EXPECT_GT(inkedRows(0, 30), 0);
    EXPECT_EQ(inkedRows(30, 100), 0);
}

TEST_F(LabelTest, ForABackendThatAsksALabelComesAsOnePictureKeptUntilItsTextOrColourChanges) {
    for (auto label : {Label::createWithBMFont("tiny.fnt", "AB\n日本"), Label::createWithTTF("AB\n日本", ipaGothic(), 20)}) {
        SCOPED_TRACE(label->getKind() == Label::Kind::BitmapFont ? "bitmap font" : "TrueType");
        // Draws the label once and returns the id of the picture used, or 0 if nothing was drawn.
        // Equal ids from two calls mean the picture was kept, different ones that it was made
        // anew.
        auto pictureDrawn = [&] {
            RecordingRenderer recorder;
            recorder.asksForPictures = true;
            drawAlone(*label, recorder);
            EXPECT_EQ(recorder.draws.size(), 1u);
            // Pictures are told apart by id: a new one may reuse the memory of the one before.
            return recorder.draws.empty() ? uint64_t{0} : recorder.draws.front().texture->getId();
        };
        const uint64_t first = pictureDrawn();
        ASSERT_NE(first, 0u);
        EXPECT_EQ(pictureDrawn(), first) << "drawn again";
        label->setString("AB\n日本");
        EXPECT_EQ(pictureDrawn(), first) << "the same text again";
        label->setString("AB\n日本語");
        const uint64_t longer = pictureDrawn();
        EXPECT_NE(longer, first) << "new text";
        // The colour is part of the picture, so changing it needs a new one even though the text
        // is the same.
        label->setColor(Color3B{200, 0, 0});
        const uint64_t red = pictureDrawn();
        EXPECT_NE(red, longer) << "a new colour";
        EXPECT_EQ(pictureDrawn(), red);
        label->setString("");
        RecordingRenderer recorder;
        recorder.asksForPictures = true;
        drawAlone(*label, recorder);
        EXPECT_TRUE(recorder.draws.empty()) << "no text, no picture";
    }
}

// Japanese text in both kinds: alignments, colours, wrapping, scale, opacity.
LabelPtr placed(LabelPtr label, float x, float y, const Vec2& anchor = Vec2(0, 1)) {
    // The default anchor hangs a label by its top left corner. As y grows upwards, 236 in a
    // picture 240 high is 4 below the top edge.
    label->setAnchorPoint(anchor);
    label->setPosition(x, y);
    return label;
}

TEST_F(LabelTest, BitmapFontLabelsDraw) {
    auto root = Node::create();
    // The background is a child at z order -1, which puts it behind the labels.
    root->addChild(LayerColor::create(Color4B{30, 40, 80, 255}, 240, 240), -1);
    root->addChild(placed(Label::createWithBMFont("tiny.fnt", "左寄せ\nLeft 1"), 4, 236));
    root->addChild(placed(Label::createWithBMFont("tiny.fnt", "中央\nCentre 22", TextHAlignment::CENTER), 120, 180, Vec2(0.5f, 1)));
    auto right = placed(Label::createWithBMFont("tiny.fnt", "右\nRight 333", TextHAlignment::RIGHT), 236, 124, Vec2(1, 1));
    right->setColor(Color3B{255, 200, 0});
    root->addChild(right);
    auto wrapped = placed(Label::createWithBMFont("tiny.fnt", "文字を表示します。", TextHAlignment::LEFT, 110), 4, 124);
    wrapped->setColor(Color3B{0, 0, 0});
    wrapped->setOpacity(200);
    root->addChild(wrapped);
    auto small = placed(Label::createWithBMFont("tiny.fnt", "体力 100/秒"), 4, 30);
    small->setScale(0.5f);
    root->addChild(small);
    auto target = RenderTexture::create(240, 240);
    target->renderNode(*root);
    EXPECT_TRUE(matchesGolden(*target, "render_bmfont_labels"));
}

TEST_F(LabelTest, TrueTypeLabelsDraw) {
    auto root = Node::create();
    root->addChild(LayerColor::create(Color4B{230, 230, 220, 255}, 240, 240), -1);
    auto left = placed(Label::createWithTTF("左寄せ\nLeft 1", ipaGothic(), 22), 4, 236);
    // This label gets its colour through setTextColor and the others through setColor, so the
    // golden covers both.
    left->setTextColor(Color4B{0, 0, 0, 255});
    root->addChild(left);
    auto centre = placed(Label::createWithTTF("中央\nCentre 22", ipaGothic(), 22, Size(), TextHAlignment::CENTER), 120, 180,
                         Vec2(0.5f, 1));
    centre->setColor(Color3B{200, 0, 0});
    root->addChild(centre);
    auto right = placed(Label::createWithTTF("右\nRight 333", ipaGothic(), 22, Size(), TextHAlignment::RIGHT), 236, 124,
                        Vec2(1, 1));
    right->setColor(Color3B{0, 90, 200});
    root->addChild(right);
    auto wrapped = placed(Label::createWithTTF("文字を表示します。", ipaGothic(), 18, Size(110, 0)), 4, 124);
    wrapped->setColor(Color3B{0, 120, 0});
    root->addChild(wrapped);
    // Anchored in the middle, the label turns about its own centre and stays around (200, 40).
    auto rotated = placed(Label::createWithTTF("攻撃", ipaGothic(), 30), 200, 40, Vec2(0.5f, 0.5f));
    rotated->setRotation(-20);
    rotated->setColor(Color3B{120, 0, 120});
    rotated->setOpacity(180);
    root->addChild(rotated);
    auto target = RenderTexture::create(240, 240);
    target->renderNode(*root);
    EXPECT_TRUE(matchesGolden(*target, "render_ttf_labels"));
}

}  // namespace

TEST_F(LabelTest, AnOutlineDrawsItsOwnColourRoundTheGlyphsAndTheTextStaysOnTop) {
    for (const bool pictures : {false, true}) {
        for (auto label : {Label::createWithBMFont("tiny.fnt", "AB"), Label::createWithTTF("AB", ipaGothic(), 20)}) {
            SCOPED_TRACE(std::string(label->getKind() == Label::Kind::BitmapFont ? "bitmap font" : "TrueType") +
                         (pictures ? ", as pictures" : ", glyph by glyph"));
            // Black text with a white edge makes a mix-up visible: an edge tinted by the label's
            // own colour would come out black.
            label->setColor(Color3B::black());
            label->enableOutline(Color3B::white(), 2.0f);
            RecordingRenderer recorder;
            recorder.asksForPictures = pictures;
            drawAlone(*label, recorder);
            ASSERT_FALSE(recorder.draws.empty());
            // Eight copies for the edge, then the text itself: the last draws are the text's.
            const size_t perCopy = recorder.draws.size() / 9;
            ASSERT_EQ(recorder.draws.size(), perCopy * 9);
            const auto& edge = recorder.draws.front();
            const auto& text = recorder.draws.back();
            EXPECT_NE(edge.bounds.origin, text.bounds.origin) << "the edge is drawn beside the glyphs";
            // A picture already contains its colour, so here the two textures are compared; drawn
            // glyph by glyph, the colour is in the draw state.
            if (pictures) {
                EXPECT_NE(edge.texture, text.texture) << "the edge has its own picture, in its own colour";
            } else {
                EXPECT_EQ(edge.state.color, Color3B::white()) << "not tinted by the label's black";
                EXPECT_EQ(text.state.color, Color3B::black());
            }
        }
    }
    auto plain = Label::createWithBMFont("tiny.fnt", "AB");
    plain->enableOutline(Color3B::white(), 2.0f);
    plain->enableOutline(Color3B::white(), 0.0f);
    RecordingRenderer recorder;
    drawAlone(*plain, recorder);
    EXPECT_EQ(recorder.draws.size(), 2u) << "width 0 turns the outline off";
}
