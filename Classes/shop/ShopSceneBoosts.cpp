// Boosts: the boost dialog with its heart purchase and its use button, the share boost, and the
// countdown labels of the shop. At most one boost runs at a time.
//
// A heart purchase is paid only when its confirmation is answered while the dialog it was asked
// from is still the open one, with the payload it left; the payload is used up by the payment,
// so a second or late answer pays nothing. The boost is stored before the hearts are taken, so a
// process killed in between leaves the player the boost, never the hearts gone without it.

#include "shop/ShopScene.h"

#include <climits>
#include <cstdint>
#include <string>

#include "ads/GoogleAnalytics.h"
#include "frame/PurchaseDialog.h"
#include "platform/label.h"
#include "platform/layout_loader.h"
#include "platform/log.h"
#include "platform/sprite.h"
#include "platform/sprite_frame.h"
#include "platform/store.h"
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

constexpr int kLabelZ = 2;
constexpr int kPriceSize = 35;
constexpr float kPriceIndent = 10.0f;
constexpr int kTitleSize = 25;
constexpr int kBodySize = 28;
constexpr float kBodyDrop = 90.0f;
constexpr float kPictureRaise = 115.0f;
constexpr int kShareCountdownSize = 20;
constexpr int kBoostCountdownSize = 21;
constexpr float kBoostCountdownWidth = 180.0f;
constexpr float kBoostCountdownRaise = 45.0f;
constexpr double kSecondsPerMinute = 60.0;
const engine::Color3B kShareCountdownColour{255, 33, 89};
const engine::Color3B kBoostCountdownColour{255, 156, 33};

// The one source of a boost's stock key; getBoost compares a payload's key with it before paying.
std::string countKeyOf(int boost) { return StoreKeys::boostCount(boost); }

// Accepts a null button and a button without an "imgLock" child, so callers need not check the
// layout first.
void setLockShown(engine::Button* button, bool shown) {
    if (button == nullptr) return;
    if (engine::Node* lock = button->getChildByName("imgLock")) lock->setVisible(shown);
}

void lockButton(engine::Button* button) {
    if (button == nullptr) return;
    button->setEnabled(false);
    setLockShown(button, true);
}

void unlockButton(engine::Button* button) {
    if (button == nullptr) return;
    button->setEnabled(true);
    setLockShown(button, false);
}

// A price in hearts as the settings give it; -1 for one that no balance can pay (negative or
// past the range of a balance), so it is never affordable and never paid as a negative amount.
int heartPriceOf(const engine::Value& entry, int boost) {
    // Read in 64 bits so that a number past the int range is still seen as such by the test below,
    // instead of being cut to an int first.
    const int64_t price = entry.at("price").asInt64();
    if (price < 0 || price > INT_MAX) {
        engine::logWarning("boost %d: the price %lld is not a price in hearts; it cannot be bought",
                           boost, static_cast<long long>(price));
        return -1;
    }
    return static_cast<int>(price);
}

// The first test turns away the -1 of an unusable price, which any balance of zero or more would
// otherwise cover. A price equal to the balance passes: 30 hearts buy at 30 but not at 31.
bool affordable(int price) { return price >= 0 && price <= common::PointManager::getPoint(); }

}  // namespace

// The share boost, 99, is not an item: it has no stock and no purchase dialog, though it runs
// through the same stored boost and time.
bool ShopScene::isBoostItem(int boost) { return boost == 1 || boost == 2; }

// ------------------------------------------------------------------ the boost dialog

void ShopScene::createBoostDialog(int boost) {
    // The number becomes a settings key and a store key further on, so anything but 1 or 2 stops
    // here, before an open dialog is closed.
    if (!isBoostItem(boost)) {
        engine::logWarning("boost dialog: no boost item %d", boost);
        return;
    }
    dialogs().closeAll();
    if (!PurchaseDialog::open(dialogs(), "boost dialog")) return;
    engine::WidgetPtr root = dialogs().root();
    engine::Button* close = dialogs().btnClose();
    // Held weakly, so remembering the dialog does not keep it alive; boostDialogStillOpen later
    // compares it with the current root.
    boostDialog_ = root;

    // The dialog is filled completely before it is added to the screen, and this call also sets
    // the heart and use buttons that the later handlers work on.
    setLabelBoostDialog(boost);
    const std::string picture = section("item").at("boost").at(std::to_string(boost)).at("path").asString();
    PurchaseDialog::addCentredPicture(dialogs(), engine::SpriteFrameCache::getInstance()->getSpriteFrameByName(picture),
                                      kPictureRaise);
    onTouchEnded(close, [this, close] {
        Sounds::playSE(common::sound::kClose);
        // Disabled at the first press so that a second tap does not start hiding the dialog again.
        close->setEnabled(false);
        hideDialog();
    });

    addChild(root, kDialogZ, kTagDialog);
    showDialog();
}

void ShopScene::setLabelBoostDialog(int boost) {
    const engine::Value& entry = section("item").at("boost").at(std::to_string(boost));
    const std::string countKey = countKeyOf(boost);
    dialogs().setBtnHeart(engine::findWidgetByName<engine::Button>(dialogs().imgDialog(), "btnHeart"));
    dialogs().setBtnAction(engine::findWidgetByName<engine::Button>(dialogs().imgDialog(), "btnUse"));

    const int count = userDefault->getIntegerForKey(countKey, 0);
    if (dialogs().btnAction() != nullptr) {
        dialogs().btnAction()->setVisible(true);
        // Locks for an empty stock and equally for a running boost, even with items held. The
        // handler is attached either way, because getBoost may unlock this same button after a
        // purchase.
        if (count <= 0 || boostRuns()) lockButton(dialogs().btnAction());
        onTouchEnded(dialogs().btnAction(), [this, boost] { boostUseBtnEvent(boost); });
    }

    const int price = heartPriceOf(entry, boost);
    if (dialogs().btnHeart() != nullptr) {
        if (!affordable(price)) lockButton(dialogs().btnHeart());
        const engine::Size size = dialogs().btnHeart()->getContentSize();
        const std::string priceText = price >= 0 ? std::to_string(price) : "-";
        // The price starts 10 points right of the button's middle: on a button 200 wide, at x =
        // 110. A price of -1 is shown as "-".
        if (auto label = makeLabel(priceText, kPriceSize, engine::Vec2(0.0f, 0.5f),
                                   engine::Vec2(size.width / 2 + kPriceIndent, size.height / 2), size.width)) {
            label->setAlignment(engine::TextHAlignment::LEFT);
            replaceChild(dialogs().btnHeart(), label, kTagConfirm);
        }
        // The price is captured as it was when the dialog was drawn, so the question asks for the
        // amount the player saw. The key is copied because the local is gone by the time of the
        // press.
        onTouchEnded(dialogs().btnHeart(), [this, price, boost, countKey] { boostHeartBtnEvent(price, boost, countKey); });
    }

    const engine::Size plate = dialogs().imgLabel()->getContentSize();
    // Price, title and body all carry kTagConfirm, which works because each has a different
    // parent; replaceChild looks only under the parent it is given.
    replaceChild(dialogs().imgLabel(),
                 makeLabel(entry.at("name").asString(), kTitleSize, engine::Vec2(0.5f, 0.5f),
                           engine::Vec2(plate.width / 2, plate.height / 2), plate.width),
                 kTagConfirm);
    replaceChild(dialogs().imgDialog(), makeBoostBody(boost, count), kTagConfirm);
}

// The settings text must take its arguments in this order: unit text, whole minutes, real factor,
// whole count. If its conversions do not fit, TextFormat returns the text unfilled. The count is
// passed in so that the caller decides which stock is shown.
std::shared_ptr<engine::Label> ShopScene::makeBoostBody(int boost, int count) {
    const engine::Value& entry = section("item").at("boost").at(std::to_string(boost));
    // Minutes as a whole number and the factor as the single-precision value the table holds.
    const std::string text = TextFormat::format(
        entry.at("dialog_text").asString(),
        {setting("common", "unit_power").asString(), entry.at("effect_time").asInt(),
         static_cast<double>(entry.at("effect_mag").asFloat()), count});
    const engine::Size size = dialogs().imgDialog()->getContentSize();
    auto body = makeLabel(text, kBodySize, engine::Vec2(0.5f, 0.5f), engine::Vec2(size.width / 2, size.height / 2 - kBodyDrop),
                          size.width);
    if (body) body->setLineHeight(static_cast<float>(getLineHeight(static_cast<float>(kBodySize))));
    return body;
}

// ------------------------------------------------------------------ heart purchase

void ShopScene::boostHeartBtnEvent(int price, int boost, const std::string& countKey) {
    Sounds::playSE(common::sound::kOpen);
    // Tested again at the press, since the balance may have changed after the dialog was drawn.
    if (!affordable(price)) {
        engine::logInfo("boost %d: %d hearts do not cover the price", boost, common::PointManager::getPoint());
        return;
    }
    // The payload and the asking dialog are recorded before the question appears, so that an
    // answer finds both. Class and row stay 0 because a boost needs only its number and stock key.
    heartPurchase_.ask({"boost", price, {boost, 0, 0, countKey}});
    askingDialog_ = dialogs().root();
    createConfirmDialog(setting("dialog", "heart_confirm").asString(), kGetBoost);
}

// Three things must hold: the dialog still exists, it is the current root, and it is open.
// Existing alone is not enough, since another owner may keep a closed dialog alive for a while.
bool ShopScene::boostDialogStillOpen() const {
    const auto dialog = boostDialog_.lock();
    return dialog && dialog == dialogs().root() && dialogs().isOpen(dialog.get());
}

// Unlike boostDialog_, this is set by a heart press and cleared by the answer, so it ties one
// answer to one question.
bool ShopScene::askingDialogStillOpen() const {
    const auto dialog = askingDialog_.lock();
    return dialog && dialog == dialogs().root() && dialogs().isOpen(dialog.get());
}

// Handles the yes to a boost question in a fixed order: use up the payload, check that it belongs
// to an open boost dialog, check the hearts, store and pay, then redraw. Every refusal comes
// before the stock or the hearts are touched.
void ShopScene::getBoost(void*) {
    // An answer uses the question's payload up, whatever comes of it: only a new press asks again.
    const auto request = heartPurchase_.answer();
    // Must be read before the reset on the next line, after which the test would fail for every
    // answer.
    const bool asked = askingDialogStillOpen();
    askingDialog_.reset();
    // With no request the number falls back to 0, which isBoostItem rejects. The key is compared
    // as well, because another good's payload may also carry 1 or 2 as its number.
    const int boost = request ? request->payload.item : 0;
    const std::string countKey = request ? request->payload.key : std::string();
    if (!asked || !request || !isBoostItem(boost) || countKey != countKeyOf(boost)) {
        engine::logInfo("getBoost: no boost dialog waits for this answer; nothing is paid");
        return;
    }
    common::PurchaseFlow flow = purchaseFlow();
    if (!heartsStillCover(flow, *request)) return;
    // The sum is made in double, where the largest int plus one is still exact; adding in int
    // would overflow. The result is then brought back to an int for the store.
    flow.storeThenPay(request->price, [&countKey](engine::KeyValueStore& store) {
        store.setIntegerForKey(countKey, SafeNumber::toInt(static_cast<double>(store.getIntegerForKey(countKey, 0)) + 1.0));
    });

    // Compared with the balance left after the payment: with 50 hearts and a price of 30 the first
    // purchase leaves 20, so the heart button locks.
    const int price = heartPriceOf(section("item").at("boost").at(std::to_string(boost)), boost);
    if (!affordable(price)) lockButton(dialogs().btnHeart());
    updatePointLabel(0.0f);
    updateBoostDialogLabel(boost);
    // The purchase has put an item in stock, so a running boost is the only reason left to keep
    // the use button locked.
    if (!boostRuns()) unlockButton(dialogs().btnAction());
}

// Reads the count from the store again, so it must be called after the purchase is stored;
// otherwise the dialog and the panel would show the old stock.
void ShopScene::updateBoostDialogLabel(int boost) {
    const int count = userDefault->getIntegerForKey(countKeyOf(boost), 0);
    if (dialogs().imgDialog() != nullptr) replaceChild(dialogs().imgDialog(), makeBoostBody(boost, count), kTagConfirm);
    // Rewritten where the panel drew it, in line with its neighbours.
    rewriteBoostCounts();
}

// ------------------------------------------------------------------ starting a boost

int ShopScene::boostSeconds(int boost) const {
    // Multiplied as a real number so that part of a minute counts: 2.5 minutes give 150 seconds,
    // and 1.51 minutes give 90.6, stored as 90.
    const double minutes = section("item").at("boost").at(std::to_string(boost)).at("effect_time").asDouble();
    return SafeNumber::toInt(minutes * kSecondsPerMinute);
}

// The first tick comes a full second after the start, so the whole time is shown before it begins
// to fall. The stored boost and time must be set before this is called.
void ShopScene::startBoostCountdown() {
    schedule([this](float dt) { boostItemTimeCount(dt); }, 1.0f, engine::Scheduler::kRepeatForever, 1.0f,
             kBoostCountdownKey);
}

// Takes one item from stock and makes it the running boost. Buying and using are separate steps,
// so no hearts are involved here.
void ShopScene::boostUseBtnEvent(int boost) {
    Sounds::playSE(common::sound::kOpen);
    // Disabled before the checks, so a quick second tap cannot use another item.
    if (dialogs().btnAction() != nullptr) dialogs().btnAction()->setEnabled(false);
    const std::string countKey = countKeyOf(boost);
    const int count = userDefault->getIntegerForKey(countKey, 0);
    // The store is asked again because the stock or the running boost may have changed since the
    // dialog was drawn, for example when a share boost started meanwhile.
    if (count <= 0 || boostRuns()) {
        engine::logInfo("boost %d: none in stock or a boost already runs; not started", boost);
        return;
    }
    if (dialogs().root()) dialogs().root()->setVisible(false);

    // The check above keeps the new count at 0 or more. Stock, running boost and time are written
    // together before one flush, so the item's cost and its effect belong to the same save.
    userDefault->setIntegerForKey(countKey, count - 1);
    userDefault->setIntegerForKey(StoreKeys::kIsBoost, boost);
    userDefault->setIntegerForKey(StoreKeys::kBoostTime, boostSeconds(boost));
    userDefault->flush();
    ext::GoogleAnalytics::trackEvent("RESULT", "ITEM", StoreKeys::indexed("ブースト%02d", boost).c_str(), 0);

    // The refreshes below follow the writes because they work from the stored boost; called
    // earlier, updateBoostLabel would find no boost running and draw no countdown.
    updateBoostLabel(nullptr);
    rewriteBoostCounts();  // the panel shows the stock the store now holds
    setItemBtnEvent(nullptr);
    updateFecundity();
    startBoostCountdown();
}

void ShopScene::startShareBoost(void*) {
    // Any running boost blocks the start, the share boost included, so a repeated report neither
    // restarts nor lengthens it.
    const int running = userDefault->getIntegerForKey(StoreKeys::kIsBoost, 0);
    if (running != 0) {
        engine::logInfo("share boost ignored: boost %d runs with %d seconds left", running,
                        userDefault->getIntegerForKey(StoreKeys::kBoostTime, 0));
        return;
    }
    engine::logInfo("boost start");
    // Only the share dialog the report answers is closed, and only while it is still open.
    if (const auto share = shareDialog_.lock(); share && share == dialogs().root() && dialogs().isOpen(share.get())) hideDialog();
    // No stock is reduced, as a share boost is not held as an item. Its length comes from the
    // settings entry "99", beside those of items 1 and 2.
    userDefault->setIntegerForKey(StoreKeys::kIsBoost, kShareBoost);
    userDefault->setIntegerForKey(StoreKeys::kBoostTime, boostSeconds(kShareBoost));
    userDefault->flush();
    setItemBtnEvent(nullptr);
    updateFecundity();
    startBoostCountdown();
    // A boost dialog left open keeps no usable button while the share boost runs.
    if (boostDialogStillOpen()) lockButton(dialogs().btnAction());
}

// ------------------------------------------------------------------ countdowns

void ShopScene::updateBoostLabel(void*) {
    const int boost = userDefault->getIntegerForKey(StoreKeys::kIsBoost, 0);
    // Zero means that no boost runs; the panel's labels are then set anew instead of a countdown
    // being written.
    if (boost == 0) {
        setOtherLabel();
        return;
    }
    const int left = userDefault->getIntegerForKey(StoreKeys::kBoostTime, 0);
    // Split into whole minutes and remaining seconds: 125 seconds left become 2 and 5.
    const std::string text =
        TextFormat::format(section("item").at("boost").at("common_text").asString(), {left / 60, left % 60});
    const bool share = boost == kShareBoost;
    engine::Node* parent = share ? static_cast<engine::Node*>(imgBoost) : layoutBoost();
    if (parent == nullptr) return;
    // Gives 2200 on imgBoost for the share boost, and 2201 or 2202 on layoutBoost for items 1 and
    // 2, so each countdown is found again on the next call.
    const int tag = share ? kTagCountdownBase : kTagCountdownBase + boost;
    // An existing label only gets new text, which avoids building one every second. If the tag is
    // missing, or its node is not a label, a new label is made below.
    if (auto* label = dynamic_cast<engine::Label*>(parent->getChildByTag(tag))) {
        label->setString(text);
        return;
    }
    const engine::Size size = parent->getContentSize();
    // The formula centres the countdown in the boost's own column: x is 90 for boost 1 and 246 for
    // boost 2.
    const engine::Vec2 at = share ? engine::Vec2(size.width / 2, size.height / 2)
                                  : engine::Vec2(static_cast<float>(156 * boost - 66), size.height / 2 + kBoostCountdownRaise);
    auto label = makeLabel(text, share ? kShareCountdownSize : kBoostCountdownSize, engine::Vec2(0.5f, 0.5f), at,
                           share ? size.width : kBoostCountdownWidth);
    if (!label) return;
    label->setColor(share ? kShareCountdownColour : kBoostCountdownColour);
    parent->addChild(label, kLabelZ, tag);
}
