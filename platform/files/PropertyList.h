#pragma once
// Conversion between property-list bytes (libplist) and the value tree; used by FileUtils only.

#include "platform/value.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace engine {

class PropertyList final {
public:
    // Far deeper than any of the game's files; a list nested deeper is refused whole.
    static constexpr int kMaxDepth = 512;
    // Well over a hundred times the values of the game's largest table.
    static constexpr uint64_t kMaxValues = 200000;

    enum class Problem { None, NotAPropertyList, TooDeep, TooMany };

    // XML or binary property list; nothing when the bytes are not one, nest deeper than
    // kMaxDepth or would make more than kMaxValues values (which, through `problem`). Dates, data and uids have no
    // counterpart in the tree and become null values.
    static std::optional<Value> parse(std::string_view bytes, Problem* problem = nullptr);
    // XML text of the map. Null values cannot be written and are left out; their number is returned
    // through skippedNulls so the caller can say so.
    static std::string toXml(const ValueMap& map, int& skippedNulls);
};

}  // namespace engine
