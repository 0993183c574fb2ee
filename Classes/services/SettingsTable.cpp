#include "services/SettingsTable.h"

#include <cstdlib>
#include <set>

#include "platform/files.h"
#include "platform/log.h"
#include "services/SafeNumber.h"

namespace common {
namespace {

using engine::Value;
using engine::ValueMap;

// Sections read only through look-ups, and keys that only optional readers use.
const std::set<std::string> kFreeSections = {"scenario", "prologue", "ending", "balloon"};
const std::set<std::string> kOptionalKeys = {"unlock", "group"};
constexpr const char* kRefusalTopic = "settings refused";

bool isNumeric(const Value& v) {
    return v.getType() == Value::Type::Integer || v.getType() == Value::Type::Real || v.getType() == Value::Type::Bool;
}

bool textIsNumber(const std::string& text) {
    if (text.empty()) return false;
    char* end = nullptr;
    std::strtod(text.c_str(), &end);
    return end != text.c_str();
}

// Whether a value can stand where the packaged table has `reference`.
bool kindFits(const Value& reference, const Value& candidate) {
    const bool refMap = reference.getType() == Value::Type::Map;
    const bool candMap = candidate.getType() == Value::Type::Map;
    if (refMap || candMap) return refMap && candMap;
    if (candidate.getType() == Value::Type::Vector || candidate.isNull()) return false;
    // A number may be written as text and the other way round; a text of digits must stay digits.
    if (isNumeric(reference)) return isNumeric(candidate) || textIsNumber(candidate.asString());
    if (reference.getType() == Value::Type::Text && textIsNumber(reference.asString()))
        return isNumeric(candidate) || textIsNumber(candidate.asString());
    return true;
}

std::string mismatchIn(const ValueMap& reference, const ValueMap& candidate, const std::string& path, int depth) {
    for (const auto& [key, refValue] : reference) {
        if (depth == 0 && kFreeSections.count(key) != 0) continue;
        if (kOptionalKeys.count(key) != 0) continue;
        const std::string here = path.empty() ? key : path + " → " + key;
        auto it = candidate.find(key);
        if (it == candidate.end()) return here + " (missing)";
        if (!kindFits(refValue, it->second)) return here + " (wrong kind)";
        if (refValue.getType() == Value::Type::Map) {
            std::string deeper = mismatchIn(refValue.asValueMap(), it->second.asValueMap(), here, depth + 1);
            if (!deeper.empty()) return deeper;
        }
    }
    return {};
}

}  // namespace

std::string SettingsTable::findMismatch(const ValueMap& reference, const ValueMap& candidate) {
    return mismatchIn(reference, candidate, "", 0);
}

ValueMap SettingsTable::loadPackaged() { return engine::FileUtils::getValueMapFromFile(kPackagedName); }

ValueMap SettingsTable::load() {
    const std::string serverPath = engine::FileUtils::getWritablePath() + kServerName;
    ValueMap packaged = loadPackaged();
    if (!engine::FileUtils::isFileExist(serverPath)) {
        engine::Log::forgetRepeats(kRefusalTopic);
        return packaged;
    }
    // The table is read at every screen built: a refusal is told once, not at every reload.
    std::string problem;
    ValueMap server = engine::FileUtils::getValueMapFromFile(serverPath, problem);
    if (server.empty()) {
        engine::logRepeating(kRefusalTopic, engine::LogLevel::Warning,
                             "%s does not parse (%s); the packaged settings are used", kServerName,
                             problem.empty() ? "no entries" : problem.c_str());
        return packaged;
    }
    const std::string mismatch = findMismatch(packaged, server);
    if (!mismatch.empty()) {
        engine::logRepeating(kRefusalTopic, engine::LogLevel::Warning,
                             "%s does not fit the game at %s; the packaged settings are used", kServerName,
                             mismatch.c_str());
        return packaged;
    }
    engine::Log::forgetRepeats(kRefusalTopic);
    return server;
}

}  // namespace common
