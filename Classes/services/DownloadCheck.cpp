/*
 * Decides from the content alone whether a downloaded table, font or picture may be kept; an empty
 * text means yes. The table is compared with the packaged one, the font is read line by line
 * through fontLineValues, and the picture is recognised by its opening bytes. The checks share no
 * state and can run in any order.
 */
#include "services/DownloadCheck.h"

#include <map>
#include <sstream>

#include "services/SettingsTable.h"

namespace common {
namespace {

// The key=value pairs of one font line after its tag; values may be in double quotes.
std::map<std::string, std::string> fontLineValues(const std::string& line, std::string& tag) {
    // For the line page id=0 file="a b.png" the tag is "page" and the map holds id as 0 and file
    // as a b.png. A blank line leaves the tag empty, a word without "=" gets an empty value, and a
    // repeated key keeps its last value.
    std::istringstream words(line);
    words >> tag;
    std::map<std::string, std::string> values;
    std::string rest;
    std::getline(words, rest);
    size_t i = 0;
    while (i < rest.size()) {
        while (i < rest.size() && (rest[i] == ' ' || rest[i] == '\t' || rest[i] == '\r')) ++i;
        const size_t keyStart = i;
        while (i < rest.size() && rest[i] != '=' && rest[i] != ' ' && rest[i] != '\t' && rest[i] != '\r') ++i;
        const std::string key = rest.substr(keyStart, i - keyStart);
        std::string value;
        if (i < rest.size() && rest[i] == '=') {
            ++i;
            // Inside quotes blanks belong to the value; a quote that is never closed runs to the
            // end of the line.
            const bool quoted = i < rest.size() && rest[i] == '"';
            if (quoted) ++i;
            const size_t valueStart = i;
            while (i < rest.size() && (quoted ? rest[i] != '"' : rest[i] != ' ' && rest[i] != '\t' && rest[i] != '\r')) ++i;
            value = rest.substr(valueStart, i - valueStart);
            if (quoted && i < rest.size()) ++i;
        }
        if (!key.empty()) values[key] = value;
    }
    return values;
}

}  // namespace

std::string DownloadCheck::settingsProblem(const engine::ValueMap& candidate) {
    if (candidate.empty()) return "not a settings table";
    const std::string mismatch = SettingsTable::findMismatch(SettingsTable::loadPackaged(), candidate);
    return mismatch.empty() ? std::string() : "does not fit the game at " + mismatch;
}

std::string DownloadCheck::fontProblem(const std::string& text, const std::string& pictureName) {
    bool sawCommon = false;
    int pages = 0;
    int glyphs = 0;
    std::istringstream lines(text);
    std::string line;
    while (std::getline(lines, line)) {
        // Tags are compared whole, so the "chars" line that announces the glyph count is not taken
        // for a glyph.
        std::string tag;
        const auto values = fontLineValues(line, tag);
        if (tag == "common") {
            sawCommon = true;
        } else if (tag == "char") {
            ++glyphs;
        } else if (tag == "page") {
            ++pages;
            // Only one picture comes with the font, under a fixed name beside it.
            const auto id = values.find("id");
            const auto file = values.find("file");
            if (id == values.end() || id->second != "0" || file == values.end() || file->second != pictureName)
                return "does not name its picture " + pictureName + " as its only page";
        }
    }
    if (!sawCommon || glyphs == 0) return "not a text-format bitmap font";
    // Catches a font without a page line, and one that repeats the valid page line, which passes
    // the check inside the loop.
    if (pages != 1) return "does not name its picture " + pictureName + " as its only page";
    return {};
}

std::string DownloadCheck::pictureProblem(const std::string& bytes) {
    // The explicit length 8 fixes how many bytes are compared. A shorter body compares unequal and
    // is refused.
    static const std::string kPngSignature("\x89PNG\r\n\x1a\n", 8);
    return bytes.compare(0, kPngSignature.size(), kPngSignature) == 0 ? std::string() : "not a PNG picture";
}

}  // namespace common
