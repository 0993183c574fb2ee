#include "support/BareScreen.h"

engine::ScenePtr BareScreen::createScene() { return Common::createSceneWith<BareScreen>("BareScreen"); }

bool BareScreen::setupScreen() {
    createTabBar(page_);
    return true;
}
