#pragma once
// What a file fetched from the content server must be before it may replace the one in the
// writable folder. Each check gives an empty text when the file may be kept, otherwise why not,
// in a few words for the log.

#include <string>

#include "platform/value.h"

namespace common {

class DownloadCheck final {
public:
    // A settings table the game can run on: not empty and fitting the packaged table.
    static std::string settingsProblem(const engine::ValueMap& candidate);
    // A text-format bitmap font with glyphs on a single page, the picture `pictureName` beside it.
    static std::string fontProblem(const std::string& text, const std::string& pictureName);
    // A PNG picture.
    static std::string pictureProblem(const std::string& bytes);
};

}  // namespace common
