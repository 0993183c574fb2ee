/*
 * Makes a scene around a screen that adds nothing but the tab bar.
 */
#include "support/BareScreen.h"

engine::ScenePtr BareScreen::createScene(const ScreenContext& context) {
    return Common::createSceneWith<BareScreen>("BareScreen", context);
}

bool BareScreen::setupScreen() {
    createTabBar(page());
    return true;
}
