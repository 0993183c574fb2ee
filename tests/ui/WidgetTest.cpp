/*
 * Checks the widgets themselves: how handlers are replaced, which picture and colour a button
 * shows, how sizes follow content, how lookups walk the tree and what is drawn. The fixture
 * registers three frames whose sizes differ by one, and RecordingRenderer stands in for the
 * screen, so a test can tell from the width of the source rectangle which picture was drawn.
 * Touches go through the same dispatcher as in the routing tests. Where something is expected to
 * go wrong, the collected log lines are checked as well.
 */
#include "UiTest.h"

#include <gmock/gmock.h>

#include <filesystem>
#include <fstream>

#include "platform/layout_loader.h"

namespace {

using engine::Button;
using engine::Color3B;
using engine::ImageView;
using engine::Layout;
using engine::Size;
using engine::Widget;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

// Remembers what was drawn: which picture (by size) and in which colour.
class RecordingRenderer final : public engine::Renderer {
public:
    // The place on the screen is not kept. The source size identifies the picture, and the colour
    // is the tint from the draw state, not that of the pixels.
    struct Picture {
        engine::Rect source;
        Color3B color;
    };
    void drawTexture(const engine::Texture&, const engine::Rect& source, const engine::Rect&,
                     const engine::DrawState& state) override {
        pictures.push_back({source, state.color});
    }
    void fillRect(const engine::Rect&, const engine::Color4B& color, const engine::DrawState&) override {
        fills.push_back(color);
    }
    void pushClip(const engine::Rect&, const engine::DrawState&) override { ++clips; }
    void popClip() override { --clips; }

    std::vector<Picture> pictures;
    std::vector<engine::Color4B> fills;
    // Clips that are open now: up on a push and down on a pop, so a balanced drawing ends at zero.
    int clips = 0;
};

class WidgetTest : public UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        // Widths 80, 81 and 82 are what the tests use to tell the pictures apart. The frames are
        // added for each test because TearDown destroys the cache.
        addFrame("normal.png", 80, 40);
        addFrame("pressed.png", 81, 41);
        addFrame("disabled.png", 82, 42);
    }

    std::shared_ptr<Button> addButton() {
        auto button = Button::create("normal.png", "pressed.png", "disabled.png", Widget::TextureResType::PLIST);
        // The button's centre, so a tap at (200, 200) hits it and a finger at (400, 400) is well
        // off its 80 by 40.
        button->setPosition(200, 200);
        scene->addChild(button);
        return button;
    }

    // Width of the picture the button draws, and its colour.
    static RecordingRenderer::Picture drawn(Button& button) {
        // A new renderer for each call, so the list holds only what this one drawing produced.
        RecordingRenderer renderer;
        button.draw(renderer, engine::DrawState{});
        EXPECT_EQ(renderer.pictures.size(), 1u);
        // The expectation above does not stop the function, so an empty list is handled here
        // instead of calling front() on it.
        return renderer.pictures.empty() ? RecordingRenderer::Picture{} : renderer.pictures.front();
    }
};

TEST_F(WidgetTest, AttachingAHandlerReplacesThePreviousOne) {
    auto button = addButton();
    std::vector<std::string> calls;
    button->addTouchEventListener([&](Widget*, Widget::TouchEventType) { calls.push_back("first"); });
    button->addTouchEventListener([&](Widget* sender, Widget::TouchEventType type) {
        calls.push_back(std::string("second:") + eventName(type));
        if (type == Widget::TouchEventType::ENDED) {
            // Replacing itself from inside the call: the running call finishes, the next touch uses the new one.
            sender->addTouchEventListener([&](Widget*, Widget::TouchEventType t) {
                calls.push_back(std::string("third:") + eventName(t));
            });
            // Uses a capture after the handler has been replaced, which works only if the replaced
            // closure lives until its call returns.
            calls.push_back("second done");
        }
    });
    touches()->tap({200, 200});
    touches()->tap({200, 200});
    // An empty handler takes the old one away, so the third tap adds nothing to the list.
    button->addTouchEventListener({});
    touches()->tap({200, 200});
    EXPECT_THAT(calls, ElementsAre("second:BEGAN", "second:ENDED", "second done", "third:BEGAN", "third:ENDED"));
}

// The button is centred at y 400 by the time the finger lifts at 200, where there is no button any
// more. The release still counts as ENDED, because the finger has not left the point where it
// began. A finger that lifts somewhere else is tested against the button's rectangle instead.
TEST_F(WidgetTest, AStillFingerReleasesAButtonThatMovedAwayUnderIt) {
    auto button = addButton();
    std::vector<Widget::TouchEventType> events;
    button->addTouchEventListener([&](Widget* sender, Widget::TouchEventType type) {
        events.push_back(type);
        // Like the door, which scrolls its view to the top when a touch begins.
        if (type == Widget::TouchEventType::BEGAN) sender->setPosition(200, 400);
    });
    touches()->tap({200, 200});
    EXPECT_THAT(events, ElementsAre(Widget::TouchEventType::BEGAN, Widget::TouchEventType::ENDED));
}

// The look depends on three things: a press shows the pressed picture only while the finger is
// over the button, and either not enabled or not bright is enough for the disabled one.
TEST_F(WidgetTest, ButtonLookFollowsPressEnabledAndBright) {
    auto button = addButton();
    EXPECT_STREQ(button->getShownPicture(), "normal");
    EXPECT_EQ(drawn(*button).source.size.width, 80);

    touches()->touchBegan(1, {200, 200});
    EXPECT_TRUE(button->isHighlighted());
    EXPECT_STREQ(button->getShownPicture(), "pressed");
    touches()->touchMoved(1, {400, 400});
    EXPECT_STREQ(button->getShownPicture(), "normal") << "a finger slid off shows the button released";
    touches()->touchEnded(1, {400, 400});

    button->setBright(false);
    EXPECT_TRUE(button->isEnabled());
    EXPECT_STREQ(button->getShownPicture(), "disabled");
    // Restored before disabling, so that the disabled picture below can come only from the enabled
    // state.
    button->setBright(true);
    button->setEnabled(false);
    EXPECT_STREQ(button->getShownPicture(), "disabled");
    EXPECT_TRUE(button->isBright()) << "enabled and bright are separate";
}

// With no picture to switch to, the normal one is drawn in a darker tint, but not in black.
TEST_F(WidgetTest, NotBrightWithoutADisabledPictureIsTheNormalOneDarkened) {
    auto button = Button::create("normal.png", "", "", Widget::TextureResType::PLIST);
    scene->addChild(button);
    const Color3B bright = drawn(*button).color;
    button->setBright(false);
    const RecordingRenderer::Picture dim = drawn(*button);
    EXPECT_EQ(dim.source.size.width, 80);
    EXPECT_LT(dim.color.r, bright.r);
    EXPECT_GT(dim.color.r, 0);
}

TEST_F(WidgetTest, ADisabledButtonWithoutADisabledPictureIsDrawnAsDimAsANotBrightOne) {
    auto reference = Button::create("normal.png", "", "", Widget::TextureResType::PLIST);
    scene->addChild(reference);
    reference->setBright(false);
    const Color3B notBright = drawn(*reference).color;
    struct Case {
        const char* what;
        bool enabled;
        bool bright;
    };
    // The second case has both switches off and must look just like one of them: the darkening is
    // not applied twice.
    for (const Case& c : {Case{"disabled", false, true}, Case{"disabled and not bright", false, false}}) {
        SCOPED_TRACE(c.what);
        auto button = Button::create("normal.png", "", "", Widget::TextureResType::PLIST);
        scene->addChild(button);
        // Taken before the switches are changed, as the look to compare with.
        const Color3B enabledLook = drawn(*button).color;
        button->setEnabled(c.enabled);
        button->setBright(c.bright);
        const RecordingRenderer::Picture look = drawn(*button);
        EXPECT_EQ(look.source.size.width, 80) << "still the normal picture";
        EXPECT_LT(look.color.r, enabledLook.r) << "never as bright as the enabled button";
        EXPECT_EQ(look.color, notBright);
    }
}

// Each new picture brings its own size until setContentSize is called; from then on a load leaves
// the size alone, so 10 by 10 outlasts the 80 by 40 picture.
TEST_F(WidgetTest, SizeFollowsThePictureUnlessSetByHand) {
    auto image = ImageView::create("pressed.png", Widget::TextureResType::PLIST);
    EXPECT_EQ(image->getContentSize(), Size(81, 41));
    image->loadTexture("disabled.png", Widget::TextureResType::PLIST);
    EXPECT_EQ(image->getContentSize(), Size(82, 42));
    image->setContentSize({10, 10});
    image->loadTexture("normal.png", Widget::TextureResType::PLIST);
    EXPECT_EQ(image->getContentSize(), Size(10, 10));

    auto button = Button::create("normal.png", "pressed.png", "", Widget::TextureResType::PLIST);
    EXPECT_EQ(button->getContentSize(), Size(80, 40)) << "the normal picture sets the size, not the pressed one";
    EXPECT_THAT(logLines, IsEmpty());
}

TEST_F(WidgetTest, AMissingPictureKeepsTheOldOneAndIsLoggedOnce) {
    auto button = addButton();
    // A load that fails returns false and changes neither the picture name nor the size.
    EXPECT_FALSE(button->loadTextureNormal("nowhere.png", Widget::TextureResType::PLIST));
    EXPECT_EQ(button->getNormalImage(), "normal.png");
    EXPECT_EQ(button->getContentSize(), Size(80, 40));
    // Has to stop the test on failure, because the next line reads the first element.
    ASSERT_EQ(logLines.size(), 1u);
    EXPECT_THAT(logLines[0], ::testing::HasSubstr("nowhere.png"));
    // Emptied so that the count below covers only the second failure.
    logLines.clear();
    auto image = ImageView::create("nowhere.png");  // a file this time
    // Unlike the button above, a new image has no earlier picture to keep, so its name stays
    // empty.
    EXPECT_TRUE(image->getImage().empty());
    EXPECT_EQ(logLines.size(), 1u);
}

TEST_F(WidgetTest, FindWidgetByNameSearchesTheWholeTreeIncludingTheRoot) {
    auto root = Layout::create();
    root->setName("root");
    auto panel = Layout::create();
    panel->setName("imgDialog");
    auto deep = Button::create();
    deep->setName("btnClose");
    auto plainNode = engine::Node::create();
    // It is added to the root before the scroll view, so a search that accepted plain nodes would
    // meet it ahead of the real button.
    plainNode->setName("btnYes");  // not a widget: never found
    auto scroll = engine::ScrollView::create();
    auto inScroll = Button::create();
    inScroll->setName("btnYes");
    scroll->addChild(inScroll);
    panel->addChild(deep);
    root->addChild(plainNode);
    root->addChild(panel);
    root->addChild(scroll);

    EXPECT_EQ(engine::findWidgetByName(root.get(), "root"), root.get());
    EXPECT_EQ(engine::findWidgetByName(root.get(), "btnClose"), deep.get());
    // The button sits in the scroll view's inner container, one level deeper than the tree above
    // suggests, and the search goes through that level too.
    EXPECT_EQ(engine::findWidgetByName<Button>(root.get(), "btnYes"), inScroll.get());
    // The name matches, but the widget is a Button. The typed lookup gives null instead of a
    // pointer of the wrong type.
    EXPECT_EQ(engine::findWidgetByName<ImageView>(root.get(), "btnClose"), nullptr) << "wrong type";
    EXPECT_EQ(engine::findWidgetByName(root.get(), "nothing"), nullptr);
    // A null root is allowed and finds nothing.
    EXPECT_EQ(engine::findWidgetByName(nullptr, "root"), nullptr);
    inScroll->setTag(2005);
    EXPECT_EQ(engine::findWidgetByTag(root.get(), 2005), inScroll.get());
}

TEST_F(WidgetTest, RemovingAllChildrenOfAButtonKeepsItsOwnPictures) {
    // Badges are children of tab buttons; clearing them must not strip the button.
    auto button = addButton();
    button->addChild(engine::Node::create());
    button->removeAllChildren();
    EXPECT_EQ(button->getChildrenCount(), 0u);
    // The count of zero and the picture still drawn show together that a button's pictures are not
    // among its children.
    EXPECT_EQ(drawn(*button).source.size.width, 80);
}

TEST_F(WidgetTest, LayoutBackgroundAndClippingAreDrawn) {
    auto layout = Layout::create();
    layout->setContentSize({640, 150});
    layout->setBackgroundColor({0, 0, 0, 255});
    layout->setClippingEnabled(true);
    scene->addChild(layout);
    RecordingRenderer renderer;
    // Draws the running scene from the root, so the layout is reached as in a normal frame. The
    // single fill expected also means that nothing else in the scene paints a background.
    director()->drawScene(renderer);
    EXPECT_THAT(renderer.fills, ElementsAre(engine::Color4B{0, 0, 0, 255}));
    EXPECT_EQ(renderer.clips, 0) << "every clip pushed is popped";
}

// Widths are only compared with each other, because the exact figures depend on the font. Twice
// the characters must give a wider text, and setString has to measure again without another call.
TEST_F(WidgetTest, TextSizeFollowsItsText) {
    auto text = engine::Text::create("テスト", "", 24);
    const float shortWidth = text->getContentSize().width;
    EXPECT_GT(shortWidth, 0);
    text->setString("テストテスト");
    EXPECT_GT(text->getContentSize().width, shortWidth);
    EXPECT_EQ(text->getString(), "テストテスト");
    EXPECT_THAT(logLines, IsEmpty());
}

TEST_F(WidgetTest, BitmapFontTextTakesItsTextsSizeAlsoWhenLoaded) {
    // A two-glyph font written next to its page picture.
    const auto folder = std::filesystem::temp_directory_path() /
                        ("ui_bmfont_" + std::to_string(reinterpret_cast<uintptr_t>(this)));
    std::filesystem::create_directories(folder);
    // The picture must exist before the font is loaded, since the font file names it as its page.
    // There is no point in going on without it.
    ASSERT_TRUE(engine::Texture::createWithPixels(32, 32, std::vector<uint8_t>(32 * 32 * 4, 255))
                    ->saveToFile((folder / "tiny.png").string()));
    // The stream is a temporary, so the file is flushed and closed at the end of this statement,
    // before the font is read. The ids 65 and 66 are the letters A and B.
    std::ofstream(folder / "tiny.fnt") << "info face=\"tiny\" size=20\n"
                                          "common lineHeight=20 base=16 scaleW=32 scaleH=32 pages=1\n"
                                          "page id=0 file=\"tiny.png\"\n"
                                          "chars count=2\n"
                                          "char id=65 x=0 y=0 width=10 height=16 xoffset=0 yoffset=0 xadvance=12 page=0\n"
                                          "char id=66 x=10 y=0 width=10 height=16 xoffset=0 yoffset=0 xadvance=12 page=0\n";
    const std::string font = (folder / "tiny.fnt").string();

    auto text = engine::TextBMFont::create("A", font);
    const float oneWide = text->getContentSize().width;
    EXPECT_GT(oneWide, 0);
    text->setString("ABAB");
    // Glyphs are 10 wide and advance by 12. Measured to the edge of the last glyph, four letters
    // take 3 * 12 + 10 = 46 against 3 * 10; measured by advances they take 48 against 3 * 12. The
    // check holds either way.
    EXPECT_GT(text->getContentSize().width, 3 * oneWide);
    EXPECT_EQ(text->getStringLength(), 4u);

    // The same font now goes through the loader, which must also give the widget the size of its
    // text: two letters have to be wider than the single one measured above.
    engine::WidgetPtr root = engine::LayoutLoader::loadString(
        R"({"kind": "TextBMFont", "name": "txtCount", "text": "AB", "font": ")" + font + R"("})", "bm.json");
    ASSERT_NE(root, nullptr);
    // The cast is not checked at run time; it relies on the kind in the JSON having produced this
    // type.
    EXPECT_EQ(static_cast<engine::TextBMFont*>(root.get())->getFntFile(), font);
    EXPECT_GT(root->getContentSize().width, oneWide);
    EXPECT_THAT(logLines, IsEmpty());
    std::filesystem::remove_all(folder);
}

}  // namespace
