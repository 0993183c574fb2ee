/*
 * Finds nodes by slash-separated names and taps their centres through TouchDispatcher.
 */
#include "platform/scripted_input.h"

#include <sstream>

#include "platform/director.h"
#include "platform/log.h"
#include "platform/touch.h"

namespace engine {

Node* ScriptedInput::findByPath(Node* root, const std::string& namePath) {
    Node* current = root;
    std::stringstream parts(namePath);
    std::string part;
    while (current != nullptr && std::getline(parts, part, '/')) {
        // Empty parts are skipped, so "/a//b" means the same as "a/b" and an empty path gives the
        // root itself. A part without a match ends the loop with null.
        if (part.empty()) continue;
        current = current->findDescendantByName(part);
    }
    return current;
}

Node* ScriptedInput::findByPath(const std::string& namePath) {
    return findByPath(Director::getInstance()->getRunningScene(), namePath);
}

Vec2 ScriptedInput::centreOf(const Node& node) {
    const Size size = node.getContentSize();
    return node.convertToWorldSpace(Vec2(size.width / 2, size.height / 2));
}

bool ScriptedInput::tap(const std::string& namePath) {
    Node* node = findByPath(namePath);
    if (node == nullptr) {
        logWarning("tap: no widget at %s", namePath.c_str());
        return false;
    }
    tapAt(centreOf(*node));
    // True means that the node was found and the tap sent, not that a listener claimed it.
    return true;
}

void ScriptedInput::tapAt(const Vec2& designPoint) { TouchDispatcher::getInstance()->tap(designPoint); }

}  // namespace engine
