#include "services/SettingsTable.h"

#include <algorithm>
#include <cinttypes>
#include <cstdlib>
#include <memory>
#include <optional>
#include <set>
#include <vector>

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

// Settings the game makes that many nodes of, or runs that many turns or steps with: a downloaded
// value outside its range would grow the process or never end (a raid of 10^9 attacks), so the
// packaged value stands in for it. The packaged table lies inside every range.
struct CountRange {
    std::vector<std::string> path;
    double lowest;
    double highest;
};
const CountRange kCountRanges[] = {
    {{"common", "REINCARNATION_BONUS"}, 0, 10},     // production bonus per reincarnation; ±1e300 garbles its text
    {{"common", "RAID_ATTACK"}, 1, 100},            // attacks per raid
    {{"common", "BOSS_LIFE"}, 0, 100},              // taps to beat the boss; 0 reads as 1, above 100 a tap takes nothing
    {{"common", "CLASS_SHOW_MAX"}, 0, 20},          // walkers per class row
    {{"common", "SQUARE_SHOW_MAX"}, 0, 100},        // walkers on the square, before the 5 of each class
    // A day's absence holds at most 480 offline raids, 180 s apart.
    {{"notice", "background-raid_count"}, 0, 480},  // raids drawn per absence
    {{"notice", "local_notice_count"}, 0, 480},     // raid warnings cancelled on return
};

std::string joined(const std::vector<std::string>& path) {
    std::string text;
    for (const std::string& key : path) text += (text.empty() ? "" : "/") + key;
    return text;
}

// The value at a path of keys; null when a key is missing.
const Value& valueAt(const ValueMap& table, const std::vector<std::string>& path) {
    static const Value missing;
    const Value* value = nullptr;
    for (const std::string& key : path) {
        const ValueMap& level = value == nullptr ? table : value->asValueMap();
        auto it = level.find(key);
        if (it == level.end()) return missing;
        value = &it->second;
    }
    return value == nullptr ? missing : *value;
}

void replaceAt(ValueMap& table, const std::vector<std::string>& path, size_t depth, const Value& value) {
    auto it = table.find(path[depth]);
    if (it == table.end()) return;
    if (depth + 1 == path.size()) {
        it->second = value;
        return;
    }
    ValueMap inner = std::move(it->second).asValueMap();
    replaceAt(inner, path, depth + 1, value);
    it->second = Value(std::move(inner));
}

std::string countTopic(const CountRange& range) { return "settings count " + joined(range.path); }

void forgetCountRepeats() {
    for (const CountRange& range : kCountRanges) engine::Log::forgetRepeats(countTopic(range).c_str());
}

// Puts the packaged value in place of every counted setting of `server` that lies outside its range.
void keepCountsInRange(const ValueMap& packaged, ValueMap& server) {
    for (const CountRange& range : kCountRanges) {
        const Value& value = valueAt(server, range.path);
        if (value.isNull()) continue;  // the fit check has let an absent optional entry through
        const double number = value.asDouble();
        // A count that stays wrong over reloads is told once, as a refusal is.
        const std::string topic = countTopic(range);
        if (number >= range.lowest && number <= range.highest) {  // false for NaN
            engine::Log::forgetRepeats(topic.c_str());
            continue;
        }
        engine::logRepeating(topic.c_str(), engine::LogLevel::Warning,
                             "%s: %s is %s, outside %g to %g; the packaged value is used", SettingsTable::kServerName,
                             joined(range.path).c_str(), value.asString().substr(0, 40).c_str(), range.lowest,
                             range.highest);
        replaceAt(server, range.path, 0, valueAt(packaged, range.path));
    }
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

uint64_t SettingsTable::serverSizeLimit() {
    const int64_t packaged = engine::FileUtils::getFileSize(kPackagedName);
    return static_cast<uint64_t>(std::max<int64_t>(packaged, 0)) * kServerSizeFactor;
}

namespace {

// The downloaded table when it wins over `packaged`; nothing when the packaged one is used.
std::optional<ValueMap> serverTable(const ValueMap& packaged) {
    const std::string serverPath = engine::FileUtils::getWritablePath() + SettingsTable::kServerName;
    if (!engine::FileUtils::isFileExist(serverPath)) {
        if (engine::FileUtils::isDirectoryExist(serverPath)) {
            engine::logRepeating(kRefusalTopic, engine::LogLevel::Warning,
                                 "%s in the writable folder is a folder, not a table; the packaged settings are used",
                                 SettingsTable::kServerName);
            return std::nullopt;
        }
        engine::Log::forgetRepeats(kRefusalTopic);
        forgetCountRepeats();
        return std::nullopt;
    }
    // A refusal is told once, not at every reload.
    const int64_t size = engine::FileUtils::getFileSize(serverPath);
    if (size > 0 && static_cast<uint64_t>(size) > SettingsTable::serverSizeLimit()) {
        engine::logRepeating(kRefusalTopic, engine::LogLevel::Warning,
                             "%s is %" PRId64 " bytes, more than the %" PRIu64
                             " allowed (%" PRIu64 " times the packaged table); the packaged settings are used",
                             SettingsTable::kServerName, size, SettingsTable::serverSizeLimit(),
                             SettingsTable::kServerSizeFactor);
        return std::nullopt;
    }
    std::string problem;
    // The limit again, for a file that grows while it is read.
    ValueMap server = engine::FileUtils::getValueMapFromFile(serverPath, problem, SettingsTable::serverSizeLimit());
    if (server.empty()) {
        engine::logRepeating(kRefusalTopic, engine::LogLevel::Warning,
                             "%s does not parse (%s); the packaged settings are used", SettingsTable::kServerName,
                             problem.empty() ? "no entries" : problem.c_str());
        return std::nullopt;
    }
    const std::string mismatch = SettingsTable::findMismatch(packaged, server);
    if (!mismatch.empty()) {
        engine::logRepeating(kRefusalTopic, engine::LogLevel::Warning,
                             "%s does not fit the game at %s; the packaged settings are used",
                             SettingsTable::kServerName, mismatch.c_str());
        return std::nullopt;
    }
    engine::Log::forgetRepeats(kRefusalTopic);
    keepCountsInRange(packaged, server);
    return server;
}

// Engine thread only, like every reader of the table.
std::weak_ptr<SettingsTable>& heldTable() {
    static std::weak_ptr<SettingsTable> held;
    return held;
}

}  // namespace

ValueMap SettingsTable::load() {
    ValueMap packaged = loadPackaged();
    std::optional<ValueMap> server = serverTable(packaged);
    return server ? std::move(*server) : packaged;
}

SettingsTable::SettingsTable() { reload(); }

void SettingsTable::reload() {
    // The packaged table is part of the application: only the downloaded one changes.
    if (!packaged_ || packaged_->empty()) packaged_ = std::make_shared<const ValueMap>(loadPackaged());
    std::optional<ValueMap> server = serverTable(*packaged_);
    table_ = server ? std::make_shared<const ValueMap>(std::move(*server)) : packaged_;
}

std::shared_ptr<SettingsTable> SettingsTable::shared() {
    std::shared_ptr<SettingsTable> table = heldTable().lock();
    // An unreadable packaged table is tried again, as each screen did before the table was shared.
    if (table && table->packaged().empty()) table->reload();
    if (table) return table;
    table = std::make_shared<SettingsTable>();
    heldTable() = table;
    return table;
}

void SettingsTable::serverCopyReplaced() {
    if (std::shared_ptr<SettingsTable> table = heldTable().lock()) table->reload();
}

}  // namespace common
