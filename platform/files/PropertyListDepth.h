#pragma once
// How deep a property list nests, and for a binary list how many values it stands for, measured
// on its bytes without building it and without recursion, so a hostile file is refused before
// libplist sees it: libplist frees its trees by recursion, our conversion into the value tree
// recurses too, and libplist copies an object shared by several parents into each of them.
// Used by PropertyList only.

#include <cstdint>
#include <string_view>

namespace engine {

class PropertyListDepth final {
public:
    enum class Verdict { Within, TooDeep, TooMany, Unreadable };

    // The root is level 1, its items level 2, and so on. An XML list is only counted (libplist
    // judges the rest; its values are no more than its bytes); a binary list that cannot be
    // followed, or that refers to itself, is Unreadable, and one whose tree would hold more than
    // `maxValues` values (containers and leaves, each copy of a shared object counted) TooMany.
    static Verdict check(std::string_view bytes, int maxDepth, uint64_t maxValues);

private:
    static Verdict checkXml(std::string_view text, int maxDepth);
    static Verdict checkBinary(std::string_view bytes, int maxDepth, uint64_t maxValues);
};

}  // namespace engine
