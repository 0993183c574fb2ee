/*
 * Builds small node trees, inspects them for a picture of 200 x 160 and checks what is told about
 * each node: its path, box, drawing order, text, button state and whether it was really drawn.
 * Paths join the names below the root with slashes, and find() looks entries up by them. Positions
 * are set from the bottom left as the engine does, while boxes count from the top left, so the
 * expected heights are turned over with kHeight. The last test renders the same tree to pixels and
 * holds the boxes against the picture.
 */
#include "platform/node_inspector.h"

#include <nlohmann/json.hpp>

#include <algorithm>

#include "UiTest.h"
#include "platform/label.h"
#include "platform/render_texture.h"
#include "platform/sprite.h"

using namespace engine;

namespace {

constexpr int kWidth = 200;
constexpr int kHeight = 160;

class NodeInspectorTest : public UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        // The tests need more than the ui folder: the path list names the render test data as
        // well, so that assets such as tiny.fnt can be found.
        FileUtils::setAssetSearchPaths({std::string(TEST_DATA_DIR) + "/ui", std::string(TEST_DATA_DIR) + "/render"});
        addFrame("white", 40, 40);
    }

    static std::shared_ptr<Sprite> sprite(const std::string& name, float x, float y, float scale = 1) {
        auto s = Sprite::createWithSpriteFrameName("white");
        s->setName(name);
        // Anchored at the bottom left, so x and y are the corner of the box and scaling extends it
        // only to the right and upwards.
        s->setAnchorPoint(Vec2(0, 0));
        s->setPosition(x, y);
        s->setScale(scale);
        return s;
    }

    static std::shared_ptr<Label> label(const std::string& name, const std::string& text, float x, float y) {
        auto l = Label::createWithBMFont("tiny.fnt", text);
        l->setName(name);
        l->setAnchorPoint(Vec2(0, 0));
        l->setPosition(x, y);
        return l;
    }

    const InspectedNode& find(const NodeInspection& inspection, const std::string& path) const {
        auto it = std::find_if(inspection.nodes.begin(), inspection.nodes.end(),
                               [&](const InspectedNode& n) { return n.path == path; });
        // Records the failure and hands back an empty static node, so that the remaining checks of
        // the test still run. Otherwise the result refers into the given inspection, which has to
        // outlive it.
        if (it == inspection.nodes.end()) {
            ADD_FAILURE() << "no node at " << path;
            static const InspectedNode none;
            return none;
        }
        return *it;
    }
};

TEST_F(NodeInspectorTest, TellsWhatTheFrameDrewAndWhatItLeftOut) {
    auto root = Node::create();
    root->addChild(sprite("covered", 20, 20), 0);
    root->addChild(sprite("cover", 10, 10, 2.0f), 1);  // opaque, 80 x 80 over the one before
    root->addChild(sprite("partlyCovered", 150, 100), 0);
    // Covers x from 170, so a strip from 150 to 170 of partlyCovered stays visible; a node counts
    // as left out only when nothing of it shows. This sprite also runs past the right edge at 200
    // and still counts as drawn.
    root->addChild(sprite("overlap", 170, 100), 1);
    auto hidden = label("hidden", "AB", 100, 20);
    hidden->setVisible(false);
    root->addChild(hidden, 2);
    auto hiddenParent = Node::create();
    hiddenParent->setName("hiddenParent");
    hiddenParent->setVisible(false);
    hiddenParent->addChild(label("child", "AB", 100, 60));
    root->addChild(hiddenParent, 2);
    auto transparent = sprite("transparent", 100, 100);
    transparent->setOpacity(0);
    root->addChild(transparent, 2);
    root->addChild(sprite("outside", -60, 10), 2);
    auto clip = Layout::create();
    clip->setName("clip");
    clip->setContentSize(Size(40, 30));
    clip->setPosition(Vec2(110, 120));
    clip->setClippingEnabled(true);
    clip->addChild(label("inside", "A", 2, 2));
    // Lands at x = 110 + 60 = 170, inside the picture but beyond the 40-wide clip, so clipping
    // alone keeps it from being drawn.
    clip->addChild(label("clipped", "A", 60, 2));
    root->addChild(clip, 3);

    const NodeInspection inspection = NodeInspector::inspect(*root, kWidth, kHeight);

    struct Case {
        const char* path;
        bool drawn;
    };
    const Case cases[] = {
        {"covered", false},       {"cover", true},     {"partlyCovered", true}, {"overlap", true},
        {"hidden", false},        {"hiddenParent/child", false},              {"transparent", false},
        {"outside", false},       {"clip/inside", true}, {"clip/clipped", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        EXPECT_EQ(find(inspection, c.path).drawn, c.drawn);
    }
    // Boxes are there for what was not drawn too, in pixels from the top left.
    EXPECT_EQ(find(inspection, "covered").box, Rect(20, kHeight - 60, 40, 40));
    // Lower edge 10 plus 80 gives an upper edge of 90, which is 160 - 90 = 70 from the top.
    EXPECT_EQ(find(inspection, "cover").box, Rect(10, kHeight - 90, 80, 80));
    EXPECT_GT(find(inspection, "hidden").box.size.width, 0);
    // Order follows drawing: a lower z comes first, and a parent comes before its children.
    EXPECT_LT(find(inspection, "covered").order, find(inspection, "cover").order);
    EXPECT_LT(find(inspection, "clip").order, find(inspection, "clip/inside").order);
}

TEST_F(NodeInspectorTest, NamesUnnamedNodesByKindAndTagAndTellsWhetherButtonsAreEnabled) {
    auto root = Node::create();
    auto panel = Layout::create();
    panel->setContentSize(Size(100, 100));
    root->addChild(panel, 0, 2005);
    auto off = Button::create("white", "", "", Widget::TextureResType::PLIST);
    off->setName("btnOff");
    off->setEnabled(false);
    off->setPosition(Vec2(20, 20));
    panel->addChild(off);
    auto on = Button::create("white", "", "", Widget::TextureResType::PLIST);
    on->setPosition(Vec2(60, 60));
    panel->addChild(on, 0, 7);
    // With neither a name nor a tag, the path falls back to the bare kind, "label".
    panel->addChild(label("", "AB", 0, 0), 1);

    const NodeInspection inspection = NodeInspector::inspect(*root, kWidth, kHeight);

    EXPECT_EQ(find(inspection, "layout#2005/btnOff").enabled, std::optional<bool>(false));
    EXPECT_EQ(find(inspection, "layout#2005/button#7").enabled, std::optional<bool>(true));
    const InspectedNode& text = find(inspection, "layout#2005/label");
    EXPECT_EQ(text.kind, "label");
    EXPECT_EQ(text.text, "AB");
    EXPECT_EQ(text.enabled, std::nullopt);

    const auto json = nlohmann::json::parse(NodeInspector::toJson(inspection));
    EXPECT_EQ(json["size"], nlohmann::json::array({kWidth, kHeight}));
    // Fatal, so that an export with missing nodes cannot slip through the loop below.
    ASSERT_EQ(json["nodes"].size(), inspection.nodes.size());
    for (const auto& node : json["nodes"]) {
        SCOPED_TRACE(node["path"].get<std::string>());
        EXPECT_EQ(node.contains("enabled"), node["kind"] == "button");
        EXPECT_EQ(node["box"].size(), 4u);
    }
    const auto off_json = std::find_if(json["nodes"].begin(), json["nodes"].end(),
                                       [](const auto& n) { return n["path"] == "layout#2005/btnOff"; });
    ASSERT_NE(off_json, json["nodes"].end());
    EXPECT_EQ((*off_json)["enabled"], false);
    // The button is centred on (20, 20), so its 40 x 40 box starts at x = 0 and its top lies at
    // 160 - 40 = 120.
    EXPECT_EQ((*off_json)["box"], nlohmann::json::array({0, kHeight - 40, 40, 40}));
}

// The box of a text is that of its glyphs, not of its lines: it holds every pixel drawn and little more.
TEST_F(NodeInspectorTest, TextBoxIsTheBoxOfItsDrawnGlyphs) {
    struct Case {
        const char* text;
        float scale;
        Vec2 anchor;
    };
    // The samples vary what can shift the glyph box: letters reaching below the baseline, a second
    // line, other anchors and a scale of 2.
    const Case cases[] = {
        {"AB", 1, Vec2(0, 0)},
        {"gy", 1, Vec2(0.5f, 0.5f)},
        {"日本\nA", 1, Vec2(0, 1)},
        {"Ab", 2, Vec2(0.5f, 0.5f)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        auto root = Node::create();
        auto text = label("text", c.text, 100, 80);
        text->setAnchorPoint(c.anchor);
        text->setScale(c.scale);
        root->addChild(text);
        // The root has no entry of its own, so the first node is the text. The box is copied
        // because the inspection ends with this statement.
        const Rect box = NodeInspector::inspect(*root, kWidth, kHeight).nodes.at(0).box;

        auto picture = RenderTexture::create(kWidth, kHeight);
        picture->renderNode(*root, Color4B{0, 0, 0, 255});
        // Starts as an inside-out box, which the first bright pixel sets right. If x1 is still -1
        // after the scan, nothing was drawn.
        int x0 = kWidth, y0 = kHeight, x1 = -1, y1 = -1;
        for (int y = 0; y < kHeight; ++y) {
            for (int x = 0; x < kWidth; ++x) {
                // The background is black, so a low red value means background or a faint glyph
                // edge, and neither should widen the measured box.
                if (picture->getPixel(x, y).r < 60) continue;
                x0 = std::min(x0, x), y0 = std::min(y0, y), x1 = std::max(x1, x), y1 = std::max(y1, y);
            }
        }
        ASSERT_GE(x1, 0) << "nothing drawn";
        // Room allowed on each side, growing with the text: 3 pixels at scale 1 and 6 at scale 2.
        const float slack = 3 * c.scale;
        EXPECT_LE(box.minX(), x0);
        EXPECT_LE(box.minY(), y0);
        // x1 is the index of the last bright pixel, and that pixel reaches to x1 + 1, where the
        // box may end at the earliest.
        EXPECT_GE(box.maxX(), x1 + 1);
        EXPECT_GE(box.maxY(), y1 + 1);
        EXPECT_LE(x0 - box.minX(), slack);
        EXPECT_LE(y0 - box.minY(), slack);
        EXPECT_LE(box.maxX() - (x1 + 1), slack);
        EXPECT_LE(box.maxY() - (y1 + 1), slack);
        // Narrower than the lines the label lays out (24 points each).
        EXPECT_LT(box.size.height, text->getContentSize().height * c.scale);
    }
}

}  // namespace
