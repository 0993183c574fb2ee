#include "platform/widgets.h"

#include "platform/log.h"

namespace engine {
namespace {

bool isBitmapFont(const std::string& fontName) {
    return fontName.size() > 4 && fontName.compare(fontName.size() - 4, 4, ".fnt") == 0;
}

Color3B multiplied(const Color3B& a, const Color3B& b) {
    return {static_cast<uint8_t>(a.r * b.r / 255), static_cast<uint8_t>(a.g * b.g / 255),
            static_cast<uint8_t>(a.b * b.b / 255)};
}

}  // namespace

std::shared_ptr<Button> Button::create(const std::string& normal, const std::string& pressed,
                                       const std::string& disabled, TextureResType type) {
    auto button = std::make_shared<Button>();
    button->loadTextures(normal, pressed, disabled, type);
    return button;
}

Button::Button() {
    setAnchorPoint(Vec2(0.5f, 0.5f));
    setTouchEnabled(true);
}

bool Button::loadInto(WidgetPicture& picture, const std::string& name, TextureResType type, const char* role) {
    const auto source = type == TextureResType::PLIST ? WidgetPicture::Source::Frame : WidgetPicture::Source::File;
    if (picture.load(name, source)) return true;
    logWarning("Button %s: no %s picture %s", getName().c_str(), role, name.c_str());
    return false;
}

bool Button::loadTextures(const std::string& normal, const std::string& pressed, const std::string& disabled,
                          TextureResType type) {
    bool all = true;
    if (!normal.empty()) all = loadTextureNormal(normal, type) && all;
    if (!pressed.empty()) all = loadTexturePressed(pressed, type) && all;
    if (!disabled.empty()) all = loadTextureDisabled(disabled, type) && all;
    return all;
}

bool Button::loadTextureNormal(const std::string& name, TextureResType type) {
    if (!loadInto(normal_, name, type, "normal")) return false;
    adaptSize(normal_.getSize());
    return true;
}

bool Button::loadTexturePressed(const std::string& name, TextureResType type) {
    return loadInto(pressed_, name, type, "pressed");
}

bool Button::loadTextureDisabled(const std::string& name, TextureResType type) {
    return loadInto(disabled_, name, type, "disabled");
}

void Button::setTitleText(const std::string& text) {
    titleText_ = text;
    rebuildTitle();
}

void Button::setTitleFontName(const std::string& fontName) {
    titleFont_ = fontName;
    rebuildTitle();
}

void Button::setTitleFontSize(float size) {
    titleSize_ = size;
    rebuildTitle();
}

void Button::rebuildTitle() {
    if (titleText_.empty()) {
        title_.reset();
        return;
    }
    if (isBitmapFont(titleFont_)) {
        title_ = Label::createWithBMFont(titleFont_, titleText_, TextHAlignment::CENTER);
    } else {
        title_ = Label::createWithTTF(titleText_, titleFont_.empty() ? Text::kDefaultFont : titleFont_, titleSize_,
                                      Size(), TextHAlignment::CENTER);
    }
    if (title_) title_->setAnchorPoint(Vec2(0.5f, 0.5f));
}

const WidgetPicture& Button::shownPicture() const {
    if (!isEnabled() || !isBright()) return disabled_.empty() ? normal_ : disabled_;
    if (isHighlighted() && !pressed_.empty()) return pressed_;
    return normal_;
}

const char* Button::getShownPicture() const {
    const WidgetPicture& shown = shownPicture();
    if (&shown == &pressed_) return "pressed";
    if (&shown == &disabled_) return "disabled";
    return "normal";
}

void Button::draw(Renderer& renderer, const DrawState& state) {
    const WidgetPicture& shown = shownPicture();
    DrawState look = state;
    // Without a picture of its own, a state shows the normal picture darkened: a disabled button
    // must not look as pressable as an enabled one.
    const bool darken = &shown == &normal_ && (!isBright() || !isEnabled() || isHighlighted());
    if (darken) look.color = dimmed(state.color);
    shown.draw(renderer, look, getContentSize());

    if (!title_) return;
    const Size& size = getContentSize();
    title_->setPosition(size.width / 2, size.height / 2);
    DrawState text = look;
    text.transform = look.transform.after(title_->getNodeToParentTransform());
    text.color = multiplied(titleColor_, look.color);
    title_->draw(renderer, text);
}

}  // namespace engine
