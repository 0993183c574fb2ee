#include "platform/json_reader.h"

#include <nlohmann/json.hpp>

namespace engine {
namespace {

using nlohmann::json;

// The library's text begins with its own error id in brackets; the rest says where and what.
std::string withoutErrorId(const std::string& what) {
    const size_t close = what.find("] ");
    return close == std::string::npos ? what : what.substr(close + 2);
}

}  // namespace

json JsonReader::parse(std::string_view text, std::string& problem) {
    problem.clear();
    bool tooDeep = false;
    // `depth` counts the containers around the value, so the value's own level is one more.
    // A value past the limit is dropped, and everything inside it, without building it.
    const json::parser_callback_t limitDepth = [&tooDeep](int depth, json::parse_event_t event, json&) {
        const bool isValue = event == json::parse_event_t::object_start ||
                             event == json::parse_event_t::array_start || event == json::parse_event_t::value;
        if (isValue && depth + 1 > kMaxDepth) tooDeep = true;
        return !(isValue && depth + 1 > kMaxDepth);
    };
    json document;
    try {
        document = json::parse(text.begin(), text.end(), limitDepth);
    } catch (const json::exception& error) {
        problem = "not JSON: " + withoutErrorId(error.what());
        return json(json::value_t::discarded);
    }
    if (tooDeep) {
        problem = "nests deeper than " + std::to_string(kMaxDepth) + " levels; not read";
        return json(json::value_t::discarded);
    }
    return document;
}

}  // namespace engine
