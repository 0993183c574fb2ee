/*
 * Fits a design-sized coordinate space into the window frame and maps window points back into it.
 */
#include "platform/view.h"

#include <algorithm>

namespace engine {

View::View(std::string name, Size frameSize) : name_(std::move(name)), frameSize_(frameSize), designSize_(frameSize) {
    update();
}

void View::setFrameSize(const Size& size) {
    frameSize_ = size;
    update();
}

void View::setDesignResolutionSize(float width, float height, ResolutionPolicy policy) {
    designSize_ = Size(width, height);
    policy_ = policy;
    update();
}

void View::update() {
    // A size of zero or less would mean dividing by zero, so the scale falls back to 1.
    if (designSize_.width <= 0 || designSize_.height <= 0 || frameSize_.width <= 0 || frameSize_.height <= 0) {
        scaleX_ = scaleY_ = 1.0f;
        winSize_ = designSize_;
        viewportOrigin_ = {};
        return;
    }
    const float sx = frameSize_.width / designSize_.width;
    const float sy = frameSize_.height / designSize_.height;
    // With design 100x200 and frame 200x300, ShowAll scales by 1.5 and centres with 25 free on
    // each side. Otherwise the width decides: scale 2, visible design height 150.
    if (policy_ == ResolutionPolicy::ShowAll) {
        scaleX_ = scaleY_ = std::min(sx, sy);
        winSize_ = designSize_;
    } else {
        scaleX_ = scaleY_ = sx;
        winSize_ = Size(designSize_.width, frameSize_.height / sx);
    }
    const float viewportW = winSize_.width * scaleX_;
    const float viewportH = winSize_.height * scaleY_;
    viewportOrigin_ = Vec2((frameSize_.width - viewportW) / 2, (frameSize_.height - viewportH) / 2);
}

Vec2 View::windowToDesign(float px, float py) const {
    const float x = (px - viewportOrigin_.x) / scaleX_;
    const float yDown = (py - viewportOrigin_.y) / scaleY_;
    // Window y grows downward and design y upward, hence the flip.
    return Vec2(x, winSize_.height - yDown);
}

}  // namespace engine
