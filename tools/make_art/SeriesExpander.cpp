/*
 * Expands one templated JSON entry into a list of plain entries. expand first validates with
 * readVariables and checkVary, and instance relies on those checks when it indexes and wraps
 * lists. It then counts through the combinations with one index per variable and has instance
 * build an entry for each. instance applies the "vary" fields before it calls substitute, so
 * placeholders inside varied texts are filled in too. A malformed series yields no entries at all,
 * not a partial list.
 */
#include "tools/make_art/SeriesExpander.h"

#include <algorithm>
#include <charconv>
#include <cstdio>

#include "platform/log.h"

namespace tools {
namespace {

constexpr size_t mostInstances = 10000;  // a typo in a range should not fill the disk

// Strings ignore the format, and values that are not integers appear as JSON text, such as 1.5 or
// true. For integers the format is a width, with a leading zero asking for zero padding: 7 with
// "02" gives "07", with "2" a space and 7. An empty format leaves the width at 0, which means no
// padding.
std::string formatValue(const SeriesExpander::Json& value, std::string_view format) {
    if (value.is_string()) return value.get<std::string>();
    if (!value.is_number_integer()) return value.dump();
    int width = 0;
    std::from_chars(format.data(), format.data() + format.size(), width);
    const bool zeros = !format.empty() && format[0] == '0';
    char text[32];
    std::snprintf(text, sizeof text, zeros ? "%0*lld" : "%*lld", width, static_cast<long long>(value.get<int64_t>()));
    return text;
}

}  // namespace

// Works from left to right and does not scan inserted values again, so a value that contains
// braces is copied literally. With c = 3, "tower_{c:02}.png" becomes "tower_03.png".
std::string SeriesExpander::substitute(const std::string& text, const std::map<std::string, Json>& values) {
    std::string out;
    size_t at = 0;
    while (at < text.size()) {
        const size_t open = text.find('{', at);
        const size_t close = open == std::string::npos ? std::string::npos : text.find('}', open);
        // An opening brace without a closing one ends the search, and the rest of the text is
        // copied unchanged.
        if (close == std::string::npos) {
            out += text.substr(at);
            break;
        }
        out += text.substr(at, open - at);
        const std::string inside = text.substr(open + 1, close - open - 1);
        const size_t colon = inside.find(':');
        const auto found = values.find(inside.substr(0, colon));
        if (found == values.end())
            out += text.substr(open, close - open + 1);
        else
            out += formatValue(found->second,
                               colon == std::string::npos ? "" : std::string_view(inside).substr(colon + 1));
        at = close + 1;
    }
    return out;
}

// Variables are added in the order of the file, because ordered_json keeps it, and expand takes
// its counting order from that. After a false return the vector may already hold some variables,
// so the caller must discard it.
bool SeriesExpander::readVariables(const Json& vars, std::vector<Variable>& variables, const std::string& where) {
    if (!vars.is_object() || vars.empty()) {
        engine::logError("%s: \"vars\" must be an object of ranges or lists", where.c_str());
        return false;
    }
    // Here picture is the definition of one variable, either a list of values or a range object.
    for (const auto& [name, picture] : vars.items()) {
        Variable variable{name, {}};
        if (picture.is_array()) {
            variable.values.assign(picture.begin(), picture.end());
        } else if (picture.is_object() && picture.contains("from") && picture.contains("to") &&
                   picture["from"].is_number_integer() && picture["to"].is_number_integer()) {
            const int64_t from = picture["from"].get<int64_t>(), to = picture["to"].get<int64_t>();
            const int64_t step = picture.contains("step") && picture["step"].is_number_integer() ? picture["step"].get<int64_t>()
                                 : from <= to                                              ? 1
                                                                                           : -1;
            // The test for step 0 must come first, as it protects the divisions. The quotient is
            // the number of steps, one less than the number of values, hence >= for the limit. A
            // negative quotient means the step walks away from "to", as from 5 to 1 with step 1.
            if (step == 0 || (to - from) / step < 0 || static_cast<size_t>((to - from) / step) >= mostInstances) {
                engine::logError("%s: variable \"%s\": a range needs a step that walks from \"from\" to \"to\"",
                                 where.c_str(), name.c_str());
                return false;
            }
            // "to" is included only when a step lands on it: from 1 with step 3 gives 1, 4, 7, 10
            // for "to" 10, but 1, 4, 7 for "to" 9.
            for (int64_t v = from; step > 0 ? v <= to : v >= to; v += step) variable.values.emplace_back(v);
        }
        // Catches an empty list, a definition of another type, and a range whose wrong-way step is
        // longer than its span: 1 to 2 with step -5 has quotient 0 above but produces no values.
        if (variable.values.empty()) {
            engine::logError("%s: variable \"%s\" must be a list or {\"from\": n, \"to\": m}", where.c_str(),
                             name.c_str());
            return false;
        }
        variables.push_back(std::move(variable));
    }
    return true;
}

bool SeriesExpander::checkVary(const Json& vary, const std::vector<Variable>& variables, const std::string& where) {
    if (vary.is_null()) return true;
    if (!vary.is_object()) {
        engine::logError("%s: \"vary\" must map variable names to field lists", where.c_str());
        return false;
    }
    for (const auto& [name, fields] : vary.items()) {
        const bool known =
            std::any_of(variables.begin(), variables.end(), [&](const Variable& v) { return v.name == name; });
        if (!known || !fields.is_object()) {
            engine::logError("%s: \"vary\" names \"%s\", which is not a variable with a field object", where.c_str(),
                             name.c_str());
            return false;
        }
        for (const auto& [field, list] : fields.items()) {
            // instance takes an index modulo the list size, so an empty list must not get through.
            if (!list.is_array() || list.empty()) {
                engine::logError("%s: \"vary\" \"%s\" \"%s\" must be a non-empty list", where.c_str(), name.c_str(),
                                 field.c_str());
                return false;
            }
        }
    }
    return true;
}

SeriesExpander::Json SeriesExpander::instance(const Json& entry, const std::vector<Variable>& variables,
                                              const std::vector<size_t>& choice) {
    Json out = entry;
    out.erase("vars");
    out.erase("vary");
    std::map<std::string, Json> values;
    // Without "vary" this is a null value, for which contains returns false, so the loop below
    // only collects the variables' values.
    const Json& vary = entry.contains("vary") ? entry["vary"] : Json();
    for (size_t v = 0; v < variables.size(); ++v) {
        values[variables[v].name] = variables[v].values[choice[v]];
        if (!vary.contains(variables[v].name)) continue;
        // Lists shorter than the variable's values repeat.
        for (const auto& [field, list] : vary[variables[v].name].items()) out[field] = list[choice[v] % list.size()];
    }
    // Only strings directly in the entry are substituted; text inside nested objects or arrays
    // stays as written.
    for (auto& [field, value] : out.items())
        if (value.is_string()) value = substitute(value.get<std::string>(), values);
    return out;
}

std::vector<SeriesExpander::Json> SeriesExpander::expand(const Json& entry, const std::string& where) {
    if (!entry.is_object() || !entry.contains("vars")) return {entry};
    std::vector<Variable> variables;
    if (!readVariables(entry["vars"], variables, where)) return {};
    if (!checkVary(entry.contains("vary") ? entry["vary"] : Json(), variables, where)) return {};
    size_t total = 1;
    for (const Variable& v : variables) {
        total *= v.values.size();
        // Checked after each factor, so the product is stopped early, before any entry is built.
        if (total > mostInstances) {
            engine::logError("%s: a series makes more than %zu entries", where.c_str(), mostInstances);
            return {};
        }
    }
    std::vector<Json> entries;
    std::vector<size_t> choice(variables.size(), 0);
    for (size_t n = 0; n < total; ++n) {
        entries.push_back(instance(entry, variables, choice));
        // Count in a mixed radix, the last variable fastest.
        for (size_t v = variables.size(); v-- > 0;) {
            if (++choice[v] < variables[v].values.size()) break;
            choice[v] = 0;
        }
    }
    return entries;
}

}  // namespace tools
