/*
 * Launches straight into one screen over a prepared store, and optionally imitates what an absence
 * does to the raid keys. The methods read the shared static setup when they are called, so a
 * change made after launch still affects going away and coming back.
 */
#include "support/ScreenTestApp.h"

#include <memory>

#include "frame/ScreenMakers.h"
#include "platform/director.h"
#include "platform/store.h"
#include "platform/view.h"
#include "services/Sounds.h"

namespace testing_support {

namespace {

engine::ScenePtr makeScreenOfPage(int page) {
    ScreenId screen{};
    // A page with no screen yields null, which makes launch() return false without running a
    // scene.
    if (!ScreenMakers::screenOfPage(page, screen)) return nullptr;
    return ScreenMakers::make(screen);
}

}  // namespace

bool ScreenTestApp::launch() {
    auto* director = engine::Director::getInstance();
    if (!director->hasInstalledView()) director->installView(std::make_unique<engine::View>(setup.windowTitle));
    director->getOpenGLView()->setDesignResolutionSize(640, 1136, engine::ResolutionPolicy::FixedWidth);
    Sounds::resetAtLaunch();
    engine::KeyValueStore& store = *engine::KeyValueStore::getInstance();
    store.setBoolForKey("tutorial_end", true);
    // Runs after the tutorial key so that it can override it, and before the scene is made so that
    // the screen is built over its values.
    if (setup.prepare) setup.prepare(store);
    store.flush();
    engine::ScenePtr scene =
        setup.makeScene ? setup.makeScene(ScreenContext::forPage(setup.page)) : makeScreenOfPage(setup.page);
    if (!scene) return false;
    director->runWithScene(scene);
    return true;
}

void ScreenTestApp::enterBackground() {
    engine::Director::getInstance()->stopAnimation();
    if (!setup.standInForAbsence) return;
    engine::KeyValueStore& store = *engine::KeyValueStore::getInstance();
    store.setBoolForKey("raid_now", false);
    store.setInteger64ForKey("raid_schedule", 0);
    store.flush();
}

void ScreenTestApp::enterForeground() {
    engine::Director::getInstance()->startAnimation();
    if (!setup.standInForAbsence) return;
    engine::KeyValueStore& store = *engine::KeyValueStore::getInstance();
    // Settles first, so the flag below ends up true whatever the set-up wrote.
    if (setup.settleOnReturn) setup.settleOnReturn(store);
    store.setBoolForKey("will_enter_foreground", true);
    store.flush();
}

}  // namespace testing_support
