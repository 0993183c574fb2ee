#pragma once
// Series entries of art.json: one entry with "vars" (named ranges or lists of values) and
// "vary" (per-variable lists of field values) stands for one entry per combination of values.

#include <map>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace tools {

class SeriesExpander final {
public:
    using Json = nlohmann::ordered_json;

    // One entry per combination, the first variable changing slowest; an entry without "vars"
    // comes back as it is. Empty (one log line naming `where`) when "vars" or "vary" is malformed.
    static std::vector<Json> expand(const Json& entry, const std::string& where);
    // "{c}" becomes the value of c; "{c:02}" pads a number with zeros to two digits.
    // Unknown names are left as written.
    static std::string substitute(const std::string& text, const std::map<std::string, Json>& values);

private:
    struct Variable {
        std::string name;
        std::vector<Json> values;
    };
    static bool readVariables(const Json& vars, std::vector<Variable>& variables, const std::string& where);
    static bool checkVary(const Json& vary, const std::vector<Variable>& variables, const std::string& where);
    static Json instance(const Json& entry, const std::vector<Variable>& variables, const std::vector<size_t>& choice);
};

}  // namespace tools
