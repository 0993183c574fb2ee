#include "frame/SplashScene.h"

#include "frame/LoadingScene.h"
#include "platform/director.h"
#include "platform/log.h"
#include "platform/sprite.h"

engine::ScenePtr SplashScene::createScene(const ScreenContext& context) {
    return createSceneWith<SplashScene>("SplashScene", context);
}

std::shared_ptr<SplashScene> SplashScene::create(const ScreenContext& context) {
    return createScreen<SplashScene>("SplashScene", context);
}

bool SplashScene::setupScreen() {
    if (!Common::setupScreen()) return false;
    auto picture = engine::Sprite::create(kPicture);
    if (!picture) {
        // The screen still leads on to the loading screen; it only stays blank.
        engine::logError("splash: %s is missing", kPicture);
        return true;
    }
    positionFillDefference(picture.get());
    addChild(picture);
    return true;
}

void SplashScene::onScreenShown() {
    Common::onScreenShown();
    scheduleOnce([this](float dt) { replaceLoadScene(dt); }, kShowSeconds, "replaceLoadScene");
}

void SplashScene::replaceLoadScene(float) {
    // A loading screen that cannot be made is logged by the director, and the splash stays.
    engine::Director::getInstance()->replaceScene(LoadingScene::createScene(ScreenContext::forPage(ScreenContext::kStartupPage)));
    engine::logInfo("splashおわり");
}
