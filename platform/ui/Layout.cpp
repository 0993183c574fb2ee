#include "platform/widgets.h"

#include "platform/log.h"

namespace engine {

std::shared_ptr<Layout> Layout::create() { return std::make_shared<Layout>(); }

Layout::Layout() = default;

void Layout::setBackgroundColor(const Color4B& color) {
    backgroundColor_ = color;
    hasBackgroundColor_ = true;
}

bool Layout::setBackgroundImage(const std::string& name, TextureResType type) {
    if (name.empty()) {
        background_.clear();
        return true;
    }
    const auto source = type == TextureResType::PLIST ? WidgetPicture::Source::Frame : WidgetPicture::Source::File;
    if (background_.load(name, source)) return true;
    logWarning("Layout %s: no background picture %s", getName().c_str(), name.c_str());
    return false;
}

void Layout::visit(Renderer& renderer, const DrawState& state) {
    if (!isVisible()) return;
    if (!clipping_) {
        Widget::visit(renderer, state);
        return;
    }
    const Size& size = getContentSize();
    renderer.pushClip(Rect(0, 0, size.width, size.height), state);
    Widget::visit(renderer, state);
    renderer.popClip();
}

void Layout::draw(Renderer& renderer, const DrawState& state) {
    const Size& size = getContentSize();
    if (hasBackgroundColor_) renderer.fillRect(Rect(0, 0, size.width, size.height), backgroundColor_, state);
    background_.draw(renderer, state, size);
}

}  // namespace engine
