#include "platform/render/ParagraphWrapper.h"

#include <cstddef>
#include <utility>

namespace engine {
namespace {
bool isSpace(char32_t c) { return c == U' ' || c == U'\t' || c == 0x3000; }

// Tokens are the units greedy wrapping moves whole: a wide character, a space, or a word.
std::vector<std::u32string> tokenize(const std::u32string& paragraph) {
    std::vector<std::u32string> tokens;
    std::u32string word;
    auto flushWord = [&] {
        if (!word.empty()) tokens.push_back(std::move(word));
        word.clear();
    };
    for (char32_t c : paragraph) {
        if (isSpace(c) || TextLayout::isWideScript(c)) {
            flushWord();
            tokens.emplace_back(1, c);
        } else {
            word.push_back(c);
        }
    }
    flushWord();
    return tokens;
}

bool isTrimmedSpace(char32_t c) { return c == U' ' || c == U'\t'; }

std::u32string trimTrailingSpaces(std::u32string line) {
    while (!line.empty() && isTrimmedSpace(line.back())) line.pop_back();
    return line;
}

bool isSpaceToken(const std::u32string& token) { return token.size() == 1 && isTrimmedSpace(token[0]); }

bool startsWithClosing(const std::u32string& token) {
    return !token.empty() && TextLayout::isClosingPunctuation(token.front());
}

using Tokens = std::vector<std::u32string>;

std::u32string joined(Tokens::const_iterator begin, Tokens::const_iterator end) {
    std::u32string text;
    for (; begin != end; ++begin) text += *begin;
    return text;
}

// How many of the line's tokens stay on it when `next` does not fit: all of them, unless the
// next line would then start with a closing mark; then the break moves back until it does not.
// When no earlier break helps, the mark starts the line rather than stick out past the width.
size_t tokensKept(const Tokens& line, const std::u32string& next) {
    for (size_t kept = line.size(); kept >= 1; --kept) {
        const std::u32string* first = &next;
        for (size_t i = kept; i < line.size(); ++i) {
            if (!isSpaceToken(line[i])) {
                first = &line[i];
                break;
            }
        }
        if (startsWithClosing(*first)) continue;
        if (!trimTrailingSpaces(joined(line.begin(), line.begin() + static_cast<std::ptrdiff_t>(kept))).empty()) return kept;
    }
    return line.size();
}
}  // namespace

ParagraphWrapper::ParagraphWrapper(float maxWidth, const TextLayout::Measure& measure, std::vector<std::u32string>& lines)
    : maxWidth_(maxWidth), measure_(measure), lines_(lines) {}

void ParagraphWrapper::wrap(const std::u32string& paragraph) {
    const Tokens tokens = tokenize(paragraph);
    size_t next = 0;
    while (next < tokens.size()) next = place(tokens, next);
    lines_.push_back(trimTrailingSpaces(joined(line_.begin(), line_.end())));
}

bool ParagraphWrapper::fits(const std::u32string& text) const {
    return measure_(trimTrailingSpaces(text)) <= maxWidth_ + 0.01f;
}

// Lays out the token at `next`; returns the index of the token to lay out after it.
size_t ParagraphWrapper::place(const Tokens& tokens, size_t next) {
    const std::u32string& token = tokens[next];
    if (line_.empty() && wrapped_ && isSpaceToken(token)) return next + 1;  // no wrapped line starts with a space
    if (fits(joined(line_.begin(), line_.end()) + token)) {
        line_.push_back(token);
        return next + 1;
    }
    if (line_.empty()) {
        splitWord(token);
        return next + 1;
    }
    const size_t kept = tokensKept(line_, token);
    const size_t carried = line_.size() - kept;
    line_.resize(kept);
    breakLine();
    // The carried tokens are the ones just before `next`: they start the new line.
    return next - carried;
}

// A word wider than the whole width: break it between characters.
void ParagraphWrapper::splitWord(const std::u32string& word) {
    std::u32string piece;
    for (char32_t c : word) {
        if (!piece.empty() && !fits(piece + c)) {
            line_.push_back(piece);
            breakLine();
            piece.clear();
        }
        piece.push_back(c);
    }
    line_.push_back(piece);
}

void ParagraphWrapper::breakLine() {
    lines_.push_back(trimTrailingSpaces(joined(line_.begin(), line_.end())));
    line_.clear();
    wrapped_ = true;
}

}  // namespace engine
