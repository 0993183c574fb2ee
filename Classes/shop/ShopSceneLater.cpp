// Goods of the shop whose dialogs and purchases are not built yet: their buttons are wired, and
// a press (or a stray confirmation of theirs) writes one log line and changes nothing.

#include "shop/ShopScene.h"

#include "platform/log.h"

namespace {

void notBuiltYet(const char* what) { engine::logInfo("shop: %s is not built yet", what); }

}  // namespace

void ShopScene::createDefenseDialog(int kind) {
    notBuiltYet(kind == 1 ? "the defence dialog" : "the defence limit dialog");
}

void ShopScene::createItemDialog(int classNumber, int line) {
    engine::logInfo("shop: the item dialog of class %d (line %d) is not built yet", classNumber, line);
}

void ShopScene::getItem(void*) { notBuiltYet("the class item purchase"); }

void ShopScene::getDefense(void*) { notBuiltYet("the defence purchase"); }
