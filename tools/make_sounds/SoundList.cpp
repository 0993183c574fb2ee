/*
 * Turns property list text into sound entries by matching key and value pairs with one regular
 * expression, in document order and with repeated keys kept, rather than building an XML tree.
 */
#include "tools/make_sounds/SoundList.h"

#include <charconv>
#include <regex>

#include "platform/log.h"
#include "tools/common/FileData.h"
#include "tools/common/XmlText.h"

namespace tools {
namespace {

int decimalId(const std::string& key) {
    int id = -1;
    const auto [end, error] = std::from_chars(key.data(), key.data() + key.size(), id);
    // The end check rejects trailing characters, so "20a" gives -1 while "020" gives 20.
    // from_chars accepts a minus sign, hence the test for id >= 0.
    return error == std::errc() && end == key.data() + key.size() && id >= 0 ? id : -1;
}

}  // namespace

std::optional<std::vector<SoundEntry>> SoundList::read(const std::string& path) {
    const auto xml = FileData::read(path);
    if (!xml) return std::nullopt;
    return parse(*xml);
}

std::vector<SoundEntry> SoundList::parse(const std::string& xml) {
    // Each <key> with the element after it; <string/> is an empty file name.
    static const std::regex pair(R"(<key>([^<]*)</key>\s*<(\w+)\s*(/>|>([^<]*)</\2>))");
    std::vector<SoundEntry> entries;
    for (auto it = std::sregex_iterator(xml.begin(), xml.end(), pair); it != std::sregex_iterator(); ++it) {
        const std::string key = XmlText::unescape((*it)[1].str());
        if ((*it)[2].str() != "string") {
            engine::logError("sound %s is a <%s>, not a file name; skipped", key.c_str(), (*it)[2].str().c_str());
            continue;
        }
        // For <string/> group 4 takes no part in the match, and str() then returns an empty
        // string.
        entries.push_back({key, decimalId(key), XmlText::unescape((*it)[4].str())});
    }
    return entries;
}

}  // namespace tools
