#include "platform/bridge/AppCItemStore.h"

#include <algorithm>
#include <cstdint>
#include <limits>
#include <nlohmann/json.hpp>
#include <utility>

#include "platform/files.h"
#include "platform/log.h"

namespace engine {

AppCItemStore::AppCItemStore(std::string filePath) : filePath_(std::move(filePath)) { load(); }

int AppCItemStore::count(const std::string& item) const {
    auto found = counts_.find(item);
    return found == counts_.end() ? 0 : found->second;
}

void AppCItemStore::setCount(const std::string& item, int count) {
    counts_[item] = count;
    save();
}

void AppCItemStore::load() {
    if (!FileUtils::isFileExist(filePath_)) return;
    const nlohmann::json root = nlohmann::json::parse(FileUtils::getStringFromFile(filePath_), nullptr, false);
    if (root.is_discarded() || !root.is_object()) {
        logError("AppC: item counts in \"%s\" are unreadable; starting from none", filePath_.c_str());
        return;
    }
    for (const auto& [item, value] : root.items()) {
        if (!value.is_number_integer()) {
            logWarning("AppC: item \"%s\" has no whole count; ignored", item.c_str());
            continue;
        }
        const int64_t stored = value.is_number_unsigned()
                                   ? static_cast<int64_t>(std::min<uint64_t>(value.get<uint64_t>(), INT64_MAX))
                                   : value.get<int64_t>();
        counts_[item] = static_cast<int>(
            std::clamp<int64_t>(stored, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
    }
}

void AppCItemStore::save() const {
    nlohmann::json root = nlohmann::json::object();
    for (const auto& [item, count] : counts_) root[item] = count;
    // Replacing bad UTF-8 in a name keeps dump() from throwing.
    const std::string text = root.dump(2, ' ', false, nlohmann::json::error_handler_t::replace) + "\n";
    if (!FileUtils::writeStringToFile(text, filePath_)) {
        logError("AppC: item counts could not be saved to \"%s\"; they live in memory only", filePath_.c_str());
    }
}

}  // namespace engine
