/*
 * Turns the JSON art description into checked picture and sheet records, dropping bad entries and
 * keeping the rest. Control runs from read through parse, and through sheetOf for sheets, to
 * entriesOf, which serves standalone pictures and sheet frames alike; nameKey, "file" or "name",
 * tells them apart. An entry is checked for unknown fields and expanded, then each instance goes
 * through pictureOf, where one FieldReader gathers the failures. The where text grows on the way
 * down, for example to "sheet 1 (ui.plist) frames entry 2 (star)".
 */
#include "tools/make_art/ArtReader.h"

#include <algorithm>
#include <array>
#include <filesystem>
#include <string_view>

#include "platform/log.h"
#include "tools/common/FileData.h"
#include "tools/make_art/Colours.h"
#include "tools/make_art/SeriesExpander.h"

namespace tools {
namespace {

// Also caps the corner radius. The size message in pictureOf spells the number out, so change both
// together.
constexpr int largestSide = 4096;

// A new field must be added here as well as read in pictureOf, or using it logs a warning. "vars",
// "vary" and "note" are accepted here although pictureOf does not read them.
constexpr std::array<std::string_view, 19> pictureFields{
    "size", "shape", "fill",    "fill_bottom",    "border",       "border_width", "radius", "points",
    "pose", "shade", "caption", "caption_colour", "caption_size", "caption_at",   "marks",  "mark_colour",
    "vars", "vary",  "note"};

std::optional<ShapeKind> shapeOf(const std::string& name) {
    if (name == "rect") return ShapeKind::Rect;
    if (name == "rounded") return ShapeKind::Rounded;
    if (name == "circle") return ShapeKind::Circle;
    if (name == "star") return ShapeKind::Star;
    if (name == "walker") return ShapeKind::Walker;
    return std::nullopt;
}

// Each reader leaves `out` as it was when the field is absent, and says so when it is malformed.
class FieldReader final {
public:
    // Both arguments are kept as references, so they must outlive the reader.
    FieldReader(const ArtReader::Json& entry, const std::string& where) : entry_(entry), where_(where) {}

    bool ok() const { return ok_; }

    // Goes through the optional overload so that an absent or malformed colour leaves the default
    // in place.
    void colour(const char* key, Rgba& out) {
        std::optional<Rgba> value;
        colour(key, value);
        if (value) out = *value;
    }
    void colour(const char* key, std::optional<Rgba>& out) {
        if (!entry_.contains(key)) return;
        const auto& value = entry_[key];
        const auto parsed = value.is_string() ? Colours::parse(value.get<std::string>()) : std::nullopt;
        if (parsed)
            out = parsed;
        else
            fail(key, "a colour such as \"#ff8800\" or \"#ff880080\"");
    }
    // Both bounds are inclusive.
    void number(const char* key, double& out, double low, double high) {
        if (!entry_.contains(key)) return;
        const auto& value = entry_[key];
        if (value.is_number() && value.get<double>() >= low && value.get<double>() <= high)
            out = value.get<double>();
        else
            fail(key, "a number in range");
    }
    // Starts from the current value, so an absent field converts back to the same integer. The
    // range is tested before the fraction is cut: for points, 5.9 becomes 5 but 24.5 is refused.
    void integer(const char* key, int& out, int low, int high) {
        double value = out;
        number(key, value, low, high);
        out = static_cast<int>(value);
    }
    void text(const char* key, std::string& out) {
        if (!entry_.contains(key)) return;
        if (entry_[key].is_string())
            out = entry_[key].get<std::string>();
        else
            fail(key, "a text");
    }
    void pair(const char* key, std::optional<double>& first, std::optional<double>& second) {
        if (!entry_.contains(key)) return;
        const auto& value = entry_[key];
        if (value.is_array() && value.size() == 2 && value[0].is_number() && value[1].is_number()) {
            first = value[0].get<double>();
            second = value[1].get<double>();
        } else {
            fail(key, "a pair of numbers");
        }
    }
    // Only records the failure, so the remaining fields are still read and one run can report
    // several problems in an entry.
    void fail(const char* key, const char* expected) {
        engine::logError("%s: \"%s\" must be %s", where_.c_str(), key, expected);
        ok_ = false;
    }

private:
    const ArtReader::Json& entry_;
    const std::string& where_;
    bool ok_ = true;
};

}  // namespace

// Unknown fields only cause warnings and never drop the entry. nameKey counts as known for its own
// kind of list, so a frame that sets "file" is warned about.
void ArtReader::warnUnknownFields(const Json& entry, const char* nameKey, const std::string& where) {
    auto known = [&](const std::string& key) {
        return key == nameKey || std::find(pictureFields.begin(), pictureFields.end(), key) != pictureFields.end();
    };
    for (const auto& [key, value] : entry.items())
        if (!known(key)) engine::logWarning("%s: unknown field \"%s\" ignored", where.c_str(), key.c_str());
    // "vary" maps a variable to an object of fields, so the names to check sit two levels down.
    if (!entry.contains("vary") || !entry["vary"].is_object()) return;
    for (const auto& [variable, fields] : entry["vary"].items())
        if (fields.is_object())
            for (const auto& [key, value] : fields.items())
                if (!known(key))
                    engine::logWarning("%s: \"vary\" sets the unknown field \"%s\"", where.c_str(), key.c_str());
}

// Expects an already expanded entry. Fields that are absent keep the defaults of PictureSpec, and
// a single failed field rejects the whole picture.
std::optional<PictureSpec> ArtReader::pictureOf(const Json& entry, const char* nameKey, const std::string& where) {
    PictureSpec picture;
    FieldReader field(entry, where);
    field.text(nameKey, picture.name);
    if (picture.name.empty()) field.fail(nameKey, "a non-empty text");
    const Json& size = entry.contains("size") ? entry["size"] : Json();
    // The type tests come first because get would throw on a text. Sizes must be written as
    // integers, so 64.0 is refused.
    if (size.is_array() && size.size() == 2 && size[0].is_number_integer() && size[1].is_number_integer() &&
        size[0].get<int>() > 0 && size[1].get<int>() > 0 && size[0].get<int>() <= largestSide &&
        size[1].get<int>() <= largestSide) {
        picture.width = size[0].get<int>();
        picture.height = size[1].get<int>();
    } else {
        field.fail("size", "[width, height] in pixels, 1 to 4096");
    }
    // Preset so that a missing shape passes shapeOf as a rectangle, while a misspelt one is
    // reported.
    std::string shape = "rect";
    field.text("shape", shape);
    if (const auto kind = shapeOf(shape))
        picture.shape = *kind;
    else
        field.fail("shape", "rect, rounded, circle, star or walker");
    field.colour("fill", picture.fill);
    field.colour("fill_bottom", picture.fillBottom);
    field.colour("border", picture.border);
    // A border colour alone gets a thin border; a width alone gets a darker shade of the fill.
    if (entry.contains("border") || entry.contains("border_width")) picture.borderWidth = 2.0;
    // Needs fill to have been read already. With neither border field present the width stays 0.
    if (!entry.contains("border")) picture.border = Colours::shade(picture.fill, 0.55);
    // Read after the preset of 2, so an explicit width wins, including 0 to turn the border off.
    field.number("border_width", picture.borderWidth, 0.0, 200.0);
    // The default of -1 lies outside the accepted range, so only leaving the field out selects the
    // automatic radius.
    field.number("radius", picture.radius, 0.0, largestSide);
    field.integer("points", picture.points, 3, 24);
    field.integer("pose", picture.pose, 0, 1);
    field.number("shade", picture.shade, 0.0, 4.0);
    field.text("caption", picture.caption);
    field.colour("caption_colour", picture.captionColour);
    field.integer("caption_size", picture.captionSize, 0, 512);
    // Either both coordinates are set or neither is; their range is not limited here.
    field.pair("caption_at", picture.captionX, picture.captionY);
    field.integer("marks", picture.marks, 0, 20);
    field.colour("mark_colour", picture.markColour);
    if (!field.ok()) return std::nullopt;
    return picture;
}

std::vector<PictureSpec> ArtReader::entriesOf(const Json& list, const char* nameKey, const std::string& where) {
    std::vector<PictureSpec> pictures;
    if (!list.is_array()) {
        engine::logError("%s must be a list", where.c_str());
        return pictures;
    }
    for (size_t i = 0; i < list.size(); ++i) {
        // Counted from 1 in messages, so the first element is "entry 1".
        const std::string entryWhere = where + " entry " + std::to_string(i + 1);
        if (!list[i].is_object()) {
            engine::logError("%s is not an object; skipped", entryWhere.c_str());
            continue;
        }
        // CMake lists a standalone picture as an output before the tool runs, so each names its file.
        if (std::string_view(nameKey) == "file" && list[i].contains("vars")) {
            engine::logError("%s: pictures cannot be series (put the frames in a sheet); skipped", entryWhere.c_str());
            continue;
        }
        // Done before expansion so a misspelt field is reported once per entry and not once for
        // every instance.
        warnUnknownFields(list[i], nameKey, entryWhere);
        for (const Json& instance : SeriesExpander::expand(list[i], entryWhere)) {
            // Read ahead of pictureOf only to label its messages; a missing or non-text name
            // leaves the label off, and pictureOf reports the problem.
            const std::string name = instance.contains(nameKey) && instance[nameKey].is_string()
                                         ? instance[nameKey].get<std::string>()
                                         : std::string();
            // A rejected instance is left out alone; others from the same series are kept.
            if (auto picture = pictureOf(instance, nameKey, entryWhere + (name.empty() ? "" : " (" + name + ")")))
                pictures.push_back(std::move(*picture));
        }
    }
    return pictures;
}

std::optional<SheetSpec> ArtReader::sheetOf(const Json& sheet, size_t index) {
    const std::string where = "sheet " + std::to_string(index + 1);
    if (!sheet.is_object() || !sheet.contains("manifest") || !sheet["manifest"].is_string()) {
        engine::logError("%s needs \"manifest\", the sheet's .plist path; skipped", where.c_str());
        return std::nullopt;
    }
    SheetSpec picture;
    picture.manifest = sheet["manifest"].get<std::string>();
    // The folder is dropped because the texture path is relative to the manifest: "ui/icons.plist"
    // gives "icons.png".
    picture.texture = std::filesystem::path(picture.manifest).stem().string() + ".png";
    if (sheet.contains("texture") && sheet["texture"].is_string()) picture.texture = sheet["texture"].get<std::string>();
    const std::string sheetWhere = where + " (" + picture.manifest + ")";
    // A sheet without "frames" passes an empty list and is kept with no frames, whereas "frames"
    // of another type logs an error.
    picture.frames = entriesOf(sheet.contains("frames") ? sheet["frames"] : Json::array(), "name", sheetWhere + " frames");
    return picture;
}

// Returns nothing only when the root is unusable. Faults further down are logged and the remaining
// art is returned, so a result does not mean that every entry was accepted.
std::optional<ArtSpec> ArtReader::parse(const std::string& text) {
    // The false argument turns off exceptions; bad syntax gives a discarded value, tested next.
    const Json root = Json::parse(text, nullptr, false);
    if (root.is_discarded() || !root.is_object()) {
        engine::logError("art description is not a JSON object");
        return std::nullopt;
    }
    ArtSpec art;
    if (root.contains("pictures")) art.pictures = entriesOf(root["pictures"], "file", "pictures");
    if (root.contains("sheets") && root["sheets"].is_array()) {
        for (size_t i = 0; i < root["sheets"].size(); ++i)
            if (auto sheet = sheetOf(root["sheets"][i], i)) art.sheets.push_back(std::move(*sheet));
    } else if (root.contains("sheets")) {
        engine::logError("\"sheets\" must be a list");
    }
    return art;
}

// FileData has already logged an unreadable file, so nothing is added here.
std::optional<ArtSpec> ArtReader::read(const std::string& path) {
    const auto text = FileData::read(path);
    if (!text) return std::nullopt;
    return parse(*text);
}

}  // namespace tools
