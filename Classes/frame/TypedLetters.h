#pragma once
// A text cut into the UTF-8 characters a story types one by one.

#include <cstddef>
#include <string>
#include <vector>

class TypedLetters final {
public:
    // One character: where it ends in the text, and whether it draws anything.
    struct Letter {
        size_t end = 0;
        bool blank = false;
    };

    // A character starts at every byte that is not a continuation byte, as utf8Length counts them.
    static std::vector<Letter> of(const std::string& text);
};
