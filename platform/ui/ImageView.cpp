#include "platform/widgets.h"

#include "platform/log.h"

namespace engine {

std::shared_ptr<ImageView> ImageView::create(const std::string& name, TextureResType type) {
    auto view = std::make_shared<ImageView>();
    if (!name.empty()) view->loadTexture(name, type);
    return view;
}

ImageView::ImageView() { setAnchorPoint(Vec2(0.5f, 0.5f)); }

bool ImageView::loadTexture(const std::string& name, TextureResType type) {
    const auto source = type == TextureResType::PLIST ? WidgetPicture::Source::Frame : WidgetPicture::Source::File;
    if (!picture_.load(name, source)) {
        logWarning("ImageView %s: no picture %s", getName().c_str(), name.c_str());
        return false;
    }
    adaptSize(picture_.getSize());
    return true;
}

void ImageView::draw(Renderer& renderer, const DrawState& state) {
    DrawState look = state;
    if (!isBright()) look.color = dimmed(state.color);
    picture_.draw(renderer, look, getContentSize());
}

}  // namespace engine
