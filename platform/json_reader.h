#pragma once
// JSON text into nlohmann::json for every JSON file and answer the game reads (layouts,
// armatures, the purchase cloud's item file, the ad configuration). Nesting is limited like a
// property list's: the library copies, compares and prints its trees by recursion, and so do
// the readers walking them.

#include <nlohmann/json_fwd.hpp>

#include <string>
#include <string_view>

namespace engine {

class JsonReader final {
public:
    // Far deeper than any of the game's files; the root value is level 1.
    static constexpr int kMaxDepth = 512;

    // The value, or a discarded one when the text is not JSON or nests deeper than kMaxDepth;
    // `problem` then says which ("not JSON: ..." with where and what, or "nests deeper ..."), in
    // one line without the library's error id.
    static nlohmann::json parse(std::string_view text, std::string& problem);
};

}  // namespace engine
