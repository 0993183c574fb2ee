// Pieces the purchase dialogs of defences and class items share: "Dialog.json" over the shop, its
// picture, title and texts, the heart price, the locks of the pay buttons and the close button.

#include "shop/ShopScene.h"

#include <climits>
#include <cstdint>
#include <string>

#include "frame/PurchaseDialog.h"
#include "platform/label.h"
#include "platform/log.h"
#include "platform/sprite_frame.h"
#include "services/GameConstants.h"
#include "services/PointManager.h"
#include "services/Sounds.h"

namespace {

constexpr int kTitleSize = 25;
constexpr int kHeartPriceSize = 35;
constexpr float kHeartPriceIndent = 10.0f;
constexpr float kPictureRaise = 20.0f;

}  // namespace

bool ShopScene::loadPurchaseDialog(const char* what) {
    // Close whatever dialog is open before the new one takes the shared dialogs() slots. On false,
    // createDefenseDialog stops before it touches the root, the labels or the buttons.
    dialogs().closeAll();
    return PurchaseDialog::open(dialogs(), what);
}

void ShopScene::addDialogPicture(const std::string& frame, bool revealed) {
    PurchaseDialog::addPicture(dialogs(), engine::SpriteFrameCache::getInstance()->getSpriteFrameByName(frame), revealed,
                               kPictureRaise);
}

void ShopScene::addDialogTitle(const std::string& text) {
    const engine::Size plate = dialogs().imgLabel()->getContentSize();
    replaceChild(dialogs().imgLabel(),
                 makeLabel(text, kTitleSize, engine::Vec2(0.5f, 0.5f), engine::Vec2(plate.width / 2, plate.height / 2),
                           plate.width),
                 kTagConfirm);
}

// The label hangs from the panel's centre: a drop of 75 puts it 75 below the middle. widthMargin
// is the total for both sides, so 50 leaves 25 at each edge of a centred label.
void ShopScene::addDialogText(const std::string& text, int tag, int size, float anchorY, float drop, float widthMargin) {
    // Empty text adds nothing and leaves a label already under this tag as it is.
    if (text.empty()) return;
    const engine::Size panel = dialogs().imgDialog()->getContentSize();
    auto label = makeLabel(text, size, engine::Vec2(0.5f, anchorY), engine::Vec2(panel.width / 2, panel.height / 2 - drop),
                           panel.width - widthMargin);
    if (!label) return;
    label->setLineHeight(static_cast<float>(getLineHeight(static_cast<float>(size))));
    replaceChild(dialogs().imgDialog(), label, tag);
}

// Rewrites the price in place if the button already has its label, and builds the label only the
// first time. A negative price, such as the -1 from heartPriceSetting, shows as "-".
void ShopScene::setHeartPriceLabel(int price) {
    if (dialogs().btnHeart() == nullptr) return;
    const std::string text = price >= 0 ? std::to_string(price) : "-";
    if (auto* shown = dynamic_cast<engine::Label*>(dialogs().btnHeart()->getChildByTag(kTagConfirm))) {
        shown->setString(text);
        return;
    }
    const engine::Size size = dialogs().btnHeart()->getContentSize();
    auto label = makeLabel(text, kHeartPriceSize, engine::Vec2(0.0f, 0.5f),
                           engine::Vec2(size.width / 2 + kHeartPriceIndent, size.height / 2), size.width);
    if (!label) return;
    label->setAlignment(engine::TextHAlignment::LEFT);
    replaceChild(dialogs().btnHeart(), label, kTagConfirm);
}

void ShopScene::attachDialogClose() {
    engine::Button* close = dialogs().btnClose();
    onTouchEnded(close, [this, close] {
        Sounds::playSE(common::sound::kClose);
        // Disabled first, so a second tap during the closing cannot run this again.
        close->setEnabled(false);
        dialogs().setBusy(false);
        hideDialog();
    });
}

void ShopScene::showPurchaseDialog() {
    addChild(dialogs().root(), kDialogZ, kTagDialog);
    showDialog();
}

int ShopScene::heartPriceSetting(const engine::Value& price, const char* good) {
    // Read as 64 bits so that a setting past INT_MAX is caught here and not cut down to some other
    // price: 2147483648 gives -1, while 0 passes as a valid price.
    const int64_t hearts = price.asInt64();
    if (hearts < 0 || hearts > INT_MAX) {
        engine::logWarning("%s: the price %lld is not a price in hearts; it cannot be bought with hearts", good,
                           static_cast<long long>(hearts));
        return -1;
    }
    return static_cast<int>(hearts);
}

// The first test keeps the -1 of an invalid price from counting as covered by every balance.
bool ShopScene::heartsCover(int price) { return price >= 0 && price <= common::PointManager::getPoint(); }

// It only locks, so updateDefenseLabel may call it again on a button that is already locked.
void ShopScene::lockPayButton(engine::Button* button) {
    if (button == nullptr) return;
    button->setEnabled(false);
    if (engine::Node* lock = button->getChildByName("imgLock")) lock->setVisible(true);
}

// ------------------------------------------------------------------ heart purchases

bool ShopScene::heartsStillCover(common::PurchaseFlow& flow, const common::HeartRequest<ShopGood>& request) {
    // Only a refusal clears the busy flag, since the pay buttons ignore taps while it is set; on
    // true the purchase goes on and the flag stays untouched.
    if (flow.heartsCover(request.good, request.price)) return true;
    dialogs().setBusy(false);
    return false;
}

void ShopScene::refusePurchase(const std::string& good, const char* reason) {
    common::PurchaseFlow::refuse(good, reason);
    dialogs().setBusy(false);
}
