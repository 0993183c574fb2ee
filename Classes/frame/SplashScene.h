#pragma once
// The first screen of every start: a still picture for two seconds, then the loading screen.

#include <memory>

#include "frame/Common.h"

class SplashScene final : public Common {
public:
    static constexpr float kShowSeconds = 2.0f;
    static constexpr const char* kPicture = "splash_1136_h.png";

    // A scene holding a new splash screen; null when it could not be made.
    static engine::ScenePtr createScene(const ScreenContext& context);
    static std::shared_ptr<SplashScene> create(const ScreenContext& context);

    using Common::Common;

    bool setupScreen() override;
    void onScreenShown() override;
    // Replaces the running scene by the loading screen, without a transition.
    void replaceLoadScene(float dt);
};
