#include "platform/ui/LayoutReader.h"

#include <cmath>
#include <limits>
#include <set>

#include "platform/files.h"
#include "platform/layout_loader.h"

namespace engine {
namespace {

using nlohmann::json;

const std::set<std::string>& fieldsOf(const std::string& kind) {
    static const std::set<std::string> common = {"kind",    "name",         "tag",     "position",       "anchor",
                                                 "size",    "z",            "visible", "touchEnabled",   "enabled",
                                                 "bright",  "swallowTouches", "color", "opacity",        "scale",
                                                 "rotation", "children"};
    const auto with = [](std::initializer_list<const char*> extra) {
        std::set<std::string> fields = common;
        fields.insert(extra.begin(), extra.end());
        return fields;
    };
    static const std::set<std::string> panel = with({"backgroundColor", "backgroundImage", "imageSource", "clipping"});
    static const std::set<std::string> scroll =
        with({"backgroundColor", "backgroundImage", "imageSource", "clipping", "innerSize"});
    static const std::set<std::string> button =
        with({"image", "pressedImage", "disabledImage", "imageSource", "text", "font", "fontSize", "titleColor"});
    static const std::set<std::string> image = with({"image", "imageSource"});
    static const std::set<std::string> text = with({"text", "font", "fontSize", "align", "areaSize"});
    static const std::set<std::string> bitmapText = with({"text", "font"});
    if (kind == "Layout" || kind == "Panel") return panel;
    if (kind == "ScrollView") return scroll;
    if (kind == "Button") return button;
    if (kind == "ImageView") return image;
    if (kind == "Text") return text;
    if (kind == "TextBMFont") return bitmapText;
    return common;
}

// Log lines name a widget by its path of names ("root/imgDialog/btnClose"), unnamed ones by index.
std::string nameOf(const json& object) {
    if (!object.is_object()) return {};
    const auto name = object.find("name");
    return name != object.end() && name->is_string() ? name->get<std::string>() : std::string();
}

std::string childPath(const std::string& parent, const json& child, size_t index) {
    const std::string name = nameOf(child);
    return parent + "/" + (name.empty() ? "children[" + std::to_string(index) + "]" : name);
}

bool isIntegral(const json& value) {
    if (value.is_number_integer()) return true;
    if (!value.is_number_float()) return false;
    const double d = value.get<double>();
    return std::isfinite(d) && std::floor(d) == d;
}

// Numbers beyond any screen's reach are faults, and keep float conversions in range.
constexpr double kLargestNumber = 1e7;
constexpr float kLargestFontSize = 512;

bool isFiniteNumber(const json& value) {
    return value.is_number() && std::isfinite(value.get<double>()) && std::fabs(value.get<double>()) <= kLargestNumber;
}

bool fileExists(const std::string& name) {
    const std::string full = FileUtils::fullPathForFilename(name);
    return !full.empty() && FileUtils::isFileExist(full);
}

}  // namespace

void LayoutReader::problem(const std::string& path, const std::string& what) { problems_.push_back(path + ": " + what); }

WidgetPtr LayoutReader::readRoot(const json& root, std::string& fatal) {
    if (!root.is_object()) {
        fatal = std::string("the root is ") + root.type_name() + ", not an object";
        return nullptr;
    }
    const auto kind = root.find("kind");
    if (kind == root.end() || !kind->is_string()) {
        fatal = "the root has no \"kind\"";
        return nullptr;
    }
    const std::string kindName = kind->get<std::string>();
    const std::string name = nameOf(root);
    WidgetPtr widget = readWidget(root, name.empty() ? "root" : name, 0);
    if (!widget) fatal = "unknown widget kind \"" + kindName + "\" at the root";
    return widget;
}

WidgetPtr LayoutReader::readWidget(const json& object, const std::string& path, int depth) {
    if (!object.is_object()) {
        problem(path, std::string("a child must be an object, not ") + object.type_name() + "; skipped");
        return nullptr;
    }
    const auto kindField = object.find("kind");
    if (kindField == object.end() || !kindField->is_string()) {
        problem(path, "no \"kind\"; skipped");
        return nullptr;
    }
    const std::string kind = kindField->get<std::string>();
    WidgetPtr widget = build(kind, object, path);
    if (!widget) {
        if (depth > 0) problem(path, "unknown widget kind \"" + kind + "\"; skipped with its children");
        return nullptr;
    }
    checkFields(object, kind, path);
    applyCommon(*widget, object, path);
    if (auto* layout = dynamic_cast<Layout*>(widget.get())) applyPanel(*layout, object, path);
    readChildren(*widget, object, path, depth);
    return widget;
}

void LayoutReader::readChildren(Widget& parent, const json& object, const std::string& path, int depth) {
    const auto children = object.find("children");
    if (children == object.end()) return;
    if (!children->is_array()) {
        problem(path, "\"children\" must be an array; ignored");
        return;
    }
    if (children->empty()) return;
    if (depth + 1 >= LayoutLoader::kMaxDepth) {
        problem(path, "nested deeper than " + std::to_string(LayoutLoader::kMaxDepth) + " widgets; children skipped");
        return;
    }
    for (size_t i = 0; i < children->size(); ++i) {
        const json& child = (*children)[i];
        if (WidgetPtr widget = readWidget(child, childPath(path, child, i), depth + 1)) parent.addChild(widget);
    }
}

void LayoutReader::checkFields(const json& object, const std::string& kind, const std::string& path) {
    const auto& known = fieldsOf(kind);
    for (const auto& [key, value] : object.items()) {
        (void)value;
        if (!key.empty() && key.front() == '_') continue;  // notes for the people who edit the file
        if (known.count(key) == 0) problem(path, "field \"" + key + "\" is not used by " + kind + "; ignored");
    }
}

WidgetPtr LayoutReader::build(const std::string& kind, const json& object, const std::string& path) {
    if (kind == "Widget") return Widget::create();
    if (kind == "Layout" || kind == "Panel") return Layout::create();
    if (kind == "ScrollView") return ScrollView::create();
    if (kind == "Button") return buildButton(object, path);
    if (kind == "ImageView") return buildImageView(object, path);
    if (kind == "Text") return buildText(object, path);
    if (kind == "TextBMFont") return buildTextBMFont(object, path);
    return nullptr;
}

void LayoutReader::applyCommon(Widget& widget, const json& object, const std::string& path) {
    if (auto name = readString(object, "name", path)) widget.setName(*name);
    if (auto tag = readInt(object, "tag", path, std::numeric_limits<int>::min(), std::numeric_limits<int>::max())) {
        widget.setTag(*tag);
    }
    if (auto size = readPair(object, "size", path, true)) widget.setContentSize(Size(size->x, size->y));
    if (auto anchor = readPair(object, "anchor", path, false)) widget.setAnchorPoint(*anchor);
    if (auto position = readPair(object, "position", path, false)) widget.setPosition(*position);
    if (auto z = readInt(object, "z", path, std::numeric_limits<int>::min(), std::numeric_limits<int>::max())) {
        widget.setLocalZOrder(*z);
    }
    if (object.contains("scale")) {
        const json& scale = object["scale"];
        if (isFiniteNumber(scale)) {
            widget.setScale(scale.get<float>());
        } else if (!scale.is_array()) {
            problem(path, "\"scale\" must be a number or [sx, sy]; ignored");
        } else if (auto pair = readPair(object, "scale", path, false)) {
            widget.setScale(pair->x, pair->y);
        }
    }
    if (auto rotation = readNumber(object, "rotation", path)) widget.setRotation(*rotation);
    if (auto visible = readBool(object, "visible", path)) widget.setVisible(*visible);
    if (auto touch = readBool(object, "touchEnabled", path)) widget.setTouchEnabled(*touch);
    if (auto enabled = readBool(object, "enabled", path)) widget.setEnabled(*enabled);
    if (auto bright = readBool(object, "bright", path)) widget.setBright(*bright);
    if (auto swallow = readBool(object, "swallowTouches", path)) widget.setSwallowTouches(*swallow);
    if (auto color = readColor(object, "color", path, false)) widget.setColor({color->r, color->g, color->b});
    if (auto opacity = readInt(object, "opacity", path, 0, 255)) widget.setOpacity(static_cast<uint8_t>(*opacity));
}

void LayoutReader::applyPanel(Layout& layout, const json& object, const std::string& path) {
    if (auto color = readColor(object, "backgroundColor", path, true)) layout.setBackgroundColor(*color);
    if (auto clipping = readBool(object, "clipping", path)) layout.setClippingEnabled(*clipping);
    if (auto image = readString(object, "backgroundImage", path)) {
        if (auto source = pictureSource(object, *image, "backgroundImage", path)) {
            layout.setBackgroundImage(*image, *source);
        }
    }
    if (auto* scroll = dynamic_cast<ScrollView*>(&layout)) {
        if (auto inner = readPair(object, "innerSize", path, true)) scroll->setInnerContainerSize(Size(inner->x, inner->y));
    }
}

WidgetPtr LayoutReader::buildButton(const json& object, const std::string& path) {
    auto button = Button::create();
    const auto load = [&](const char* key, auto loader) {
        if (auto image = readString(object, key, path)) {
            if (auto source = pictureSource(object, *image, key, path)) ((*button).*loader)(*image, *source);
        }
    };
    load("image", &Button::loadTextureNormal);
    load("pressedImage", &Button::loadTexturePressed);
    load("disabledImage", &Button::loadTextureDisabled);
    if (auto font = readFont(object, path)) button->setTitleFontName(*font);
    if (auto size = readFontSize(object, path)) button->setTitleFontSize(*size);
    if (auto color = readColor(object, "titleColor", path, false)) button->setTitleColor({color->r, color->g, color->b});
    if (auto text = readString(object, "text", path)) button->setTitleText(*text);
    return button;
}

WidgetPtr LayoutReader::buildImageView(const json& object, const std::string& path) {
    auto view = ImageView::create();
    if (auto image = readString(object, "image", path)) {
        if (auto source = pictureSource(object, *image, "image", path)) view->loadTexture(*image, *source);
    }
    return view;
}

WidgetPtr LayoutReader::buildText(const json& object, const std::string& path) {
    const std::string font = readFont(object, path).value_or("");
    const float fontSize = readFontSize(object, path).value_or(24);
    auto text = Text::create(readString(object, "text", path).value_or(""), font, fontSize);
    if (auto area = readPair(object, "areaSize", path, true)) text->setTextAreaSize(Size(area->x, area->y));
    if (auto align = readString(object, "align", path)) {
        if (*align == "left") {
            text->setTextHorizontalAlignment(TextHAlignment::LEFT);
        } else if (*align == "center") {
            text->setTextHorizontalAlignment(TextHAlignment::CENTER);
        } else if (*align == "right") {
            text->setTextHorizontalAlignment(TextHAlignment::RIGHT);
        } else {
            problem(path, "\"align\" must be \"left\", \"center\" or \"right\"; ignored");
        }
    }
    return text;
}

WidgetPtr LayoutReader::buildTextBMFont(const json& object, const std::string& path) {
    return TextBMFont::create(readString(object, "text", path).value_or(""), readFont(object, path).value_or(""));
}

std::optional<std::string> LayoutReader::readString(const json& object, const char* key, const std::string& path) {
    const auto it = object.find(key);
    if (it == object.end()) return std::nullopt;
    if (!it->is_string()) {
        problem(path, std::string("\"") + key + "\" must be a text, not " + it->type_name() + "; ignored");
        return std::nullopt;
    }
    return it->get<std::string>();
}

std::optional<int> LayoutReader::readInt(const json& object, const char* key, const std::string& path, int min,
                                         int max) {
    const auto it = object.find(key);
    if (it == object.end()) return std::nullopt;
    if (!isIntegral(*it) || it->get<double>() < min || it->get<double>() > max) {
        problem(path, std::string("\"") + key + "\" must be a whole number from " + std::to_string(min) + " to " +
                          std::to_string(max) + "; ignored");
        return std::nullopt;
    }
    return static_cast<int>(it->get<double>());
}

std::optional<float> LayoutReader::readNumber(const json& object, const char* key, const std::string& path) {
    const auto it = object.find(key);
    if (it == object.end()) return std::nullopt;
    if (!isFiniteNumber(*it)) {
        problem(path, std::string("\"") + key + "\" must be a number of at most 10000000; ignored");
        return std::nullopt;
    }
    return it->get<float>();
}

std::optional<float> LayoutReader::readFontSize(const json& object, const std::string& path) {
    std::optional<float> size = readNumber(object, "fontSize", path);
    if (size && (*size <= 0 || *size > kLargestFontSize)) {
        problem(path, "\"fontSize\" must be above 0 and at most " + std::to_string(static_cast<int>(kLargestFontSize)) +
                          "; ignored");
        return std::nullopt;
    }
    return size;
}

std::optional<bool> LayoutReader::readBool(const json& object, const char* key, const std::string& path) {
    const auto it = object.find(key);
    if (it == object.end()) return std::nullopt;
    if (!it->is_boolean()) {
        problem(path, std::string("\"") + key + "\" must be true or false; ignored");
        return std::nullopt;
    }
    return it->get<bool>();
}

std::optional<Vec2> LayoutReader::readPair(const json& object, const char* key, const std::string& path,
                                           bool nonNegative) {
    const auto it = object.find(key);
    if (it == object.end()) return std::nullopt;
    const bool shaped = it->is_array() && it->size() == 2 && isFiniteNumber((*it)[0]) && isFiniteNumber((*it)[1]);
    if (!shaped || (nonNegative && ((*it)[0].get<double>() < 0 || (*it)[1].get<double>() < 0))) {
        problem(path, std::string("\"") + key + "\" must be [" + (nonNegative ? "w, h" : "x, y") + "] of " +
                          (nonNegative ? "numbers of 0 or more" : "numbers") + "; ignored");
        return std::nullopt;
    }
    return Vec2((*it)[0].get<float>(), (*it)[1].get<float>());
}

std::optional<Color4B> LayoutReader::readColor(const json& object, const char* key, const std::string& path,
                                               bool alphaAllowed) {
    const auto it = object.find(key);
    if (it == object.end()) return std::nullopt;
    bool shaped = it->is_array() && (it->size() == 3 || (alphaAllowed && it->size() == 4));
    for (size_t i = 0; shaped && i < it->size(); ++i) {
        const json& c = (*it)[i];
        shaped = isIntegral(c) && c.get<double>() >= 0 && c.get<double>() <= 255;
    }
    if (!shaped) {
        problem(path, std::string("\"") + key + "\" must be [r, g, b" + (alphaAllowed ? "] or [r, g, b, a" : "") +
                          "] of whole numbers 0 to 255; ignored");
        return std::nullopt;
    }
    const auto at = [&](size_t i) { return static_cast<uint8_t>((*it)[i].get<double>()); };
    return Color4B{at(0), at(1), at(2), it->size() == 4 ? at(3) : uint8_t{255}};
}

std::optional<Widget::TextureResType> LayoutReader::pictureSource(const json& object, const std::string& picture,
                                                                  const char* key, const std::string& path) {
    using Source = WidgetPicture::Source;
    std::optional<std::string> declared = readString(object, "imageSource", path);
    if (declared && *declared != "frame" && *declared != "file") {
        problem(path, "\"imageSource\" must be \"frame\" or \"file\"; looking in both");
        declared.reset();
    }
    const bool frameAllowed = !declared || *declared == "frame";
    const bool fileAllowed = !declared || *declared == "file";
    if (frameAllowed && WidgetPicture::exists(picture, Source::Frame)) return Widget::TextureResType::PLIST;
    if (fileAllowed && WidgetPicture::exists(picture, Source::File)) return Widget::TextureResType::LOCAL;
    const char* where = !declared ? "no sprite frame or file" : (frameAllowed ? "no sprite frame" : "no file");
    problem(path, std::string("\"") + key + "\": " + where + " \"" + picture + "\"");
    return std::nullopt;
}

std::optional<std::string> LayoutReader::readFont(const json& object, const std::string& path) {
    std::optional<std::string> font = readString(object, "font", path);
    if (!font || font->empty()) return std::nullopt;
    if (!fileExists(*font)) {
        problem(path, "no font file \"" + *font + "\"");
        return std::nullopt;
    }
    return font;
}

}  // namespace engine
