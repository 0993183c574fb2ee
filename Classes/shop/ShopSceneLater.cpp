// Goods of the shop whose dialogs and purchases are not built yet: their buttons are wired, and
// a press (or a stray confirmation of theirs) writes one log line and changes nothing.

#include "shop/ShopScene.h"

#include "platform/log.h"

namespace {

void notBuiltYet(const char* what) { engine::logInfo("shop: %s is not built yet", what); }

}  // namespace

// The share dialog, once built, is held in shareDialog_: the share boost closes it only while it
// is still the open dialog.
void ShopScene::createShareDialog() { notBuiltYet("the share dialog"); }

void ShopScene::createReviewDialog() { notBuiltYet("the review dialog"); }

void ShopScene::createChargesDialog(int kind) {
    engine::logInfo("shop: the dialog of charges %d is not built yet", kind);
}

void ShopScene::createDeleteDialog(int kind) {
    notBuiltYet(kind == 3 ? "the ad removal dialog" : "the enemy removal dialog");
}

void ShopScene::createDefenseDialog(int kind) {
    notBuiltYet(kind == 1 ? "the defence dialog" : "the defence limit dialog");
}

void ShopScene::createItemDialog(int classNumber, int line) {
    engine::logInfo("shop: the item dialog of class %d (line %d) is not built yet", classNumber, line);
}

void ShopScene::updateChargesDialog(void*) { notBuiltYet("the charges dialog"); }

void ShopScene::adDelete(void*) { notBuiltYet("ad removal"); }

void ShopScene::enemyDelete(void*) { notBuiltYet("enemy removal"); }

void ShopScene::getItem(void*) { notBuiltYet("the class item purchase"); }

void ShopScene::getDefense(void*) { notBuiltYet("the defence purchase"); }

void ShopScene::useChargesItem(void*) { notBuiltYet("the use of a charge"); }
