#pragma once
// Reads art.json into picture and sheet descriptions (format in docs/assets.md).

#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "tools/make_art/ArtModel.h"

namespace tools {

class ArtReader final {
public:
    using Json = nlohmann::ordered_json;

    // Empty when the file is not readable JSON with the expected top level; a bad entry is
    // one log line and is left out.
    static std::optional<ArtSpec> read(const std::string& path);
    static std::optional<ArtSpec> parse(const std::string& text);

private:
    // nameKey is "file" for standalone pictures and "name" for sheet frames.
    static std::vector<PictureSpec> entriesOf(const Json& list, const char* nameKey, const std::string& where);
    static std::optional<PictureSpec> pictureOf(const Json& entry, const char* nameKey, const std::string& where);
    static std::optional<SheetSpec> sheetOf(const Json& sheet, size_t index);
    static void warnUnknownFields(const Json& entry, const char* nameKey, const std::string& where);
};

}  // namespace tools
