/*
 * Gathers a sorted set of code points without duplicates from strings, files and a fixed list.
 * Every route ends in add(), which filters out what cannot be drawn. addFolder() feeds each file
 * to addText(), which takes the decoded characters and then scans the raw text twice more for XML
 * and JSON escapes, whatever the file type.
 */
#include "tools/make_font/CharacterSet.h"

#include <algorithm>
#include <charconv>
#include <filesystem>
#include <optional>
#include <vector>

#include "platform/log.h"
#include "tools/common/FileData.h"
#include "tools/common/Utf8.h"
#include "tools/common/XmlText.h"

namespace tools {
namespace {

// Characters labels build at run time rather than read from a file: number formatting with
// the myriad units, counters, and the punctuation of composed messages.
constexpr std::string_view gameCharacters =
    "０１２３４５６７８９"
    "、。「」『』！？・ー～〜…"
    "万億兆京垓秭穣溝澗正載極恒河沙阿僧祇那由他不可思議無量大数"
    "秒/";

bool isDrawable(char32_t c) {
    if (c < 0x20 || (c >= 0x7F && c <= 0x9F)) return false;
    // The mask catches the last two code points of every plane: 0x1FFFF & 0xFFFE is 0xFFFE.
    if (c == 0xFEFF || (c & 0xFFFE) == 0xFFFE || (c >= 0xFDD0 && c <= 0xFDEF)) return false;
    return Utf8::isValidCodePoint(c);
}

// The comparison is case-sensitive, so a file ending in .JSON is passed over.
bool isTextFile(const std::filesystem::path& path) {
    const std::string extension = path.extension().string();
    return extension == ".plist" || extension == ".json" || extension == ".txt";
}

// Demands exactly four hex digits. Parsing stops at the first other character, so "30g2" ends
// early and is refused.
std::optional<char32_t> hexUnit(std::string_view text, size_t at) {
    if (at + 4 > text.size()) return std::nullopt;
    unsigned value = 0;
    const auto [end, error] = std::from_chars(text.data() + at, text.data() + at + 4, value, 16);
    if (error != std::errc() || end != text.data() + at + 4) return std::nullopt;
    return static_cast<char32_t>(value);
}

}  // namespace

void CharacterSet::add(char32_t codePoint) {
    if (isDrawable(codePoint)) codePoints_.insert(codePoint);
}

void CharacterSet::addUtf8(std::string_view text) {
    for (const char32_t c : Utf8::decode(text).codePoints) add(c);
}

int CharacterSet::addText(std::string_view text) {
    const DecodedText decoded = Utf8::decode(text);
    for (const char32_t c : decoded.codePoints) add(c);
    addXmlReferences(text);
    addJsonEscapes(text);
    return decoded.invalidSequences;
}

void CharacterSet::addXmlReferences(std::string_view text) {
    for (size_t at = text.find("&#"); at != std::string_view::npos; at = text.find("&#", at + 2)) {
        const size_t end = text.find(';', at);
        // The longest useful references, such as &#x10FFFF; have their semicolon at offset 9. The
        // limit keeps a stray "&#" from swallowing text up to some distant semicolon.
        if (end == std::string_view::npos || end - at > 10) continue;
        addUtf8(XmlText::unescape(text.substr(at, end - at + 1)));
    }
}

void CharacterSet::addJsonEscapes(std::string_view text) {
    for (size_t at = text.find("\\u"); at != std::string_view::npos; at = text.find("\\u", at + 2)) {
        const auto unit = hexUnit(text, at + 2);
        if (!unit) continue;
        const bool highSurrogate = *unit >= 0xD800 && *unit <= 0xDBFF;
        if (!highSurrogate) {
            add(*unit);
            continue;
        }
        // The second escape must follow directly, six characters after the first. A high surrogate
        // without its low half adds nothing.
        const auto low = text.substr(at + 6, 2) == "\\u" ? hexUnit(text, at + 8) : std::nullopt;
        if (low && *low >= 0xDC00 && *low <= 0xDFFF) add(0x10000 + ((*unit - 0xD800) << 10) + (*low - 0xDC00));
    }
}

int CharacterSet::addFolder(const std::string& folder) {
    std::error_code error;
    std::vector<std::filesystem::path> files;
    // Errors are returned instead of thrown. A failed step ends the walk, but the files found
    // until then are still read.
    for (auto it = std::filesystem::recursive_directory_iterator(folder, error);
         !error && it != std::filesystem::recursive_directory_iterator(); it.increment(error)) {
        if (it->is_regular_file(error) && isTextFile(it->path())) files.push_back(it->path());
    }
    if (error) engine::logWarning("cannot list all of %s: %s", folder.c_str(), error.message().c_str());
    // Directory order is unspecified; sorting keeps the order of warnings stable.
    std::sort(files.begin(), files.end());
    int read = 0;
    for (const auto& file : files) {
        const auto content = FileData::read(file.string());
        // An unreadable file is left out of the returned count.
        if (!content) continue;
        ++read;
        const int invalid = addText(*content);
        if (invalid > 0) engine::logWarning("%s: %d invalid UTF-8 sequences skipped", file.c_str(), invalid);
    }
    return read;
}

void CharacterSet::addGameCharacters() {
    for (char32_t c = 0x20; c < 0x7F; ++c) add(c);
    addUtf8(gameCharacters);
}

}  // namespace tools
