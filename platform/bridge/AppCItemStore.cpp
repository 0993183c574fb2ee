/*
 * Keeps item counts in a map that is filled from a JSON file at construction and written back
 * whole after each setCount. Loading runs through readText and readCounts, and either can reject
 * the file by filling in a reason; load() hands that reason to setAside, which empties the map,
 * marks the counts as lost and tries to move the file away. setCount ends the lost state, starting
 * over from the empty map.
 */
#include "platform/bridge/AppCItemStore.h"

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <limits>
#include <optional>
#include <nlohmann/json.hpp>
#include <utility>

#include "platform/files.h"
#include "platform/json_reader.h"
#include "platform/log.h"

namespace engine {
namespace {

namespace fs = std::filesystem;

constexpr size_t kShownInLog = 40;
// Five counts take about a hundred bytes; a file far larger is not the service's.
constexpr uintmax_t kMaxFileBytes = 64 * 1024;

std::string shortened(const std::string& text) {
    return text.size() > kShownInLog ? text.substr(0, kShownInLog) + "..." : text;
}

// A whole number from 0 to the int range, as the service keeps its counts.
std::optional<int> wholeCount(const nlohmann::json& value) {
    // The JSON library stores a parsed 3 as unsigned and -3 as signed, and is_number_integer() is
    // true for both, so the unsigned case goes first and a huge value is compared before any
    // narrowing. 2.0 is a float and is refused below.
    if (value.is_number_unsigned()) {
        const uint64_t count = value.get<uint64_t>();
        if (count > static_cast<uint64_t>(std::numeric_limits<int>::max())) return std::nullopt;
        return static_cast<int>(count);
    }
    if (!value.is_number_integer()) return std::nullopt;
    const int64_t count = value.get<int64_t>();
    if (count < 0 || count > std::numeric_limits<int>::max()) return std::nullopt;
    return static_cast<int>(count);
}

bool somethingAt(const std::string& path) {
    std::error_code error;
    // symlink_status does not follow links, so a dangling link counts as something and goes on to
    // setAside instead of passing for a missing file.
    return fs::exists(fs::symlink_status(path, error));
}

}  // namespace

AppCItemStore::AppCItemStore(std::string filePath) : filePath_(std::move(filePath)) { load(); }

int AppCItemStore::count(const std::string& item) const {
    auto found = counts_.find(item);
    return found == counts_.end() ? 0 : found->second;
}

void AppCItemStore::setCount(const std::string& item, int count) {
    counts_[item] = count;
    countsLost_ = false;
    save();
}

void AppCItemStore::load() {
    // A missing file is no loss: the map is empty and hasCounts() stays true.
    if (!somethingAt(filePath_)) return;
    std::string text;
    std::string reason;
    if (readText(text, reason)) readCounts(text, reason);
    if (!reason.empty()) setAside(reason);
}

bool AppCItemStore::readText(std::string& text, std::string& reason) const {
    std::error_code error;
    if (!fs::is_regular_file(filePath_, error)) {
        reason = "not a file";
        return false;
    }
    const uintmax_t size = fs::file_size(filePath_, error);
    if (!error && size > kMaxFileBytes) {
        reason = std::to_string(size) + " bytes, more than the " + std::to_string(kMaxFileBytes) + " allowed";
        return false;
    }
    std::ifstream in(filePath_, std::ios::binary);
    text.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    // A failed open leaves the stream neither good nor at its end. An empty file passes here with
    // empty text and is left to the JSON parser.
    if (!in.good() && !in.eof()) {
        reason = "cannot be read";
        return false;
    }
    return true;
}

void AppCItemStore::readCounts(const std::string& text, std::string& reason) {
    const nlohmann::json root = JsonReader::parse(text, reason);
    if (root.is_discarded()) return;
    if (!root.is_object()) {
        reason = std::string("holds ") + root.type_name() + ", not an object";
        return;
    }
    for (const auto& [item, value] : root.items()) {
        const std::optional<int> count = wholeCount(value);
        if (!count) {
            // A count the service cannot hold says the file is not the service's: taking it as 0
            // would wipe the player's hearts.
            reason = "item \"" + shortened(item) + "\" holds " + shortened(value.dump(-1, ' ', false,
                                                                                    nlohmann::json::error_handler_t::replace)) +
                     ", not a count";
            // Items before the bad one may already be in the map: with {"a": 1, "b": -1}, a is
            // stored before b fails. Clearing keeps a half-read file from passing for a whole one.
            counts_.clear();
            return;
        }
        counts_[item] = *count;
    }
}

void AppCItemStore::setAside(const std::string& reason) {
    counts_.clear();
    // Set before the move is tried, so the counts are unknown even if the file has to stay where
    // it is.
    countsLost_ = true;
    std::string moveError;
    const std::string aside = FileUtils::setAside(filePath_, moveError);
    if (aside.empty()) {
        logError("AppC: item counts in \"%s\" are unreadable (%s) and cannot be set aside (%s); counts unknown",
                 filePath_.c_str(), reason.c_str(), moveError.c_str());
        return;
    }
    logError("AppC: item counts in \"%s\" are unreadable (%s); set aside as \"%s\", counts unknown until set",
             filePath_.c_str(), reason.c_str(), aside.c_str());
}

void AppCItemStore::save() const {
    nlohmann::json root = nlohmann::json::object();
    for (const auto& [item, count] : counts_) root[item] = count;
    // Replacing bad UTF-8 in a name keeps dump() from throwing.
    const std::string text = root.dump(2, ' ', false, nlohmann::json::error_handler_t::replace) + "\n";
    // A failed write leaves counts_ as it is, so count() keeps giving the new value and the next
    // setCount writes everything again.
    if (!FileUtils::writeStringToFile(text, filePath_)) {
        logError("AppC: item counts could not be saved to \"%s\"; they live in memory only", filePath_.c_str());
    }
}

}  // namespace engine
