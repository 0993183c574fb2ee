#pragma once
// Input driven from code, for demos and tests: widgets found by a name path and tapped at their
// centre, as a finger would.

#include <string>

#include "platform/geometry.h"

namespace engine {

class Node;

class ScriptedInput final {
public:
    // "layoutFooter/btnHome": each part is found at any depth below the previous one, starting at
    // the running scene. Null when a part is missing.
    static Node* findByPath(const std::string& namePath);
    static Node* findByPath(Node* root, const std::string& namePath);
    // The node's centre in design points.
    static Vec2 centreOf(const Node& node);
    // Touch began and ended at the centre of the node found; false (and one log line) when none.
    static bool tap(const std::string& namePath);
    static void tapAt(const Vec2& designPoint);
};

}  // namespace engine
