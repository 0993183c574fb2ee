/*
 * Lists the nodes below a root in drawing order, with path, kind, text, pixel box and whether
 * their draws were really issued, and writes the list as JSON. One frame is first drawn through a
 * software renderer into a temporary surface, which yields the set of arrival orders whose draws
 * were issued. The tree is then walked and each node's own arrival order is looked up in that set,
 * so the drawing has to come first. Both entry points share these steps and differ in how the
 * frame is drawn.
 */
#include "platform/node_inspector.h"

#include <SDL.h>
#include <cxxabi.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <nlohmann/json.hpp>
#include <typeinfo>
#include <unordered_set>

#include "platform/armature.h"
#include "platform/director.h"
#include "platform/files.h"
#include "platform/label.h"
#include "platform/log.h"
#include "platform/progress_timer.h"
#include "platform/scene.h"
#include "platform/sdl_renderer.h"
#include "platform/sprite.h"
#include "platform/widgets.h"

namespace engine {
namespace {

// The first matching cast wins, so a derived class has to be tested before its base: a ScrollView
// is also a Layout and would be reported as "layout" if that test came first. A type that matches
// none of the casts ends up as "node".
const char* kindOf(const Node& node) {
    if (dynamic_cast<const ScrollView*>(&node)) return "scroll";
    if (dynamic_cast<const Button*>(&node)) return "button";
    if (dynamic_cast<const ImageView*>(&node)) return "image";
    if (dynamic_cast<const Text*>(&node) || dynamic_cast<const TextBMFont*>(&node)) return "label";
    if (dynamic_cast<const Layout*>(&node)) return "layout";
    if (dynamic_cast<const Widget*>(&node)) return "widget";
    if (dynamic_cast<const Label*>(&node)) return "label";
    if (dynamic_cast<const ProgressTimer*>(&node)) return "progress";
    if (dynamic_cast<const Sprite*>(&node)) return "sprite";
    if (dynamic_cast<const Armature*>(&node)) return "armature";
    if (dynamic_cast<const LayerColor*>(&node)) return "layer";
    return "node";
}

std::string textOf(const Node& node) {
    if (const auto* label = dynamic_cast<const Label*>(&node)) return label->getString();
    if (const auto* text = dynamic_cast<const Text*>(&node)) return text->getString();
    if (const auto* text = dynamic_cast<const TextBMFont*>(&node)) return text->getString();
    if (const auto* button = dynamic_cast<const Button*>(&node)) return button->getTitleText();
    return "";
}

// The label a text widget draws as its own, or the node itself when it is a label.
const Label* labelOf(const Node& node) {
    // A null result makes boxInWorld fall back to the node's content size.
    if (const auto* label = dynamic_cast<const Label*>(&node)) return label;
    if (const auto* text = dynamic_cast<const Text*>(&node)) return text->getLabel();
    if (const auto* text = dynamic_cast<const TextBMFont*>(&node)) return text->getLabel();
    return nullptr;
}

// The node's rectangle (a text: its glyphs) in node space, with the transform that takes it to world space.
Rect boxInWorld(const Node& node) {
    AffineTransform toWorld = node.getNodeToWorldTransform();
    Rect local(0, 0, node.getContentSize().width, node.getContentSize().height);
    if (const Label* label = labelOf(node)) {
        local = label->getGlyphBounds();
        // The glyph bounds are in the label's own space. For a widget that owns its label, the
        // step from label to widget has to be added; for a plain Label, toWorld already starts
        // from that space.
        if (label != &node) toWorld = toWorld.after(label->getNodeToParentTransform());
    }
    return boundsOf(toWorld, local);
}

// World points (y up) to whole pixels from the picture's top left.
Rect toPixels(const Rect& world, int height) {
    // Edges are rounded outwards so that partly covered pixels count. With height 100, a world y
    // range of 10.2 to 20.7 gives top floor(79.3) = 79 and bottom ceil(89.8) = 90, so the box is
    // 11 pixels high.
    const float x0 = std::floor(world.minX()), x1 = std::ceil(world.maxX());
    const float top = std::floor(static_cast<float>(height) - world.maxY());
    const float bottom = std::ceil(static_cast<float>(height) - world.minY());
    return Rect(x0, top, x1 - x0, bottom - top);
}

// An unnamed button with tag 7 becomes "button#7", and without a tag just "button". Siblings can
// therefore share a path, so a path alone does not identify a node; the entry's order does.
std::string pathPart(const Node& node) {
    if (!node.getName().empty()) return node.getName();
    std::string part = kindOf(node);
    if (node.getTag() != Node::kInvalidTag) part.append("#").append(std::to_string(node.getTag()));
    return part;
}

std::string typeName(const Node& node) {
    int status = 0;
    const char* mangled = typeid(node).name();
    char* plain = abi::__cxa_demangle(mangled, nullptr, nullptr, &status);
    std::string name = status == 0 && plain != nullptr ? plain : mangled;
    // The demangled text is allocated with malloc and has been copied into name by now. After a
    // failed call plain is null, which free accepts.
    std::free(plain);
    return name;
}

// Holds references to the issued set and the output list, so both must outlive the walk. One Walk
// numbers its entries from 0 through order_.
class Walk final {
public:
    Walk(const std::unordered_set<uint64_t>& issued, int height, std::vector<InspectedNode>& out)
        : issued_(issued), height_(height), out_(out) {}

    // As Node::visit goes: children below, the node, children above; hidden subtrees listed as not drawn.
    void node(const Node& node, const std::string& parentPath, bool shown) {
        const std::string path = parentPath.empty() ? pathPart(node) : parentPath + "/" + pathPart(node);
        // Once an ancestor is hidden this stays false for the whole subtree, which is still walked
        // and listed.
        shown = shown && node.isVisible();
        // The tree's own children: a scroll view's lookups answer for its inner container.
        const std::vector<NodePtr> children = node.Node::getChildren();
        for (const auto& child : children) {
            // Only the sign of the z order is looked at; within each half the children keep the
            // order of the list.
            if (child->getLocalZOrder() < 0) this->node(*child, path, shown);
        }
        record(node, path, shown);
        for (const auto& child : children) {
            if (child->getLocalZOrder() >= 0) this->node(*child, path, shown);
        }
    }

    // The root gets no entry of its own and is not part of any path, but a hidden root marks
    // everything below it as not drawn.
    void children(const Node& root) {
        const std::vector<NodePtr> children = root.Node::getChildren();
        for (const auto& child : children) node(*child, "", root.isVisible());
    }

private:
    void record(const Node& node, const std::string& path, bool shown) {
        InspectedNode entry;
        entry.path = path;
        entry.kind = kindOf(node);
        entry.text = textOf(node);
        entry.box = toPixels(boxInWorld(node), height_);
        // Both conditions are needed: a visible node that issued no draw, such as a bare
        // container, is listed as not drawn.
        entry.drawn = shown && issued_.count(node.getArrivalOrder()) > 0;
        if (const auto* button = dynamic_cast<const Button*>(&node)) entry.enabled = button->isEnabled();
        entry.order = order_++;
        out_.push_back(std::move(entry));
    }

    const std::unordered_set<uint64_t>& issued_;
    int height_;
    std::vector<InspectedNode>& out_;
    int order_ = 0;
};

// The nodes whose draws the backend issued when `draw` drew one frame into a width x height picture.
template <class DrawFrame>
std::unordered_set<uint64_t> issuedOwners(int width, int height, DrawFrame draw) {
    // On failure the empty set is returned, so the inspection still lists the nodes, all with
    // drawn false.
    std::unordered_set<uint64_t> issued;
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SdlRenderer::kTextureFormat);
    if (surface == nullptr) {
        logError("NodeInspector: cannot make a %dx%d picture: %s", width, height, SDL_GetError());
        return issued;
    }
    SDL_Renderer* software = SDL_CreateSoftwareRenderer(surface);
    if (software == nullptr) {
        logError("NodeInspector: cannot make a software renderer: %s", SDL_GetError());
        SDL_FreeSurface(surface);
        return issued;
    }
    {
        // The inner scope ends this wrapper, which is told that it owns the SDL renderer, before
        // the surface drawn into is freed.
        SdlRenderer renderer(software, /*owned=*/true);
        renderer.setMapping(PixelMapping::identity(static_cast<float>(height)));
        renderer.keepDrawOutcomes(true);
        renderer.clear(Color4B{0, 0, 0, 255});
        draw(renderer);
        // The outcomes are read after the flush, when the frame's draws have gone out, and while
        // the renderer still exists.
        renderer.flush();
        for (const DrawList::Outcome& outcome : renderer.lastDrawOutcomes()) {
            // Several draws by one owner collapse into a single entry; owner 0 is never added.
            if (outcome.issued && outcome.owner != 0) issued.insert(outcome.owner);
        }
    }
    SDL_FreeSurface(surface);
    return issued;
}

NodeInspection listNodes(Node& root, int width, int height, const std::unordered_set<uint64_t>& issued) {
    NodeInspection inspection;
    inspection.width = width;
    inspection.height = height;
    // The screen is named after the type of the root's first child and stays empty when there are
    // no children.
    if (!root.getChildren().empty()) inspection.screen = typeName(*root.getChildren().front());
    Walk(issued, height, inspection.nodes).children(root);
    return inspection;
}

}  // namespace

NodeInspection NodeInspector::inspectRunningScene() {
    Director* director = Director::getInstance();
    Scene* scene = director->getRunningScene();
    const Size win = director->getWinSize();
    // At least one pixel each way, so that a surface can be made even when the window size is
    // zero.
    const int width = std::max(1, static_cast<int>(win.width));
    const int height = std::max(1, static_cast<int>(win.height));
    // Without a scene the result still carries the size, with an empty screen name and no nodes.
    if (scene == nullptr) return NodeInspection{"", width, height, {}};
    const auto issued = issuedOwners(width, height, [&](SdlRenderer& renderer) { director->drawScene(renderer); });
    return listNodes(*scene, width, height, issued);
}

NodeInspection NodeInspector::inspect(Node& root, int width, int height) {
    width = std::max(1, width);
    height = std::max(1, height);
    const auto issued = issuedOwners(width, height, [&](SdlRenderer& renderer) {
        // Matches the walk, which also treats everything below a hidden root as not shown.
        if (!root.isVisible()) return;
        DrawState state;
        // The starting state comes from the root alone, so the transform, colour and opacity of
        // any parent are not applied. Opacity is scaled from 0..255 to 0..1, for example 51 to
        // 0.2.
        state.transform = root.getNodeToParentTransform();
        state.color = root.getColor();
        state.opacity = root.getOpacity() / 255.0f;
        root.visit(renderer, state);
    });
    return listNodes(root, width, height, issued);
}

// The ordered JSON type keeps keys in the order they are added here, so the output has a stable
// layout.
std::string NodeInspector::toJson(const NodeInspection& inspection) {
    nlohmann::ordered_json nodes = nlohmann::ordered_json::array();
    for (const InspectedNode& node : inspection.nodes) {
        nlohmann::ordered_json entry;
        entry["path"] = node.path;
        entry["kind"] = node.kind;
        entry["text"] = node.text;
        // toPixels already gave whole values, but as floats; lround makes them integers, so 12 is
        // written and not 12.0.
        entry["box"] = {std::lround(node.box.minX()), std::lround(node.box.minY()), std::lround(node.box.size.width),
                        std::lround(node.box.size.height)};
        entry["drawn"] = node.drawn;
        // Only buttons have this value set, so the key is left out for other nodes.
        if (node.enabled) entry["enabled"] = *node.enabled;
        entry["order"] = node.order;
        nodes.push_back(std::move(entry));
    }
    nlohmann::ordered_json document;
    document["screen"] = inspection.screen;
    document["size"] = {inspection.width, inspection.height};
    document["nodes"] = std::move(nodes);
    // Texts that are not valid UTF-8 are written with replacement characters, not thrown on.
    return document.dump(1, ' ', false, nlohmann::ordered_json::error_handler_t::replace) + "\n";
}

bool NodeInspector::writeJson(const NodeInspection& inspection, const std::string& absolutePath) {
    if (FileUtils::writeStringToFile(toJson(inspection), absolutePath)) return true;
    logError("NodeInspector: cannot write %s", absolutePath.c_str());
    return false;
}

}  // namespace engine
