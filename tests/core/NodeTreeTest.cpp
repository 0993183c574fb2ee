// Look-ups, drawing order and the opacity cascade of the node tree.

#include <map>
#include <sstream>

#include "CoreTest.h"
#include "platform/node.h"

using namespace engine;

namespace {

// Builds small trees and visits them with a renderer that discards whatever it is given, so the
// results come from probe nodes writing into containers owned by the test body. Look-ups are
// checked directly on a parent. Two tables drive the rest: one replays step strings on a parent's
// children and compares the labels in drawing order, the other hangs a leaf under a chain of
// ancestors and compares its displayed opacity with the value its draw call received.
class NullRenderer final : public Renderer {
public:
    void drawTexture(const Texture&, const Rect&, const Rect&, const DrawState&) override {}
    void fillRect(const Rect&, const Color4B&, const DrawState&) override {}
    void pushClip(const Rect&, const DrawState&) override {}
    void popClip() override {}
};

// Writes its name and drawn opacity when it is drawn.
class DrawProbe final : public Node {
public:
    DrawProbe(std::string label, std::vector<std::string>* drawn, std::map<std::string, float>* opacities)
        : label_(std::move(label)), drawn_(drawn), opacities_(opacities) {}
    // Either target may be null: the order test passes only the list, the cascade test only the
    // map.
    void draw(Renderer&, const DrawState& state) override {
        if (drawn_ != nullptr) drawn_->push_back(label_);
        if (opacities_ != nullptr) (*opacities_)[label_] = state.opacity;
    }

private:
    std::string label_;
    std::vector<std::string>* drawn_;
    std::map<std::string, float>* opacities_;
};

std::string joined(const std::vector<std::string>& words) {
    std::string text;
    for (const auto& w : words) text += (text.empty() ? "" : " ") + w;
    return text;
}

using NodeTreeTest = CoreTest;

TEST_F(NodeTreeTest, LookUpByTagOrNameFindsTheOldestMatchingChild) {
    auto parent = Node::create();
    auto a = Node::create();
    auto b = Node::create();
    auto c = Node::create();
    // All three share one name and, below, one tag, so only age can decide a look-up. Insertion
    // order is a, b, c, while the z values 3, -1, 0 draw them as b, c, a.
    parent->addChild(a, 3, "x");
    parent->addChild(b, -1, "x");
    parent->addChild(c, 0, "x");
    for (const auto& n : {a, b, c}) n->setTag(5);
    ASSERT_EQ(parent->getChildren().front(), b);  // drawing order is not the look-up order
    EXPECT_EQ(parent->getChildByTag(5), a.get());
    EXPECT_EQ(parent->getChildByName("x"), a.get());

    parent->removeChild(a.get());
    parent->addChild(a, 3, 5);  // back in, now the newest
    EXPECT_EQ(parent->getChildByTag(5), b.get());
    EXPECT_EQ(parent->getChildByName("x"), b.get());
    EXPECT_EQ(parent->getChildByTag(6), nullptr);
}

struct OrderCase {
    const char* name;
    // "a:2" adds a with z 2, "a=1" changes a's z to 1, "a+" takes a out and adds it again.
    std::vector<std::string> steps;
    std::string drawn;
};

void PrintTo(const OrderCase& c, std::ostream* out) { *out << c.name; }

// In ZChangedBackKeepsTheFirstPlace the extra draw happens while the order is b c a. A stable sort
// of that order by z alone would leave it so once a is back at 0; a b c needs ties broken by
// insertion.
const OrderCase kOrderCases[] = {
    {"SameZKeepsInsertionOrder", {"a:0", "b:0", "c:0"}, "parent a b c"},
    {"ZFirstThenInsertion", {"a:2", "b:-1", "c:0", "d:-1", "e:2"}, "b d parent c a e"},
    {"ChangedZMovesTheChild", {"a:0", "b:0", "c:0", "a=1"}, "parent b c a"},
    {"ZChangedBackKeepsTheFirstPlace", {"a:0", "b:0", "c:0", "a=1", "draw", "a=0"}, "parent a b c"},
    {"AddedAgainGoesLastAmongEquals", {"a:0", "b:0", "c:0", "a+"}, "parent b c a"},
};

class DrawOrderTest : public CoreTest, public ::testing::WithParamInterface<OrderCase> {};

TEST_P(DrawOrderTest, ChildrenDrawByZThenInsertion) {
    std::vector<std::string> drawn;
    NullRenderer renderer;
    auto parent = std::make_shared<DrawProbe>("parent", &drawn, nullptr);
    std::map<std::string, NodePtr> nodes;
    for (const std::string& step : GetParam().steps) {
        // Tested before the step is split by character: "draw" would otherwise read as label d
        // with op r and fall into the last branch.
        if (step == "draw") {
            parent->visit(renderer, DrawState{});
            continue;
        }
        const std::string label = step.substr(0, 1);
        const char op = step[1];
        if (op == ':') {
            nodes[label] = std::make_shared<DrawProbe>(label, &drawn, nullptr);
            parent->addChild(nodes[label], std::stoi(step.substr(2)));
        } else if (op == '=') {
            nodes[label]->setLocalZOrder(std::stoi(step.substr(2)));
        } else {
            // Read before the removal so that only the child's insertion age changes, not its z.
            const int z = nodes[label]->getLocalZOrder();
            parent->removeChild(nodes[label].get());
            parent->addChild(nodes[label], z);
        }
    }
    drawn.clear();
    parent->visit(renderer, DrawState{});
    EXPECT_EQ(joined(drawn), GetParam().drawn);
}

INSTANTIATE_TEST_SUITE_P(Tree, DrawOrderTest, ::testing::ValuesIn(kOrderCases),
                         [](const auto& info) { return std::string(info.param.name); });

struct CascadeCase {
    const char* name;
    std::vector<std::pair<uint8_t, bool>> ancestors;  // root first: opacity, cascades
    uint8_t leaf;
    uint8_t displayed;
};

void PrintTo(const CascadeCase& c, std::ostream* out) { *out << c.name; }

// Opacities multiply as fractions of 255: 128/255 * 128/255 * 255 is about 64.25, displayed as 64.
// In the last case the root's 0 would make the leaf 0 if it were counted.
const CascadeCase kCascadeCases[] = {
    {"OwnOpacityAlone", {{255, true}}, 51, 51},
    {"HalfOfAParent", {{128, true}}, 255, 128},
    {"MultipliedThroughTwoParents", {{128, true}, {128, true}}, 255, 64},
    {"ParentThatDoesNotCascadeStopsTheChain", {{128, true}, {255, false}}, 200, 200},
    {"RootThatDoesNotCascadeIsLeftOut", {{0, false}, {128, true}}, 255, 128},
};

class OpacityCascadeTest : public CoreTest, public ::testing::WithParamInterface<CascadeCase> {};

TEST_P(OpacityCascadeTest, DisplayedOpacityFollowsTheParentsAndMatchesTheDrawing) {
    const CascadeCase& c = GetParam();
    std::map<std::string, float> drawnOpacity;
    NodePtr root;
    Node* last = nullptr;
    for (const auto& [opacity, cascades] : c.ancestors) {
        auto node = Node::create();
        node->setOpacity(opacity);
        node->setCascadeOpacityEnabled(cascades);
        // `root` keeps the whole chain alive, while `last` only points at its newest node. The
        // leaf is attached through `last`, so a case needs at least one ancestor.
        if (last == nullptr) {
            root = node;
        } else {
            last->addChild(node);
        }
        last = node.get();
    }
    auto leaf = std::make_shared<DrawProbe>("leaf", nullptr, &drawnOpacity);
    leaf->setOpacity(c.leaf);
    last->addChild(leaf);

    EXPECT_EQ(leaf->getDisplayedOpacity(), c.displayed);
    // visit() takes the state its parent made, so the chain hangs under a plain holder.
    auto holder = Node::create();
    holder->addChild(root);
    NullRenderer renderer;
    holder->visit(renderer, DrawState{});
    // The tolerance covers rounding to a whole byte, at most half a step. A leaf that was never
    // drawn would read as 0 from the map and fail, as no case expects less than 51.
    EXPECT_NEAR(drawnOpacity["leaf"] * 255.0f, c.displayed, 0.6f);
}

INSTANTIATE_TEST_SUITE_P(Tree, OpacityCascadeTest, ::testing::ValuesIn(kCascadeCases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
