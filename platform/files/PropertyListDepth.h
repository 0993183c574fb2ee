#pragma once
// How deep a property list nests, measured on its bytes without building it and without
// recursion, so a hostile file is refused before libplist sees it: libplist frees its trees
// by recursion, and our conversion into the value tree recurses too. Used by PropertyList only.

#include <string_view>

namespace engine {

class PropertyListDepth final {
public:
    enum class Verdict { Within, TooDeep, Unreadable };

    // The root is level 1, its items level 2, and so on. An XML list is only counted (libplist
    // judges the rest); a binary list that cannot be followed, or that refers to itself, is
    // Unreadable.
    static Verdict check(std::string_view bytes, int maxDepth);

private:
    static Verdict checkXml(std::string_view text, int maxDepth);
    static Verdict checkBinary(std::string_view bytes, int maxDepth);
};

}  // namespace engine
