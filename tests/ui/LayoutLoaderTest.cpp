/*
 * Checks how JSON layout descriptions become widget trees and what is logged when they are faulty.
 * The tests load fixture files through loadFile() or texts built in place through loadString(),
 * then look widgets up by name and read the lines collected in logLines. Two outcomes are kept
 * apart: a text that cannot be used as a whole gives null and one line, while faults inside a
 * usable tree are skipped or replaced by defaults and share one line. Because logLines keeps
 * growing from load to load, the loops clear it before each one.
 */
#include "UiTest.h"

#include <gmock/gmock.h>

#include <fstream>
#include <sstream>

#include "platform/layout_loader.h"

namespace {

using engine::Button;
using engine::ImageView;
using engine::Layout;
using engine::LayoutLoader;
using engine::ScrollView;
using engine::Size;
using engine::Vec2;
using engine::Widget;
using ::testing::AllOf;
using ::testing::HasSubstr;
using ::testing::IsEmpty;
using ::testing::SizeIs;

class LayoutLoaderTest : public UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        // Widgets without a size of their own take it from these frames, as btnDoor does with 120
        // x 160. door.png exists as a frame and not as a file, which the test of picture sources
        // relies on.
        addFrame("panel.png", 560, 400);
        addFrame("door.png", 120, 160);
        addFrame("door_on.png", 120, 160);
    }

    static std::string fixtureText(const std::string& name) {
        // Gives the raw text, for tests that damage it before loading. A file that cannot be
        // opened yields an empty string and no error, so the caller has to check the size.
        std::ifstream in(std::string(TEST_DATA_DIR) + "/ui/" + name);
        std::ostringstream text;
        text << in.rdbuf();
        return text.str();
    }

    template <class T>
    T* find(Widget& root, const std::string& name) {
        T* found = engine::findWidgetByName<T>(&root, name);
        // EXPECT rather than ASSERT, because the ASSERT macros can only be used in functions that
        // return void.
        EXPECT_NE(found, nullptr) << name;
        return found;
    }
};

TEST_F(LayoutLoaderTest, TheDocumentedFormatLoadsAsWritten) {
    engine::WidgetPtr root = LayoutLoader::loadFile("TestDialog.json");
    ASSERT_NE(root, nullptr);
    EXPECT_THAT(logLines, IsEmpty());

    struct Expected {
        const char* name;
        // A plain function pointer is enough, since the lambdas below capture nothing and convert
        // to it.
        bool (*isKind)(Widget*);
        Vec2 position;
        Vec2 anchor;
        Size size;
    };
    // The second condition keeps a scroll view from passing as an ordinary layout.
    const auto layout = [](Widget* w) { return dynamic_cast<Layout*>(w) != nullptr && dynamic_cast<ScrollView*>(w) == nullptr; };
    const auto scroll = [](Widget* w) { return dynamic_cast<ScrollView*>(w) != nullptr; };
    const auto button = [](Widget* w) { return dynamic_cast<Button*>(w) != nullptr; };
    const auto image = [](Widget* w) { return dynamic_cast<ImageView*>(w) != nullptr; };
    const auto bitmapText = [](Widget* w) { return dynamic_cast<engine::TextBMFont*>(w) != nullptr; };
    // Everything in the table is a Widget, so a dynamic_cast would prove nothing here. typeid
    // compares the exact type and turns down any subclass.
    const auto plain = [](Widget* w) { return typeid(*w) == typeid(Widget); };
    const std::vector<Expected> widgets = {
        {"DialogRoot", layout, {0, 1136}, {0, 1}, {640, 1136}},
        {"scrollMain", scroll, {0, 100}, {0, 0}, {640, 800}},
        {"imgSquare", layout, {0, 1400}, {0, 0}, {640, 600}},
        {"btnDoor", button, {320, 300}, {0.5f, 0.5f}, {120, 160}},  // the picture's size
        {"imgDialog", image, {320, 568}, {0.5f, 0.5f}, {560, 400}},
        {"imgLabel", image, {280, 380}, {0.5f, 0.5f}, {300, 60}},
        {"btnClose", button, {530, 370}, {1, 1}, {60, 60}},  // a size given wins over the picture's
        {"btnYes", button, {180, 60}, {0.5f, 0.5f}, {200, 80}},
        {"btnNo", button, {380, 60}, {0.5f, 0.5f}, {200, 80}},
        {"txtCount", bitmapText, {280, 150}, {0.5f, 0.5f}, {100, 30}},
        {"layoutBlock", layout, {0, 0}, {0, 0}, {640, 150}},
        {"spacer", plain, {0, 0}, {0, 0}, {0, 0}},
    };
    for (const Expected& e : widgets) {
        SCOPED_TRACE(e.name);
        Widget* w = engine::findWidgetByName(root.get(), e.name);
        ASSERT_NE(w, nullptr);
        EXPECT_TRUE(e.isKind(w));
        EXPECT_EQ(w->getPosition(), e.position);
        EXPECT_EQ(w->getAnchorPoint(), e.anchor);
        EXPECT_EQ(w->getContentSize(), e.size);
    }

    auto* scrollMain = find<ScrollView>(*root, "scrollMain");
    // The inner area is 2000 high behind a window of 800, so at the top the view covers heights
    // 1200 to 2000. imgSquare, at 1400 and 600 high, ends exactly at 2000 and is therefore in view
    // from the start.
    EXPECT_EQ(scrollMain->getInnerContainerSize(), Size(640, 2000));
    EXPECT_TRUE(scrollMain->isAtTop());
    EXPECT_EQ(scrollMain->getChildByName("imgSquare"), find<Layout>(*root, "imgSquare"));
    EXPECT_EQ(find<Layout>(*root, "imgSquare")->getBackgroundColor(), (engine::Color4B{20, 40, 60, 128}));

    auto* imgDialog = find<ImageView>(*root, "imgDialog");
    EXPECT_EQ(imgDialog->getTag(), 2005);
    EXPECT_EQ(imgDialog->getLocalZOrder(), 15);
    EXPECT_EQ(imgDialog->getImage(), "panel.png");
    EXPECT_EQ(engine::findWidgetByName(imgDialog, "btnClose"), find<Button>(*root, "btnClose")) << "lookup under the panel";
    EXPECT_EQ(find<ImageView>(*root, "imgLabel")->getOpacity(), 200);

    auto* btnClose = find<Button>(*root, "btnClose");
    EXPECT_EQ(btnClose->getNormalImage(), "door.png");
    EXPECT_EQ(btnClose->getPressedImage(), "door_on.png");
    EXPECT_EQ(btnClose->getLocalZOrder(), 3);
    EXPECT_TRUE(btnClose->isTouchEnabled() && btnClose->isEnabled() && btnClose->isBright());
    auto* btnYes = find<Button>(*root, "btnYes");
    EXPECT_FLOAT_EQ(btnYes->getScaleX(), 1.5f);
    EXPECT_FLOAT_EQ(btnYes->getScaleY(), 0.5f);
    auto* btnNo = find<Button>(*root, "btnNo");
    EXPECT_FALSE(btnNo->isEnabled());
    EXPECT_FALSE(btnNo->isBright());

    auto* message = find<engine::Text>(*root, "txtMessage");
    EXPECT_EQ(message->getString(), "ようこそ");
    EXPECT_FLOAT_EQ(message->getFontSize(), 28);
    EXPECT_EQ(message->getColor(), engine::Color3B::black());
    EXPECT_GT(message->getContentSize().width, 0) << "a text takes its text's size";
    EXPECT_FALSE(find<engine::TextBMFont>(*root, "txtCount")->isVisible());
    EXPECT_TRUE(find<Layout>(*root, "layoutBlock")->isTouchEnabled());
    EXPECT_FLOAT_EQ(find<Widget>(*root, "spacer")->getRotation(), 90);
    EXPECT_FLOAT_EQ(find<Widget>(*root, "spacer")->getScaleY(), 2);
    EXPECT_FALSE(find<Widget>(*root, "spacer")->isTouchEnabled());
}

TEST_F(LayoutLoaderTest, ALoadedDialogTakesTouchesWhereItsButtonsAre) {
    engine::WidgetPtr root = LayoutLoader::loadFile("TestDialog.json");
    ASSERT_NE(root, nullptr);
    scene->addChild(root);
    std::vector<std::string> events;
    for (const char* name : {"btnClose", "btnNo", "layoutBlock"}) {
        engine::findWidgetByName(root.get(), name)->addTouchEventListener([&events](Widget* sender, Widget::TouchEventType type) {
            // A tap reports several touch phases; keeping ENDED alone leaves one entry for each
            // completed tap.
            if (type == Widget::TouchEventType::ENDED) events.push_back(sender->getName());
        });
    }
    touches()->tap(centreOf(*engine::findWidgetByName(root.get(), "btnClose")));
    touches()->tap(centreOf(*engine::findWidgetByName(root.get(), "btnNo")));  // disabled in the file
    touches()->tap({320, 20});  // on the touch-enabled strip at the bottom
    // btnNo has the same listener, so its absence from the list shows that the disabled state read
    // from the file really blocks touches. The last tap, at (320, 20), falls inside layoutBlock,
    // which covers 640 x 150 from the origin.
    EXPECT_THAT(events, ::testing::ElementsAre("btnClose", "layoutBlock"));
}

TEST_F(LayoutLoaderTest, FilesThatCannotBeUsedGiveNullAndOneLineNamingThem) {
    struct Case {
        const char* file;
        const char* fault;
    };
    const std::vector<Case> cases = {
        {"Nope.json", "no such file"},
        {"bad_json.json", "not JSON"},
        {"unknown_kind.json", "unknown widget kind \"Sprite3D\""},
        {"array_root.json", "not an object"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        logLines.clear();
        EXPECT_EQ(LayoutLoader::loadFile(c.file), nullptr);
        // Fatal, because the next line reads logLines[0], which must exist.
        ASSERT_THAT(logLines, SizeIs(1));
        EXPECT_THAT(logLines[0], AllOf(HasSubstr(c.file), HasSubstr(c.fault)));
    }
    // Faults a whole text can have. A "kind" that is not a string counts as missing, and anything
    // after the closing brace spoils an otherwise good object. The deep brackets sit in "name",
    // which shows that the limit of 512 applies to the JSON itself and not just to nested widgets.
    const std::vector<std::pair<std::string, std::string>> texts = {
        {"", "not JSON"}, {"null", "not an object"}, {"\"Layout\"", "not an object"},
        {"{}", "no \"kind\""}, {"{\"kind\": 3}", "no \"kind\""}, {"{\"kind\": \"Layout\"} trailing", "not JSON"},
        {"{\"kind\": \"Layout\", \"name\": " + std::string(100000, '[') + std::string(100000, ']') + "}",
         "nests deeper than 512 levels"},
    };
    for (const auto& [text, fault] : texts) {
        SCOPED_TRACE(text);
        logLines.clear();
        // With no file involved, the second argument supplies the name that the log line must
        // carry.
        EXPECT_EQ(LayoutLoader::loadString(text, "inline.json"), nullptr);
        ASSERT_THAT(logLines, SizeIs(1));
        EXPECT_THAT(logLines[0], AllOf(HasSubstr("inline.json"), HasSubstr(fault)));
    }
}

TEST_F(LayoutLoaderTest, FaultsInsideAFileSkipWhatIsWrongAndAreReportedInOneLine) {
    engine::WidgetPtr root = LayoutLoader::loadFile("with_problems.json");
    ASSERT_NE(root, nullptr);
    ASSERT_THAT(logLines, SizeIs(1));
    const std::string& line = logLines[0];
    // The line gives the total but does not spell out every fault: of the 7 found, five are
    // described and the rest become "and 2 more". New faults in the fixture file change both
    // numbers.
    EXPECT_THAT(line, AllOf(HasSubstr("with_problems.json"), HasSubstr("7 problems"), HasSubstr("root/mystery"),
                            HasSubstr("\"Spinner\""), HasSubstr("\"postion\""), HasSubstr("and 2 more")));

    auto* good = engine::findWidgetByName<Button>(root.get(), "btnGood");
    ASSERT_NE(good, nullptr);
    EXPECT_EQ(good->getPosition(), Vec2(10, 20));
    auto* odd = engine::findWidgetByName<Button>(root.get(), "btnOdd");
    ASSERT_NE(odd, nullptr) << "a widget with bad fields is kept with their defaults";
    EXPECT_EQ(odd->getPosition(), Vec2(0, 0));
    EXPECT_EQ(odd->getTag(), engine::Node::kInvalidTag);
    EXPECT_TRUE(odd->isVisible());
    EXPECT_EQ(engine::findWidgetByName(root.get(), "mystery"), nullptr);
    EXPECT_EQ(engine::findWidgetByName(root.get(), "btnLost"), nullptr) << "skipped with its unknown parent";
    // A picture that cannot be found costs the widget its image, not its place in the tree.
    auto* missing = engine::findWidgetByName<ImageView>(root.get(), "imgMissing");
    ASSERT_NE(missing, nullptr);
    EXPECT_TRUE(missing->getImage().empty());
    // The unknown widget is gone together with btnLost beneath it, which leaves three direct
    // children.
    EXPECT_EQ(root->getChildrenCount(), 3u);
}

TEST_F(LayoutLoaderTest, EveryCutOfAGoodFileIsRefusedWithOneLine) {
    const std::string text = fixtureText("TestDialog.json");
    // Without this check an unreadable fixture would give an empty text, the loop below would not
    // run once, and the test would pass without testing anything.
    ASSERT_GT(text.size(), 100u);
    // Tries lengths 0, 7, 14 and so on. The bound leaves off at least the last two characters: if
    // the file ends in a newline, dropping that alone would still leave complete JSON, which
    // loads.
    for (size_t length = 0; length + 1 < text.size(); length += 7) {
        logLines.clear();
        EXPECT_EQ(LayoutLoader::loadString(text.substr(0, length), "cut.json"), nullptr) << length;
        EXPECT_THAT(logLines, SizeIs(1)) << length;
    }
}

TEST_F(LayoutLoaderTest, AnyValueInAnyFieldLoadsWithAtMostOneLine) {
    const std::vector<std::string> kinds = {"Widget", "Layout", "Panel", "Button", "ImageView", "ScrollView", "Text", "TextBMFont"};
    // Compares the order too. A kind added to the loader fails here until it is listed, and from
    // then on it takes part in the loops below.
    EXPECT_EQ(LayoutLoader::knownKinds(), kinds);
    const std::vector<std::string> fields = {
        "name",  "tag",      "position", "anchor",       "size",          "z",         "visible",        "touchEnabled",
        "enabled", "bright", "swallowTouches", "color",  "opacity",       "scale",     "rotation",       "children",
        "image", "imageSource", "pressedImage", "disabledImage", "text",   "font",      "fontSize",       "titleColor",
        "innerSize", "backgroundColor", "backgroundImage", "clipping", "align", "areaSize"};
    // Besides wrong types and wrong array lengths, the list holds numbers that are valid JSON but
    // do not fit: 1e39 and 1e300 are beyond a float, 5000000000 is beyond a 32-bit int, and 300 is
    // beyond a colour byte.
    const std::vector<std::string> values = {"null", "true", "-1", "0", "3.5", "1e300", "-1e300", "\"\"", "\"x\"",
                                             "[]", "[1]", "[1, 2]", "[-1, -2]", "[1, \"a\"]", "[1, 2, 3]",
                                             "[300, 0, 0, 0]", "{}", "[{}]", "[1e39, 1]", "5000000000"};
    // 8 kinds, 30 fields and 20 values make 4800 small documents. The kind is valid in each, so a
    // bad value may cost the field but not the widget.
    for (const std::string& kind : kinds) {
        for (const std::string& field : fields) {
            for (const std::string& value : values) {
                const std::string json = "{\"kind\": \"" + kind + "\", \"" + field + "\": " + value + "}";
                SCOPED_TRACE(json);
                logLines.clear();
                EXPECT_NE(LayoutLoader::loadString(json, "fields.json"), nullptr);
                // At most one line and not exactly one, since many combinations are valid and log
                // nothing.
                EXPECT_LE(logLines.size(), 1u);
            }
        }
    }
}

TEST_F(LayoutLoaderTest, TreesDeeperThanTheLimitAreCutOffAndReported) {
    std::string json;
    // Must exceed LayoutLoader::kMaxDepth yet stay below the JSON limit of 512. Each level opens
    // one object and one array, so 200 levels and the button nest 2 x 200 + 1 = 401 deep, and it
    // is the widget limit that takes effect.
    const int depth = 200;
    for (int i = 0; i < depth; ++i) json += "{\"kind\": \"Layout\", \"name\": \"level" + std::to_string(i) + "\", \"children\": [";
    json += "{\"kind\": \"Button\"}";
    for (int i = 0; i < depth; ++i) json += "]}";
    engine::WidgetPtr root = LayoutLoader::loadString(json, "deep.json");
    ASSERT_NE(root, nullptr);
    ASSERT_THAT(logLines, SizeIs(1));
    EXPECT_THAT(logLines[0], HasSubstr("deeper than"));
    // Names count from level0 at the root, so the deepest widget kept is level kMaxDepth - 1.
    EXPECT_NE(engine::findWidgetByName(root.get(), "level" + std::to_string(LayoutLoader::kMaxDepth - 1)), nullptr);
    EXPECT_EQ(engine::findWidgetByName(root.get(), "level" + std::to_string(LayoutLoader::kMaxDepth)), nullptr);
}

TEST_F(LayoutLoaderTest, PicturesComeFromFramesOrFilesAsTheFileSays) {
    // A frame named like a file elsewhere: "imageSource" picks which one is meant.
    const std::string json = R"({"kind": "Layout", "children": [
        {"kind": "ImageView", "name": "auto", "image": "door.png"},
        {"kind": "ImageView", "name": "asFile", "image": "door.png", "imageSource": "file"},
        {"kind": "ImageView", "name": "asFrame", "image": "door.png", "imageSource": "frame"}]})";
    engine::WidgetPtr root = LayoutLoader::loadString(json, "sources.json");
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(engine::findWidgetByName<ImageView>(root.get(), "auto")->getImage(), "door.png");
    EXPECT_EQ(engine::findWidgetByName<ImageView>(root.get(), "asFrame")->getImage(), "door.png");
    // The frame of the same name is not used as a substitute: "file" finds no such file, and the
    // widget stays with an empty image. The other two pictures load silently, so the single line
    // belongs to this one.
    EXPECT_TRUE(engine::findWidgetByName<ImageView>(root.get(), "asFile")->getImage().empty());
    ASSERT_THAT(logLines, SizeIs(1));
    EXPECT_THAT(logLines[0], AllOf(HasSubstr("asFile"), HasSubstr("no file \"door.png\"")));
}

}  // namespace
