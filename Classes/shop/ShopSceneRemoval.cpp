// Ad and enemy removal, each bought once with hearts. Ads removed: the banner and its black strip
// go at once and the tab bar slides down into their place. Enemies removed: the stored raid state
// is cleared and the raid of this screen ends for good.
//
// The answer pays only while the removal dialog that asked is still open, with the payload it
// left, and only while the removal is not yet bought and the balance covers it. The flag is
// stored before the hearts are taken, so a kill in between leaves the removal, never the hearts
// gone without it.

#include "shop/ShopScene.h"

#include <climits>
#include <cstdint>
#include <string>

#include "ads/AdManager.h"
#include "ads/GoogleAnalytics.h"
#include "frame/PurchaseDialog.h"
#include "platform/actions.h"
#include "platform/label.h"
#include "platform/layout_loader.h"
#include "platform/log.h"
#include "platform/sprite.h"
#include "platform/store.h"
#include "services/GameConstants.h"
#include "services/PointManager.h"
#include "services/Sounds.h"
#include "services/StoreKeys.h"

using common::StoreKeys;

namespace {

// A raid ended before its attacks ran out: the outcome of one beaten off.
constexpr int kRaidBeatenOff = 3;

constexpr int kAdRemoval = 3;
constexpr int kEnemyRemoval = 4;
constexpr int kLabelZ = 2;
constexpr int kNameSize = 25;
constexpr int kBodySize = 28;
constexpr int kPriceSize = 35;
constexpr float kPriceIndent = 10.0f;
constexpr float kBodyDrop = 90.0f;
constexpr float kPictureRaise = 115.0f;
constexpr float kFooterSlideSeconds = 0.5f;
constexpr int kHomeTab = 1;
const engine::Color3B kUnaffordableGrey{166, 166, 166};

struct Removal {
    common::BoolKey flag;     // stored once bought; also names its settings "item" entry
    ConfirmedAction action;   // the confirmation's yes posts its name
    const char* buttonName;   // the shop's button, sold out once bought
    const char* trackedLabel; // analytics label
};

// Kind 3 ads, kind 4 enemies; null for anything else.
const Removal* removalOf(int kind) {
    static constexpr Removal kAds{StoreKeys::kAdDelete, ShopScene::kAdDelete, "btnItem04", "広告削除"};
    static constexpr Removal kEnemies{StoreKeys::kEnemyDelete, ShopScene::kEnemyDelete, "btnItem03", "敵削除"};
    if (kind == kAdRemoval) return &kAds;
    if (kind == kEnemyRemoval) return &kEnemies;
    return nullptr;
}

// A price in hearts as the settings give it; -1 for one that no balance can pay.
int removalPrice(const engine::Value& entry, const char* name) {
    const int64_t price = entry.at("price").asInt64();
    if (price < 0 || price > INT_MAX) {
        engine::logWarning("%s: the price %lld is not a price in hearts; it cannot be bought", name,
                           static_cast<long long>(price));
        return -1;
    }
    return static_cast<int>(price);
}

bool affordable(int price) { return price >= 0 && price <= common::PointManager::getPoint(); }

void showLock(engine::Button* button) {
    if (button == nullptr) return;
    button->setEnabled(false);
    if (engine::Node* lock = button->getChildByName("imgLock")) lock->setVisible(true);
}

}  // namespace

// ------------------------------------------------------------------ the dialog

void ShopScene::createDeleteDialog(int kind) {
    const Removal* removal = removalOf(kind);
    if (removal == nullptr) {
        engine::logWarning("removal dialog: no removal of kind %d", kind);
        return;
    }
    dialogs().closeAll();
    if (!PurchaseDialog::open(dialogs(), "removal dialog")) return;
    engine::WidgetPtr root = dialogs().root();
    engine::ImageView* panel = dialogs().imgDialog();
    engine::ImageView* plate = dialogs().imgLabel();
    engine::Button* heart = dialogs().btnHeart();
    engine::Button* close = dialogs().btnClose();
    if (heart == nullptr) {
        engine::logError("removal dialog: %s lacks btnHeart; no dialog", PurchaseDialog::kLayout);
        dialogs().remove(root.get());
        return;
    }
    loadGoodsDialogSheet();
    removalDialog_ = root;

    const engine::Value& entry = section("item").at(removal->flag.name);
    const engine::Size plateSize = plate->getContentSize();
    replaceChild(plate,
                 makeLabel(entry.at("name").asString(), kNameSize, engine::Vec2(0.5f, 0.5f),
                           engine::Vec2(plateSize.width / 2, plateSize.height / 2), plateSize.width),
                 kTagConfirm);
    const engine::Size size = panel->getContentSize();
    // Shown as it stands: the text is never a format.
    if (auto body = makeLabel(entry.at("dialog_text").asString(), kBodySize, engine::Vec2(0.5f, 0.5f),
                              engine::Vec2(size.width / 2, size.height / 2 - kBodyDrop), size.width)) {
        body->setLineHeight(static_cast<float>(getLineHeight(static_cast<float>(kBodySize))));
        replaceChild(panel, body, kTagConfirm);
    }

    const int price = removalPrice(entry, removal->flag);
    const engine::Size heartSize = heart->getContentSize();
    if (auto label = makeLabel(price >= 0 ? std::to_string(price) : "-", kPriceSize, engine::Vec2(0.0f, 0.5f),
                               engine::Vec2(heartSize.width / 2 + kPriceIndent, heartSize.height / 2), heartSize.width)) {
        label->setAlignment(engine::TextHAlignment::LEFT);
        replaceChild(heart, label, kTagConfirm);
    }
    // The dialog's only pay button, in the middle.
    heart->setPositionX(size.width / 2);
    if (!affordable(price) || userDefault->getBoolForKey(removal->flag)) {
        heart->setEnabled(false);
        heart->setColor(kUnaffordableGrey);
    } else {
        onTouchEnded(heart, [this, price, kind] { deleteHeartBtnEvent(price, kind); });
    }

    if (auto picture = engine::Sprite::createWithSpriteFrameName(entry.at("path").asString())) {
        picture->setAnchorPoint(engine::Vec2(0.5f, 0.5f));
        picture->setPosition(size.width / 2, size.height / 2 + kPictureRaise);
        panel->addChild(picture, kLabelZ, kTagDialogPicture);
    }
    onTouchEnded(close, [this, close, own = root.get()] {
        Sounds::playSE(common::sound::kClose);
        close->setEnabled(false);
        if (dialogs().root().get() == own) hideDialog();
    });

    addChild(root, kDialogZ, kTagDialog);
    showDialog();
}

void ShopScene::deleteHeartBtnEvent(int price, int kind) {
    Sounds::playSE(common::sound::kOpen);
    const Removal* removal = removalOf(kind);
    if (removal == nullptr || userDefault->getBoolForKey(removal->flag) || !affordable(price)) {
        engine::logInfo("removal %d: bought already or %d hearts do not cover the price", kind,
                        common::PointManager::getPoint());
        return;
    }
    heartPurchase_.ask({removal->flag.name, price, {kind, 0, 0, removal->flag.name}});
    askingDialog_ = dialogs().root();
    createConfirmDialog(setting("dialog", "heart_confirm").asString(), removal->action);
}

// ------------------------------------------------------------------ the answers

std::optional<int> ShopScene::takeRemovalAnswer(int kind) {
    const Removal* removal = removalOf(kind);
    const auto request = heartPurchase_.answer();
    const engine::WidgetPtr asking = askingDialog_.lock();
    const bool asked = asking && asking == removalDialog_.lock() && asking == dialogs().root() && dialogs().isOpen(asking.get()) &&
                       request && request->payload.item == kind && removal != nullptr && request->payload.key == removal->flag.name;
    askingDialog_.reset();
    if (!asked) {
        engine::logInfo("%s: no removal dialog waits for this answer; nothing is paid",
                        removal != nullptr ? removal->action.name : "removal");
        return std::nullopt;
    }
    if (userDefault->getBoolForKey(removal->flag)) {
        refusePurchase(request->good, "it is bought already");
        return std::nullopt;
    }
    common::PurchaseFlow flow = purchaseFlow();
    if (!heartsStillCover(flow, *request)) return std::nullopt;
    return request->price;
}

void ShopScene::markRemovalBought(const char* buttonName, const char* storeKey, int kind) {
    showLock(dialogs().btnHeart());
    // With the flag stored, the shop's button takes its sold-out look.
    setRemovalButton(buttonName, storeKey, kind);
    updatePointLabel(0.0f);
}

void ShopScene::adDelete(void*) {
    const std::optional<int> price = takeRemovalAnswer(kAdRemoval);
    if (!price) return;
    const Removal& removal = *removalOf(kAdRemoval);
    purchaseFlow().storeThenPay(*price, [&removal](engine::KeyValueStore& store) { store.setBoolForKey(removal.flag, true); });

    if (engine::Node* backing = getChildByTag(kTagBannerBacking)) removeChild(backing, true);
    Ads::AdManager::hideBanner();
    slideFooterDown();
    markRemovalBought(removal.buttonName, removal.flag, kAdRemoval);
    ext::GoogleAnalytics::trackEvent("RESULT", "ITEM", removal.trackedLabel, 0);
}

void ShopScene::enemyDelete(void*) {
    const std::optional<int> price = takeRemovalAnswer(kEnemyRemoval);
    if (!price) return;
    const Removal& removal = *removalOf(kEnemyRemoval);
    const bool raidWasUnderWay = userDefault->getBoolForKey(StoreKeys::kRaidNow);
    purchaseFlow().storeThenPay(*price, [&removal, raidWasUnderWay](engine::KeyValueStore& store) {
        if (raidWasUnderWay) {
            // The raid it ends gets an outcome, as one beaten off does; the records keep its losses.
            const int raid = StoreKeys::kRaidCount.readCount(store);
            if (raid > 0) store.setIntegerForKey(StoreKeys::beatOffPattern(raid), kRaidBeatenOff);
        }
        store.setBoolForKey(StoreKeys::kRaidNow, false);
        store.setInteger64ForKey(StoreKeys::kRaidSchedule, 0);
        store.setIntegerForKey(StoreKeys::kRaidScheduleTime, 0);
        store.setBoolForKey(removal.flag, true);
    });

    stopRaidForGood(raidWasUnderWay);
    markRemovalBought(removal.buttonName, removal.flag, kEnemyRemoval);
    ext::GoogleAnalytics::trackEvent("RESULT", "ITEM", removal.trackedLabel, 0);
}

// ------------------------------------------------------------------ what follows a removal

void ShopScene::stopRaidForGood(bool raidWasUnderWay) {
    // Every raid step reads the flag again, but none is left waiting either.
    stopRaidSteps();
    if (!raidWasUnderWay) return;
    hideBatch(kHomeTab);
    Sounds::playBgm(common::sound::kMainMusic, true);
    engine::logInfo("raid ended: enemies were removed");
}

void ShopScene::slideFooterDown() {
    engine::Widget* footer = tabBar().root();
    if (footer == nullptr) return;
    const float lift = footer->getPositionY();
    if (!(lift > 0.0f)) return;
    footer->runAction(engine::MoveBy::create(kFooterSlideSeconds, engine::Vec2(0.0f, -lift)));
}
