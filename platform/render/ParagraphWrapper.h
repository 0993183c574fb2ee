#pragma once
// Greedy wrapping of one paragraph (no '\n' in it) at a width, for TextLayout::splitLines.
// Wide (CJK) characters, spaces and words are the units moved whole; a line that would start with
// a closing mark gives its last unit to the next line instead, so no line grows past the width.

#include <string>
#include <vector>

#include "platform/render/TextLayout.h"

namespace engine {

class ParagraphWrapper final {
public:
    // The lines are appended to `lines`; `measure` must outlive the wrapper.
    ParagraphWrapper(float maxWidth, const TextLayout::Measure& measure, std::vector<std::u32string>& lines);
    void wrap(const std::u32string& paragraph);

private:
    using Tokens = std::vector<std::u32string>;

    bool fits(const std::u32string& text) const;
    size_t place(const Tokens& tokens, size_t next);
    void splitWord(const std::u32string& word);
    void breakLine();

    float maxWidth_;
    const TextLayout::Measure& measure_;
    std::vector<std::u32string>& lines_;
    Tokens line_;  // whole tokens, except a first piece of a split word
    bool wrapped_ = false;
};

}  // namespace engine
