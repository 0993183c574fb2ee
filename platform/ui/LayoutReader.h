#pragma once
// Builds widgets from a parsed layout document and collects what was wrong with it, so the loader
// can report a whole file in one log line.

#include <nlohmann/json.hpp>

#include <optional>
#include <string>
#include <vector>

#include "platform/widgets.h"

namespace engine {

class LayoutReader final {
public:
    // Null when the root itself is unusable; `fatal` then says why.
    WidgetPtr readRoot(const nlohmann::json& root, std::string& fatal);
    const std::vector<std::string>& problems() const { return problems_; }

private:
    WidgetPtr readWidget(const nlohmann::json& object, const std::string& path, int depth);
    void readChildren(Widget& parent, const nlohmann::json& object, const std::string& path, int depth);
    // The widget of a known kind with its kind's own fields; null for an unknown kind.
    WidgetPtr build(const std::string& kind, const nlohmann::json& object, const std::string& path);
    void checkFields(const nlohmann::json& object, const std::string& kind, const std::string& path);
    void applyCommon(Widget& widget, const nlohmann::json& object, const std::string& path);
    void applyPanel(Layout& layout, const nlohmann::json& object, const std::string& path);
    WidgetPtr buildButton(const nlohmann::json& object, const std::string& path);
    WidgetPtr buildImageView(const nlohmann::json& object, const std::string& path);
    WidgetPtr buildText(const nlohmann::json& object, const std::string& path);
    WidgetPtr buildTextBMFont(const nlohmann::json& object, const std::string& path);

    // Each reader: nullopt when the field is absent; a field of the wrong shape is reported and
    // also gives nullopt.
    std::optional<std::string> readString(const nlohmann::json& object, const char* key, const std::string& path);
    std::optional<int> readInt(const nlohmann::json& object, const char* key, const std::string& path, int min,
                               int max);
    std::optional<float> readNumber(const nlohmann::json& object, const char* key, const std::string& path);
    std::optional<float> readFontSize(const nlohmann::json& object, const std::string& path);
    std::optional<bool> readBool(const nlohmann::json& object, const char* key, const std::string& path);
    std::optional<Vec2> readPair(const nlohmann::json& object, const char* key, const std::string& path,
                                 bool nonNegative);
    std::optional<Color4B> readColor(const nlohmann::json& object, const char* key, const std::string& path,
                                     bool alphaAllowed);
    // A picture name with the object's "imageSource"; nullopt (reported) when it cannot be found.
    std::optional<Widget::TextureResType> pictureSource(const nlohmann::json& object, const std::string& picture,
                                                        const char* key, const std::string& path);
    std::optional<std::string> readFont(const nlohmann::json& object, const std::string& path);

    void problem(const std::string& path, const std::string& what);

    std::vector<std::string> problems_;
};

}  // namespace engine
