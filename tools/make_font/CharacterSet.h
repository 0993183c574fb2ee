#pragma once
// The characters the bitmap font must hold: every character of the game's text files and the
// characters the game composes at run time (digits, number units, punctuation).

#include <set>
#include <string>
#include <string_view>

namespace tools {

class CharacterSet final {
public:
    // Control characters, the byte-order mark and non-characters are never drawn, so never added.
    void add(char32_t codePoint);
    void addUtf8(std::string_view text);
    // Adds what the text shows and what its escapes stand for (&#12354; in property lists,
    // \u3042 in JSON). Returns the number of invalid UTF-8 sequences skipped.
    int addText(std::string_view text);
    // Adds every .plist, .json and .txt file below the folder. Returns the number of files read.
    int addFolder(const std::string& folder);
    void addGameCharacters();

    const std::set<char32_t>& codePoints() const { return codePoints_; }

private:
    void addXmlReferences(std::string_view text);
    void addJsonEscapes(std::string_view text);

    std::set<char32_t> codePoints_;
};

}  // namespace tools
