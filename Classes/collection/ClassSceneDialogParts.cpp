// The pieces the classes screen's two purchase dialogs share: loading the layout over the screen,
// the picture, the name and texts, the heart price, the locked pay button, the close button and
// the bookkeeping of a heart confirmation.

#include "collection/ClassScene.h"

#include <algorithm>
#include <string>

#include "frame/PurchaseDialog.h"
#include "platform/label.h"
#include "platform/log.h"
#include "platform/sprite_frame.h"
#include "platform/widgets.h"
#include "services/Economy.h"
#include "services/GameConstants.h"
#include "services/PointManager.h"
#include "services/Sounds.h"

namespace {

constexpr int kTextSize = 25;
constexpr int kHeartPriceSize = 35;
constexpr int kPieceZ = 2;
constexpr float kPictureRaise = 20.0f;
constexpr float kHeartPriceInset = 10.0f;
// The name on the title plate and the heart price share the number with other texts, on other parents.
constexpr int kTagName = Common::kTagConfirm;
constexpr int kTagHeartPrice = Common::kTagConfirm;

void showLock(engine::Button& button) {
    if (auto* lock = engine::findWidgetByName(&button, "imgLock")) lock->setVisible(true);
}

}  // namespace

void ClassScene::removeOpenDialog() {
    if (getChildByTag(kTagDialog) == nullptr) return;
    dialogs().closeAll();
    // A purchase the removed dialog left under way must not be answered by the next one.
    heartDialog_.reset();
}

bool ClassScene::loadPurchaseDialog(const char* what) {
    removeOpenDialog();
    if (!PurchaseDialog::open(dialogs(), what)) return false;
    // The dialogs that sell for hearts offer the heart button themselves.
    dialogs().setBtnHeart(nullptr);
    return true;
}

void ClassScene::addDialogPicture(const std::string& frame, engine::SpriteFrameCache* cache, bool owned) {
    if (cache == nullptr) cache = engine::SpriteFrameCache::getInstance();
    PurchaseDialog::addPicture(dialogs(), cache->getSpriteFrameByName(frame), owned, kPictureRaise);
}

void ClassScene::addDialogName(const std::string& name) {
    auto label = createWithFont(name, kFont, kTextSize);
    if (!label) return;
    const engine::Size plate = dialogs().imgLabel()->getContentSize();
    label->setAnchorPoint(engine::Vec2(0.5f, 0.5f));
    label->setPosition(plate.width / 2, plate.height / 2);
    label->setAlignment(engine::TextHAlignment::CENTER);
    label->setColor(engine::Color3B::black());
    label->setWidth(plate.width);
    dialogs().imgLabel()->removeChildByTag(kTagName);
    dialogs().imgLabel()->addChild(label, kPieceZ, kTagName);
}

void ClassScene::addPanelText(const std::string& text, int tag, float drop, bool hangsFromTop) {
    if (text.empty()) return;
    auto label = createWithFont(text, kFont, kTextSize);
    if (!label) return;
    const engine::Size panel = dialogs().imgDialog()->getContentSize();
    label->setAnchorPoint(engine::Vec2(0.5f, hangsFromTop ? 1.0f : 0.5f));
    label->setAlignment(engine::TextHAlignment::CENTER);
    label->setColor(engine::Color3B::black());
    label->setWidth(panel.width);
    if (hangsFromTop) label->setLineHeight(static_cast<float>(getLineHeight(static_cast<float>(kTextSize))));
    // A centred text of several lines keeps its first line at its place and grows downwards, so it
    // never reaches up into the line above it.
    const float extraLines = hangsFromTop ? 0.0f : static_cast<float>(label->getLineCount()) - 1.0f;
    const float growth = std::max(extraLines, 0.0f) * label->getLineHeight() * label->getScaleY() / 2;
    label->setPosition(panel.width / 2, panel.height / 2 - drop - growth);
    dialogs().imgDialog()->addChild(label, kPieceZ, tag);
}

void ClassScene::showHeartPrice(int price) {
    if (dialogs().btnHeart() == nullptr) {
        engine::logError("purchase dialog: %s has no btnHeart; the heart price is not offered", PurchaseDialog::kLayout);
        return;
    }
    if (auto label = createWithFont(std::to_string(price), kFont, kHeartPriceSize)) {
        const engine::Size size = dialogs().btnHeart()->getContentSize();
        label->setAnchorPoint(engine::Vec2(0.0f, 0.5f));
        label->setPosition(size.width / 2 + kHeartPriceInset, size.height / 2);
        label->setAlignment(engine::TextHAlignment::LEFT);
        label->setColor(engine::Color3B::black());
        label->setWidth(size.width);
        dialogs().btnHeart()->removeChildByTag(kTagHeartPrice);
        dialogs().btnHeart()->addChild(label, kPieceZ, kTagHeartPrice);
    }
    // A price below 0 would add hearts: it is never offered.
    if (price < 0) engine::logWarning("purchase dialog: a heart price of %d is not a price; the heart button is locked", price);
    if (price < 0 || common::PointManager::getPoint() < price) {
        showLock(*dialogs().btnHeart());
        dialogs().btnHeart()->setEnabled(false);
    }
    dialogs().btnHeart()->setVisible(true);
}

void ClassScene::showLockedPayButton() {
    dialogs().setBtnAction(engine::findWidgetByName<engine::Button>(dialogs().imgDialog(), "btnPowerUp"));
    if (dialogs().btnAction() == nullptr) {
        engine::logError("purchase dialog: %s has no btnPowerUp", PurchaseDialog::kLayout);
        return;
    }
    showLock(*dialogs().btnAction());
    dialogs().btnAction()->setEnabled(false);
    dialogs().btnAction()->setVisible(true);
    dialogs().btnAction()->setPositionX(dialogs().imgDialog()->getContentSize().width / 2);
}

void ClassScene::attachDialogClose() {
    dialogs().setBtnClose(engine::findWidgetByName<engine::Button>(dialogs().imgDialog(), "btnClose"));
    engine::Button* close = dialogs().btnClose();
    onTouchEnded(close, [this, close] { dialogCloseBtnEvent(close); });
}

void ClassScene::dialogCloseBtnEvent(engine::Button* close) {
    Sounds::playSE(common::sound::kClose);
    close->setEnabled(false);
    dialogs().setBusy(false);
    heartDialog_.reset();
    hideDialog();
}

void ClassScene::awaitHeartConfirmation() { heartDialog_ = dialogs().root(); }

bool ClassScene::takeHeartConfirmation(const char* action) {
    const engine::WidgetPtr asked = heartDialog_.lock();
    heartDialog_.reset();
    if (!asked || asked != dialogs().root() || asked->getParent() != this || dialogs().imgDialog() == nullptr) {
        engine::logWarning("%s: no dialog of this screen waits for it; nothing is paid", action);
        dialogs().setBusy(false);
        return false;
    }
    return true;
}

bool ClassScene::payInCount(long long price) {
    if (dialogs().isBusy()) return false;
    Sounds::playSE(common::sound::kOpen);
    dialogs().setBusy(true);
    if (!purchaseFlow().payInCountWithoutFlush(price)) {
        canNotReleased();
        return false;
    }
    if (dialogs().btnAction() != nullptr) dialogs().btnAction()->setVisible(false);
    if (dialogs().btnHeart() != nullptr) dialogs().btnHeart()->setVisible(false);
    return true;
}
