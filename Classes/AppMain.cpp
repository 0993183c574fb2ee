#include "AppMain.h"

#include "Zandor/Zandor.h"
#include "frame/GameManager.h"
#include "platform/director.h"
#include "platform/log.h"

namespace {

// Stands in until the game's application object lands: one empty scene.
class EmptyApplication final : public engine::Application {
public:
    bool launch() override {
        engine::Director::getInstance()->runWithScene(engine::Scene::create());
        return true;
    }
    void enterBackground() override { engine::Director::getInstance()->stopAnimation(); }
    void enterForeground() override { engine::Director::getInstance()->startAnimation(); }
};

}  // namespace

engine::Application* createApplication() {
    engine::logDebug("start hook");
    return new EmptyApplication();
}

void resetGameProcessState() {
    GameManager::destroyInstance();
    Zandor::destroyInstance();
}
