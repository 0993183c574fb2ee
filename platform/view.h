#pragma once
// The device window and how the design resolution maps onto it.

#include <string>

#include "platform/geometry.h"

namespace engine {

enum class ResolutionPolicy {
    ShowAll,     // the whole design area visible, bars where the aspect differs
    FixedWidth,  // the width fills the window, the visible height follows the aspect
};

class View final {
public:
    explicit View(std::string name = "My Game", Size frameSize = {640, 1136});

    const std::string& getName() const { return name_; }
    // Device pixels.
    const Size& getFrameSize() const { return frameSize_; }
    void setFrameSize(const Size& size);
    void setDesignResolutionSize(float width, float height, ResolutionPolicy policy);
    const Size& getDesignResolutionSize() const { return designSize_; }
    ResolutionPolicy getResolutionPolicy() const { return policy_; }
    // Device pixels per design point.
    float getScaleX() const { return scaleX_; }
    float getScaleY() const { return scaleY_; }
    // Design points visible in the window.
    Size getWinSize() const { return winSize_; }
    // Where the design area's origin lies in the window, in device pixels (bars of show-all).
    Vec2 getViewportOrigin() const { return viewportOrigin_; }
    // Window pixel (y down) to design point (y up).
    Vec2 windowToDesign(float px, float py) const;

private:
    void update();

    std::string name_;
    Size frameSize_;
    Size designSize_;
    ResolutionPolicy policy_ = ResolutionPolicy::ShowAll;
    float scaleX_ = 1.0f;
    float scaleY_ = 1.0f;
    Size winSize_;
    Vec2 viewportOrigin_;
};

}  // namespace engine
