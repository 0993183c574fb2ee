// Class items: one per class, bought once the class has reached level 2, with count or with
// hearts, and then owned for good (a reincarnation clears them). Owning one multiplies its class's
// production. The dialog shows one of three views: owned, buyable or locked.
//
// A count payment and the item land in one flush; a heart purchase stores the item first and
// takes the hearts after, and its answer checks the balance and the item again, so a kill, a
// second answer or a late one never takes hearts for nothing and never sells an item twice.

#include "shop/ShopScene.h"

#include <string>

#include "platform/label.h"
#include "platform/log.h"
#include "platform/sprite.h"
#include "platform/store.h"
#include "services/Economy.h"
#include "services/GameConstants.h"
#include "services/SafeNumber.h"
#include "services/Sounds.h"
#include "services/StoreKeys.h"
#include "services/TextFormat.h"

namespace {

using common::SafeNumber;
using common::StoreKeys;
using common::TextFormat;

constexpr int kLines = ShopScene::kClassItemLines;
constexpr int kButtonsPerLine = 4;
// setClassItemLook in ShopSceneButtons.cpp tests the same level with a plain 2; the two have to
// change together.
constexpr int kBuyableLevel = 2;
constexpr int kTextSize = 25;
constexpr float kFirstTextDrop = 50.0f;
constexpr float kBodyBelowCostDrop = 85.0f;
constexpr float kBodyMargin = 50.0f;
constexpr float kHangsFromTop = 1.0f;
constexpr int kTagBody = Common::kTagConfirm;
constexpr int kBadgeZ = 1;

}  // namespace

// Classes count from 1. getItem falls back to class 0 when there is no request, and that number
// fails here.
bool ShopScene::isClassNumber(int classNumber) { return classNumber >= 1 && classNumber <= common::kClassCount; }

// The numbered entries share item/class with settings for the whole group, such as "mag" and the
// dialog texts, so looping over that section would meet both.
const engine::Value& ShopScene::classItemEntry(int classNumber) const {
    return section("item").at("class").at(std::to_string(classNumber));
}

// A class with a "group" goes by that name; otherwise the name of its entry "1" stands for the
// whole class.
std::string ShopScene::classNameOf(int classNumber) const {
    const engine::Value& entry = section("classes").at(std::to_string(classNumber));
    if (entry.has("group")) return entry.at("group").asString();
    return entry.at("1").at("name").asString();
}

// The values fill the text's placeholders in this order: class name, power unit, multiplier. The
// multiplier is one setting for all class items, not one per class.
std::string ShopScene::classItemEffectText(int classNumber) const {
    return TextFormat::format(section("item").at("class").at("dialog_text3").asString(),
                              {classNameOf(classNumber), setting("common", "unit_power").asString(),
                               section("item").at("class").at("mag").asDouble()});
}

// ------------------------------------------------------------------ the dialog

std::optional<long long> ShopScene::classItemCost(int classNumber) const {
    // An empty result means there is no count price, which is not the same as a price of 0. The
    // dialog then locks the count button and itemReleaseBtnEvent refuses, while the heart price
    // still stands.
    const std::string release = classItemEntry(classNumber).at("release").asString();
    const std::optional<int64_t> cost = SafeNumber::wholeNumber(release);
    // Read as 0, such a text would give the item away.
    if (!cost) {
        engine::logWarning("shop: item/class/%d/release is \"%s\", no count price; the item is not sold for count",
                           classNumber, release.substr(0, 40).c_str());
    }
    return cost;
}

// The dialog has to be loaded first, as the later steps fill the one that dialogs() holds. The
// line plays no part in the item itself; it is carried along so that updateItemIcon can find the
// button after a purchase.
void ShopScene::createItemDialog(int classNumber, int line) {
    if (!isClassNumber(classNumber) || line < 0 || line >= kLines) {
        engine::logWarning("class item dialog: no class %d on line %d", classNumber, line);
        return;
    }
    if (!loadPurchaseDialog("class item dialog")) return;
    // Remembered so that getItem can tell this dialog from another purchase dialog. The reference
    // is weak and does not keep a closed dialog alive.
    itemDialog_ = dialogs().root();
    const bool owned = userDefault->getBoolForKey(StoreKeys::classItem(classNumber), false);
    setLabelItemDialog(classNumber, owned, line);
    addDialogPicture(StoreKeys::indexed("%02d_item_on.png", classNumber), owned);
    attachDialogClose();
    showPurchaseDialog();
}

// Picks the view, testing ownership before level, so an owned item shows as owned whatever its
// class level is. The heart button is hidden first because just the buyable view offers it, and
// that view shows it again.
void ShopScene::setLabelItemDialog(int classNumber, bool owned, int line) {
    const int level = StoreKeys::kClassLevel.read(*userDefault, classNumber);
    if (dialogs().btnHeart() != nullptr) dialogs().btnHeart()->setVisible(false);
    if (owned) {
        addDialogTitle(classItemEntry(classNumber).at("name").asString());
        addDialogText(classItemEffectText(classNumber), kTagBody, kTextSize, kHangsFromTop, kFirstTextDrop, kBodyMargin);
        return;
    }
    // Until the item is bought the title is this general text; its real name appears in the owned
    // view and after the purchase.
    addDialogTitle(setting("classes", "unknow").asString());
    if (level >= kBuyableLevel) {
        showBuyableItemView(classNumber, line);
        return;
    }
    showLockedItemView();
    addDialogText(TextFormat::format(section("item").at("class").at("dialog_text1").asString(), {classNameOf(classNumber)}),
                  kTagBody, kTextSize, kHangsFromTop, kFirstTextDrop, kBodyMargin);
}

// Each way to pay is locked on its own: too few hearts lock the heart button, a missing count
// price locks the count button, and the other one stays usable.
void ShopScene::showBuyableItemView(int classNumber, int line) {
    const engine::Value& entry = classItemEntry(classNumber);
    dialogs().setBtnAction(engine::findWidgetByName<engine::Button>(dialogs().imgDialog(), "btnBuy"));
    if (dialogs().btnAction() != nullptr) {
        // No price is captured: itemReleaseBtnEvent reads the count cost and the item's state
        // again when pressed. The heart handler below does carry its price, so the question asks
        // for the amount shown on the label.
        onTouchEnded(dialogs().btnAction(), [this, classNumber, line] { itemReleaseBtnEvent(classNumber, line); });
        dialogs().btnAction()->setVisible(true);
    }
    const int price = heartPriceSetting(entry.at("price"), "a class item");
    if (dialogs().btnHeart() != nullptr) {
        setHeartPriceLabel(price);
        if (!heartsCover(price)) lockPayButton(dialogs().btnHeart());
        dialogs().btnHeart()->setVisible(true);
        onTouchEnded(dialogs().btnHeart(), [this, price, classNumber, line] { itemHeartBtnEvent(price, classNumber, line); });
    }
    const std::optional<long long> cost = classItemCost(classNumber);
    if (!cost && dialogs().btnAction() != nullptr) lockPayButton(dialogs().btnAction());
    const std::string costText =
        cost ? TextFormat::format(section("item").at("class").at("dialog_text2").asString(),
                                  {numberFormat(*cost, setting("common", "unit").asString())})
             : std::string();
    addDialogText(costText, kTagPriceText, kTextSize, kHangsFromTop, kFirstTextDrop, 0.0f);
    // With a price line at 50 the body starts at 85; with no price to show it moves up to 50 and
    // leaves no gap.
    addDialogText(classItemEffectText(classNumber), kTagBody, kTextSize, kHangsFromTop,
                  costText.empty() ? kFirstTextDrop : kBodyBelowCostDrop, kBodyMargin);
}

// The buy button is shown but locked, so the player sees that the item can be bought later.
void ShopScene::showLockedItemView() {
    dialogs().setBtnAction(engine::findWidgetByName<engine::Button>(dialogs().imgDialog(), "btnBuy"));
    if (dialogs().btnAction() == nullptr) return;
    lockPayButton(dialogs().btnAction());
    dialogs().btnAction()->setVisible(true);
    // With the heart button hidden this one stands alone, so it moves to the middle of the panel.
    dialogs().btnAction()->setPositionX(dialogs().imgDialog()->getContentSize().width / 2);
}

// ------------------------------------------------------------------ paying in count

void ShopScene::itemReleaseBtnEvent(int classNumber, int line) {
    // Once a purchase has set the busy flag, a second quick press ends here and cannot pay twice.
    if (dialogs().isBusy()) return;
    Sounds::playSE(common::sound::kOpen);
    dialogs().setBusy(true);
    // Checked again at the press because the view was chosen when the dialog opened, and the store
    // may have changed since.
    if (userDefault->getBoolForKey(StoreKeys::classItem(classNumber), false) ||
        StoreKeys::kClassLevel.read(*userDefault, classNumber) < kBuyableLevel) {
        refusePurchase("a class item", "it is owned already or its class is below level 2");
        return;
    }
    const std::optional<long long> cost = classItemCost(classNumber);
    if (!cost) {
        refusePurchase("a class item", "its count price is no number");
        return;
    }
    // Paid unflushed: the item's flush writes both, so a kill leaves both or neither.
    if (!purchaseFlow().payInCountWithoutFlush(*cost)) {
        // The item is stored only after a successful payment, so this way out leaves it unowned.
        canNotReleased();
        return;
    }
    if (dialogs().btnAction() != nullptr) dialogs().btnAction()->setVisible(false);
    if (dialogs().btnHeart() != nullptr) dialogs().btnHeart()->setVisible(false);
    storeClassItem(classNumber);
    showClassItemBought(classNumber, line);
}

// ------------------------------------------------------------------ paying in hearts

void ShopScene::itemHeartBtnEvent(int price, int classNumber, int line) {
    // Unlike the count button, this one does not set the busy flag: it just asks, and nothing is
    // paid until getItem accepts the answer.
    if (dialogs().isBusy()) return;
    Sounds::playSE(common::sound::kOpen);
    // The payload carries what getItem needs to finish without the button: class, line and store
    // key. The leading 0 is the item field, which useChargesItem reads for its kind and a class
    // item does not use.
    heartPurchase_.ask({"a class item", price, {0, classNumber, line, StoreKeys::classItem(classNumber)}});
    // Recorded before the question is created, so the answer can be matched to the dialog it was
    // asked from.
    askingDialog_ = dialogs().root();
    createConfirmDialog(setting("dialog", "heart_confirm").asString(), kGetItem);
}

// It is not enough that the asking dialog is still open: the current root must also be the one
// createItemDialog remembered, so a question from another kind of purchase dialog does not pass.
bool ShopScene::itemDialogAsking() const { return askingDialogStillOpen() && itemDialog_.lock() == dialogs().root(); }

// Runs in three stages: match the answer to its dialog and class, check hearts and item against
// the store, then store and pay. A return in the first two stages leaves the item unstored and the
// hearts unpaid.
void ShopScene::getItem(void*) {
    // An answer uses the question's payload up, whatever comes of it.
    const auto request = heartPurchase_.answer();
    // Has to come before the reset below, which forgets the dialog the question came from.
    const bool asked = itemDialogAsking();
    askingDialog_.reset();
    const int classNumber = request ? request->payload.classNumber : 0;
    const int line = request ? request->payload.row : 0;
    const std::string key = request ? request->payload.key : std::string();
    // The key is built anew from the class number and compared, so a request whose class and key
    // do not belong together is turned away.
    if (!asked || !request || !isClassNumber(classNumber) || key != StoreKeys::classItem(classNumber)) {
        engine::logInfo("getItem: no class item dialog waits for this answer; nothing is paid");
        return;
    }
    common::PurchaseFlow flow = purchaseFlow();
    // Reads the store when called, not when the question was asked, and reports its own reason for
    // refusing.
    const auto stillSold = [&] {
        if (userDefault->getBoolForKey(key, false)) {
            refusePurchase("a class item", "it is owned already");
            return false;
        }
        if (StoreKeys::kClassLevel.read(*userDefault, classNumber) < kBuyableLevel) {
            refusePurchase("a class item", "its class is below level 2");
            return false;
        }
        return true;
    };
    // The hearts are checked first and || stops at the first failure, so stillSold adds no second
    // refusal when they fall short. Just the heart button is locked afterwards; the count button
    // stays as it was.
    if (!heartsStillCover(flow, *request) || !stillSold()) {
        lockPayButton(dialogs().btnHeart());
        return;
    }
    dialogs().setBusy(true);
    if (dialogs().btnAction() != nullptr) dialogs().btnAction()->setVisible(false);
    if (dialogs().btnHeart() != nullptr) dialogs().btnHeart()->setVisible(false);
    // The store passed to the callback is ignored because storeClassItem writes through
    // userDefault itself. The price comes from the request, so the amount paid is the amount
    // asked.
    flow.storeThenPay(request->price, [this, classNumber](engine::KeyValueStore&) { storeClassItem(classNumber); });
    updatePointLabel(0.0f);
    showClassItemBought(classNumber, line);
}

// ------------------------------------------------------------------ the purchase

void ShopScene::storeClassItem(int classNumber) {
    // Both ways of paying end here. The flag has to be set before updateFecundity, or the new rate
    // would be worked out without the item and the flush would miss it.
    userDefault->setBoolForKey(StoreKeys::classItem(classNumber), true);
    updateFecundity();  // flushes the item, a count payment and the new rate together
}

// Called after the item is stored, so a missing picture or button affects the display and not the
// ownership.
void ShopScene::showClassItemBought(int classNumber, int line) {
    classEvolution(createWithFont(classItemEntry(classNumber).at("name").asString(), kFont, kTextSize));
    updateItemIcon(classNumber, line);
}

// Changes just the bought item's button in place, so the line need not be set up again with
// setBtnEvent.
void ShopScene::updateItemIcon(int classNumber, int line) {
    const int k = classNumber - kButtonsPerLine * line;
    engine::Node* lineRoot = scrollMain != nullptr ? scrollMain->getChildByTag(kTagLineBase + line) : nullptr;
    engine::Node* buttons = lineRoot != nullptr ? engine::findWidgetByName(lineRoot, "layoutClass") : nullptr;
    auto* button = buttons != nullptr && k >= 1 && k <= kButtonsPerLine
                       ? engine::findWidgetByName<engine::Button>(buttons, StoreKeys::indexed("btnClass%02d", k))
                       : nullptr;
    if (button == nullptr) {
        engine::logWarning("shop: no button of class %d on class-item line %d", classNumber, line);
        return;
    }
    // White is the neutral tint: it lifts the black of the silhouette and brings out the picture's
    // own colours.
    if (engine::Node* icon = button->getChildByTag(kTagButtonIcon)) icon->setColor(engine::Color3B::white());
    auto badge = engine::Sprite::createWithSpriteFrameName("ok_batch.png");
    // Leaves before the old badge is removed, so a missing frame does not cost the button the
    // badge it has.
    if (!badge) return;
    const engine::Size size = button->getContentSize();
    badge->setAnchorPoint(engine::Vec2(1.0f, 1.0f));
    badge->setPosition(size.width, size.height);
    while (engine::Node* old = button->getChildByTag(kTagButtonBadge)) button->removeChild(old, true);
    // The loop above has removed every earlier badge, so the button ends up with one however often
    // this runs.
    button->addChild(badge, kBadgeZ, kTagButtonBadge);
}
