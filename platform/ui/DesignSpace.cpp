#include "platform/touch.h"

#include "platform/node.h"
#include "platform/scene.h"

namespace engine {

AffineTransform nodeToDesignTransform(const Node& node) {
    AffineTransform t = AffineTransform::identity();
    for (const Node* n = &node; n != nullptr; n = n->getParent()) {
        const bool drawnAsIs = n->getParent() == nullptr && dynamic_cast<const Scene*>(n) != nullptr;
        if (!drawnAsIs) t = n->getNodeToParentTransform().after(t);
    }
    return t;
}

Vec2 nodeToDesign(const Node& node, const Vec2& nodePoint) { return nodeToDesignTransform(node).apply(nodePoint); }

Vec2 designToNode(const Node& node, const Vec2& designPoint) {
    return nodeToDesignTransform(node).inverted().apply(designPoint);
}

}  // namespace engine
