#pragma once
// What a frame showed, node by node: for tests that check a screen's layout as a player sees it
// and for the desktop program's --nodes. The scene is drawn once off-screen at the design size
// (one point, one pixel) by the SDL backend, which tells which draws it left out as covered.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/geometry.h"

namespace engine {

class Node;

struct InspectedNode {
    // Names from the scene down, joined by "/"; an unnamed node is its kind, with "#tag" when tagged.
    std::string path;
    // "label" (labels and text widgets), "sprite", "button", "image", "layout", "scroll", "widget",
    // "progress", "armature", "layer" or "node".
    std::string kind;
    // A label's text or a button's title.
    std::string text;
    // Pixels from the top left of the picture; for a text, the box of its glyphs.
    Rect box;
    // The frame drew something of it: false when it or an ancestor is hidden, when it is fully
    // transparent, outside the picture or its clip, covered wholly by what was drawn later, or
    // draws nothing of its own (a plain container).
    bool drawn = false;
    // Buttons only.
    std::optional<bool> enabled;
    // Its place in the drawing order, counting every node.
    int order = 0;
};

struct NodeInspection {
    // The type of the screen the running scene holds (its first child), "" when there is none.
    std::string screen;
    int width = 0;
    int height = 0;
    std::vector<InspectedNode> nodes;
};

class NodeInspector final {
public:
    // Draws the running scene now and lists every node below the scene, in drawing order.
    static NodeInspection inspectRunningScene();
    // The same for any tree, drawn as the scene of a width x height picture.
    static NodeInspection inspect(Node& root, int width, int height);
    // {"screen": ..., "size": [w, h], "nodes": [{"path", "kind", "text", "box": [x, y, w, h],
    // "drawn", "enabled" (buttons), "order"}]}
    static std::string toJson(const NodeInspection& inspection);
    // Atomically; false (logged) when it cannot be written.
    static bool writeJson(const NodeInspection& inspection, const std::string& absolutePath);
};

}  // namespace engine
