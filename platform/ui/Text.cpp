/*
 * A text widget that keeps its own settings and draws them through an owned TTF label whose size
 * it takes over. Setters store the value first and then update the label; most of them call
 * rebuild when there is no label, so a failed creation is tried again on the next such change.
 */
#include "platform/widgets.h"

namespace engine {

std::shared_ptr<Text> Text::create(const std::string& text, const std::string& fontName, float fontSize) {
    auto widget = std::make_shared<Text>();
    // The fields are set directly so that the label is built once, not once per setter.
    widget->fontName_ = fontName;
    widget->fontSize_ = fontSize;
    widget->text_ = text;
    widget->rebuild();
    return widget;
}

// The label is made on first use: making one loads the font.
Text::Text() { setAnchorPoint(Vec2(0.5f, 0.5f)); }

void Text::rebuild() {
    const std::string& font = fontName_.empty() ? std::string(kDefaultFont) : fontName_;
    label_ = Label::createWithTTF(text_, font, fontSize_, areaSize_, alignment_);
    // Without a label the widget has zero size and draws nothing, but keeps its settings.
    if (!label_) {
        adaptSize(Size());
        return;
    }
    label_->setTextColor(textColor_);
    // Puts the label's bottom-left corner on the widget's origin, so that both cover the same
    // area.
    label_->setAnchorPoint(Vec2());
    adaptSize(label_->getContentSize());
}

void Text::setString(const std::string& text) {
    text_ = text;
    if (!label_) {
        rebuild();
        return;
    }
    label_->setString(text);
    adaptSize(label_->getContentSize());
}

const std::string& Text::getString() const { return text_; }
// Gives 0 while there is no label, even if text_ is not empty.
size_t Text::getStringLength() const { return label_ ? label_->getStringLength() : 0; }

void Text::setFontName(const std::string& fontName) {
    fontName_ = fontName;
    rebuild();
}

void Text::setFontSize(float size) {
    fontSize_ = size;
    if (!label_) {
        rebuild();
        return;
    }
    label_->setFontSize(size);
    adaptSize(label_->getContentSize());
}

void Text::setTextColor(const Color4B& color) {
    textColor_ = color;
    // Without a label the colour is only stored; rebuild applies it later.
    if (label_) label_->setTextColor(color);
}

void Text::setTextHorizontalAlignment(TextHAlignment alignment) {
    alignment_ = alignment;
    if (!label_) {
        rebuild();
        return;
    }
    label_->setHorizontalAlignment(alignment);
}

void Text::setTextAreaSize(const Size& size) {
    areaSize_ = size;
    if (!label_) {
        rebuild();
        return;
    }
    label_->setDimensions(size.width, size.height);
    adaptSize(label_->getContentSize());
}

void Text::draw(Renderer& renderer, const DrawState& state) {
    if (label_) drawOwnedLabel(*label_, renderer, state);
}

}  // namespace engine
