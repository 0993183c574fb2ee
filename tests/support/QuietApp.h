#pragma once
// An application object that launches into an empty scene: for tests that build the screens, or
// call the services, themselves.

#include "platform/application.h"
#include "platform/director.h"
#include "platform/scene.h"

namespace testing_support {

class QuietApp final : public engine::Application {
public:
    bool launch() override {
        engine::Director::getInstance()->runWithScene(engine::Scene::create());
        return true;
    }
    void enterBackground() override { engine::Director::getInstance()->stopAnimation(); }
    void enterForeground() override { engine::Director::getInstance()->startAnimation(); }
};

}  // namespace testing_support
