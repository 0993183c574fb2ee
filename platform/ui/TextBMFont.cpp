/*
 * A text widget drawn through an owned bitmap-font label, which is rebuilt when the font file
 * changes and whose size the widget takes over.
 */
#include "platform/widgets.h"

namespace engine {

std::shared_ptr<TextBMFont> TextBMFont::create(const std::string& text, const std::string& fntFile) {
    auto widget = std::make_shared<TextBMFont>();
    widget->text_ = text;
    widget->setFntFile(fntFile);
    return widget;
}

TextBMFont::TextBMFont() { setAnchorPoint(Vec2(0.5f, 0.5f)); }

void TextBMFont::rebuild() {
    // Dropped first, so that an empty file name leaves no label and a zero size instead of the old
    // font's text.
    label_.reset();
    if (!fntFile_.empty()) label_ = Label::createWithBMFont(fntFile_, text_);
    if (!label_) {
        adaptSize(Size());
        return;
    }
    label_->setAnchorPoint(Vec2());
    adaptSize(label_->getContentSize());
}

void TextBMFont::setFntFile(const std::string& fntFile) {
    fntFile_ = fntFile;
    rebuild();
}

void TextBMFont::setString(const std::string& text) {
    // Kept even without a label, so the next setFntFile builds one with this text.
    text_ = text;
    if (label_) {
        label_->setString(text);
        adaptSize(label_->getContentSize());
    }
}

size_t TextBMFont::getStringLength() const { return label_ ? label_->getStringLength() : 0; }

void TextBMFont::draw(Renderer& renderer, const DrawState& state) {
    if (label_) drawOwnedLabel(*label_, renderer, state);
}

}  // namespace engine
