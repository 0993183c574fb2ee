// Defences and the defence limit: one more defence (kind 1) or one more place in the limit
// (kind 2), each paid in count or in hearts. A defence beats off one raid that falls due while the
// game is closed; the player holds at most as many as the limit allows.
//
// Prices follow the stored counts: a defence costs "release" x 10^defences held, a place
// "release" x 10^limit in count, or ceil(limit / 2) hearts. A count cost past the 64-bit range
// is shown at the limit and never paid. A count payment and the good land in one flush; a heart
// purchase stores the good first and takes the hearts after, and its answer checks the balance,
// the limit and the price again, so a kill or a late answer never takes hearts for nothing.

#include "shop/ShopScene.h"

#include <cmath>
#include <cstdint>
#include <limits>
#include <string>

#include "platform/label.h"
#include "platform/log.h"
#include "platform/store.h"
#include "services/Economy.h"
#include "services/GameConstants.h"
#include "services/PointManager.h"
#include "services/SafeNumber.h"
#include "services/Sounds.h"
#include "services/StoreKeys.h"
#include "services/TextFormat.h"

namespace {

using common::SafeNumber;
using common::StoreKeys;
using common::TextFormat;

constexpr int kDefence = 1;
constexpr int kLimitPlace = 2;
constexpr int kTextSize = 28;
constexpr float kCostDrop = 75.0f;
constexpr float kBodyDrop = 115.0f;
constexpr float kBodyMargin = 50.0f;
// Under the body, while the limit keeps both pay buttons locked: why they are.
constexpr int kTagFullReason = 2019;
constexpr int kReasonSize = 22;
constexpr float kReasonDrop = 150.0f;
constexpr int kTagBody = Common::kTagConfirm;
// A second tap this soon after a count purchase belongs to the same tap: it buys nothing.
constexpr float kCountTapPause = 0.4f;
constexpr const char* kCountTapPauseKey = "defenseCountTapPause";
const engine::Color3B kWhite{255, 255, 255};

int plusOne(int value) { return SafeNumber::toInt(static_cast<double>(value) + 1.0); }

// A limit of m places costs ceil(m / 2) hearts, at least 1; m goes through single precision.
int limitPlacePrice(int places) {
    const double half = static_cast<double>(static_cast<float>(places)) / 2.0;
    const int price = SafeNumber::toInt(std::ceil(half));
    return price < 1 ? 1 : price;
}

}  // namespace

bool ShopScene::isDefenseKind(int kind) { return kind == kDefence || kind == kLimitPlace; }

const char* ShopScene::defenseKey(int kind) {
    return kind == kDefence ? StoreKeys::kDefenseCount : StoreKeys::kDefenseMax;
}

const engine::Value& ShopScene::defenseEntry(int kind) const {
    return section("item").at("defense").at(std::to_string(kind));
}

bool ShopScene::defenseCanGrow(int kind) const {
    const int held = StoreKeys::kDefenseCount.readCount(*userDefault);
    const int limit = StoreKeys::kDefenseMax.readCount(*userDefault);
    if (kind == kDefence) return limit >= 1 && held < limit;
    return limit < defenseEntry(kLimitPlace).at("limit").asInt();
}

int ShopScene::defenseHeartPrice(int kind) const {
    if (kind == kDefence) return heartPriceSetting(defenseEntry(kDefence).at("price"), "a defence");
    return limitPlacePrice(StoreKeys::kDefenseMax.readCount(*userDefault));
}

long long ShopScene::defenseCountCost(int kind) const {
    const int exponent = userDefault->getIntegerForKey(defenseKey(kind), 0);
    int64_t cost = defenseEntry(kind).at("release").asInt();
    // Once at either end of the range (or at 0) the cost stays there: a held count of two billion
    // takes no more than about twenty steps.
    constexpr int64_t kTop = std::numeric_limits<int64_t>::max();
    constexpr int64_t kBottom = std::numeric_limits<int64_t>::min();
    for (int i = 0; i < exponent && cost != 0 && cost != kTop && cost != kBottom; ++i) {
        cost = SafeNumber::multiplySaturating(cost, 10);
    }
    return cost;
}

std::string ShopScene::defenseCostText(int kind) {
    return TextFormat::format(setting("classes", "dialog_text1").asString(),
                              {numberFormat(defenseCountCost(kind), setting("common", "unit").asString())});
}

std::string ShopScene::defenseBodyText(int kind) const {
    // The limit's text names the limit it will have.
    const int shown = kind == kDefence ? StoreKeys::kDefenseCount.readCount(*userDefault)
                                       : plusOne(StoreKeys::kDefenseMax.readCount(*userDefault));
    return TextFormat::format(defenseEntry(kind).at("dialog_text").asString(), {shown});
}

engine::Button* ShopScene::defenseCountButton(int kind) const {
    if (dialogs().imgDialog() == nullptr) return nullptr;
    return engine::findWidgetByName<engine::Button>(dialogs().imgDialog(), kind == kDefence ? "btnBuy" : "btnLimit");
}

// ------------------------------------------------------------------ the dialog

void ShopScene::createDefenseDialog(int kind) {
    if (!isDefenseKind(kind)) {
        engine::logWarning("defence dialog: no defence good %d", kind);
        return;
    }
    if (!loadPurchaseDialog("defence dialog")) return;
    defenseDialog_ = dialogs().root();
    setLabelDefenseDialog(kind);
    addDialogPicture(defenseEntry(kind).at("path").asString(), true);
    attachDialogClose();
    showPurchaseDialog();
}

void ShopScene::setLabelDefenseDialog(int kind) {
    dialogs().setBtnAction(defenseCountButton(kind));
    if (dialogs().btnAction() != nullptr) {
        dialogs().btnAction()->setVisible(true);
        onTouchEnded(dialogs().btnAction(), [this, kind] { defenseReleaseBtnEvent(kind); });
    }
    lockDefensePayButtons(kind);
    setHeartPriceLabel(defenseHeartPrice(kind));
    onTouchEnded(dialogs().btnHeart(), [this, kind] { defenseHeartBtnEvent(kind); });

    addDialogTitle(defenseEntry(kind).at("name").asString());
    addDialogText(defenseCostText(kind), kTagPriceText, kTextSize, 0.5f, kCostDrop, 0.0f);
    addDialogText(defenseBodyText(kind), kTagBody, kTextSize, 0.5f, kBodyDrop, kBodyMargin);
    showDefenseFullReason(kind);
}

void ShopScene::showDefenseFullReason(int kind) {
    engine::Node* panel = dialogs().imgDialog();
    if (panel == nullptr || defenseCanGrow(kind) || panel->getChildByTag(kTagFullReason) != nullptr) return;
    addDialogText(defenseEntry(kind).at("full_text").asString(), kTagFullReason, kReasonSize, 0.5f, kReasonDrop, 0.0f);
}

void ShopScene::lockDefensePayButtons(int kind) {
    const bool canGrow = defenseCanGrow(kind);
    if (!canGrow) lockPayButton(defenseCountButton(kind));
    if (!canGrow || !heartsCover(defenseHeartPrice(kind))) lockPayButton(dialogs().btnHeart());
}

void ShopScene::updateDefenseLabel(int kind) {
    if (!isDefenseKind(kind)) return;
    const bool open = dialogs().imgDialog() != nullptr && defenseDialog_.lock() == dialogs().root();
    if (open) {
        lockDefensePayButtons(kind);
        showDefenseFullReason(kind);
        if (kind == kLimitPlace && dialogs().btnHeart() != nullptr && dialogs().btnHeart()->isEnabled()) setHeartPriceLabel(defenseHeartPrice(kind));
        if (auto* cost = dynamic_cast<engine::Label*>(dialogs().imgDialog()->getChildByTag(kTagPriceText))) {
            const std::string text = defenseCostText(kind);
            if (!text.empty()) cost->setString(text);
        }
        if (auto* body = dynamic_cast<engine::Label*>(dialogs().imgDialog()->getChildByTag(kTagBody))) {
            const std::string text = defenseBodyText(kind);
            if (!text.empty()) body->setString(text);
        }
    }
    rewriteDefensePanel();

    if (kind != kLimitPlace || defenseCanGrow(kLimitPlace)) return;
    // The limit is reached: the dialog keeps only its locked buttons, the panel shows "MAX".
    if (open) {
        while (engine::Node* body = dialogs().imgDialog()->getChildByTag(kTagBody)) dialogs().imgDialog()->removeChild(body, true);
        while (engine::Node* cost = dialogs().imgDialog()->getChildByTag(kTagPriceText)) dialogs().imgDialog()->removeChild(cost, true);
    }
    engine::Node* defense = layoutDefense();
    auto* limitButton = defense != nullptr ? engine::findWidgetByName<engine::Button>(defense, "btnDefenseLimit") : nullptr;
    if (limitButton == nullptr) return;
    markDefenseLimitReached(*limitButton);
    if (engine::Node* mark = defense->getChildByName(kMaxMarkName)) mark->setColor(kWhite);
}

void ShopScene::rewriteDefensePanel() {
    engine::Node* defense = layoutDefense();
    if (defense == nullptr) return;
    const int held = StoreKeys::kDefenseCount.readCount(*userDefault);
    const int limit = StoreKeys::kDefenseMax.readCount(*userDefault);
    if (auto* label = dynamic_cast<engine::Label*>(defense->getChildByTag(kTagDefenseHeld))) {
        label->setString(TextFormat::format(setting("shop", "defense").asString(), {held}));
    }
    // The "MAX" mark shares the limit label's tag.
    for (const auto& child : defense->getChildren()) {
        auto* label = dynamic_cast<engine::Label*>(child.get());
        if (label == nullptr || label->getTag() != kTagDefenseLimit || label->getName() == kMaxMarkName) continue;
        label->setString(TextFormat::format(setting("shop", "defense_limit").asString(), {limit}));
    }
}

// ------------------------------------------------------------------ paying in count

void ShopScene::defenseReleaseBtnEvent(int kind) {
    if (dialogs().isBusy() || isScheduled(kCountTapPauseKey)) return;
    Sounds::playSE(common::sound::kOpen);
    const char* key = defenseKey(kind);
    if (!defenseCanGrow(kind)) {
        engine::logInfo("defence %d: the limit is reached; nothing is bought", kind);
        return;
    }
    const int exponent = userDefault->getIntegerForKey(key, 0);
    // Paid unflushed: the good's flush writes both, so a kill leaves both or neither.
    if (!common::Economy(*userDefault, settings).payWithoutFlush(defenseCountCost(kind))) {
        canNotReleased();
        return;
    }
    userDefault->setIntegerForKey(key, plusOne(exponent));
    userDefault->flush();
    scheduleOnce([](float) {}, kCountTapPause, kCountTapPauseKey);
    updateDefenseLabel(kind);
}

// ------------------------------------------------------------------ paying in hearts

void ShopScene::defenseHeartBtnEvent(int kind) {
    if (dialogs().isBusy()) return;
    Sounds::playSE(common::sound::kOpen);
    const int price = defenseHeartPrice(kind);
    if (!heartsCover(price) || !defenseCanGrow(kind)) {
        engine::logInfo("defence %d: %d hearts do not cover %d or the limit is reached", kind,
                        common::PointManager::getPoint(), price);
        return;
    }
    heartPurchase_.ask({kind == kDefence ? "a defence" : "a defence limit place", price, {kind, 0, 0, defenseKey(kind)}});
    askingDialog_ = dialogs().root();
    createConfirmDialog(setting("dialog", "heart_confirm").asString(), kDefenseHeart);
}

bool ShopScene::defenseDialogAsking() const {
    return askingDialogStillOpen() && defenseDialog_.lock() == dialogs().root();
}

void ShopScene::getDefense(void*) {
    // An answer uses the question's payload up, whatever comes of it.
    const auto request = heartPurchase_.answer();
    const bool asked = defenseDialogAsking();
    askingDialog_.reset();
    const int kind = request ? request->payload.item : 0;
    const std::string key = request ? request->payload.key : std::string();
    if (!asked || !request || !isDefenseKind(kind) || key != defenseKey(kind)) {
        engine::logInfo("defenseHeart: no defence dialog waits for this answer; nothing is paid");
        return;
    }
    common::PurchaseFlow flow = purchaseFlow();
    const auto stillSold = [&] {
        if (!defenseCanGrow(kind)) {
            refusePurchase(request->good, "the limit is reached");
            return false;
        }
        if (request->price != defenseHeartPrice(kind)) {
            refusePurchase(request->good, "its price changed since the question");
            return false;
        }
        return true;
    };
    if (!heartsStillCover(flow, *request) || !stillSold()) {
        updateDefenseLabel(kind);
        return;
    }
    flow.storeThenPay(request->price, [&key](engine::KeyValueStore& store) {
        store.setIntegerForKey(key, plusOne(store.getIntegerForKey(key, 0)));
    });
    updatePointLabel(0.0f);
    updateDefenseLabel(kind);
}
