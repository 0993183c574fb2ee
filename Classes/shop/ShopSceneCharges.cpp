// Instant-production charges: the charges dialog tells what one charge of a kind adds at the
// present production rate and how many are held; its use button asks, and a yes adds the gain to
// the counts and takes one charge. Charges are bought only in the platform's purchase view.
//
// A charge is used at most once: the use button is disabled when pressed (the question's no gives
// it back), the question's payload is used up by its answer, and with none held nothing is added.
// The gain is stored before the charge is taken, so a kill in between never takes a charge for
// nothing. Counts are read as real numbers and floored, so no stored text can overflow them.

#include "shop/ShopScene.h"

#include <cfloat>
#include <cmath>
#include <memory>
#include <string>

#include "ads/AdManager.h"
#include "ads/GoogleAnalytics.h"
#include "platform/label.h"
#include "platform/layout_loader.h"
#include "platform/log.h"
#include "platform/sprite.h"
#include "platform/store.h"
#include "services/GameConstants.h"
#include "services/PointManager.h"
#include "services/SafeNumber.h"
#include "services/Sounds.h"
#include "services/StoreKeys.h"
#include "services/TextFormat.h"

namespace {

using common::PointManager;
using common::SafeNumber;
using common::StoreKeys;

constexpr const char* kChargesLayout = "DialogItem.json";
constexpr int kLabelZ = 2;
constexpr int kTextSize = 25;
constexpr float kBodyDrop = 90.0f;
constexpr float kPictureRaise = 115.0f;
constexpr float kLabelRefreshDelay = 0.1f;
constexpr const char* kLabelRefreshKey = "chargesUsedRefresh";
const engine::Color3B kSpentGrey{166, 166, 166};

// A sum or product past the double range stays at its largest value.
double keptFinite(double value) { return std::isinf(value) ? std::copysign(DBL_MAX, value) : value; }

// Zero or more and finite, floored: the fraction of a stored count is dropped on reading.
double storedCount(const engine::KeyValueStore& store, const char* key) {
    return std::floor(SafeNumber::storedCountReal(store.getStringForKey(key, "0"), key));
}

void greyOut(engine::Button& use) {
    use.setColor(kSpentGrey);
    use.setEnabled(false);
}

}  // namespace

bool ShopScene::isChargeKind(int kind) { return kind >= 1 && kind <= PointManager::kChargeKinds; }

int ShopScene::chargeSeconds(int kind) const {
    const int seconds = section("item").at("charges").at(std::to_string(kind)).at("value").asInt();
    if (seconds >= 0) return seconds;
    engine::logWarning("charges %d: a value of %d seconds is not a gain; read as 0", kind, seconds);
    return 0;
}

double ShopScene::chargeGain(int kind) const {
    // A rate of 0 gains 0 and still uses a charge; a damaged rate reads as 0 or the largest double.
    const double rate = SafeNumber::storedCountReal(userDefault->getStringForKey(StoreKeys::kFecundity, "0"),
                                                    StoreKeys::kFecundity.name);
    return keptFinite(rate * static_cast<double>(chargeSeconds(kind)));
}

std::string ShopScene::chargesBodyText(int kind) {
    const int seconds = chargeSeconds(kind);
    return common::TextFormat::format(
        section("item").at("charges").at("dialog_text").asString(),
        {numberFormat(seconds, ""), seconds / 60,
         numberFormat(SafeNumber::toInt64(chargeGain(kind)), setting("common", "unit").asString()),
         PointManager::getItemCount(kind)});
}

engine::WidgetPtr ShopScene::openChargesDialog() const {
    engine::WidgetPtr dialog = chargesDialog_.lock();
    return dialog && dialogs().isOpen(dialog.get()) ? dialog : nullptr;
}

// ------------------------------------------------------------------ the dialog

void ShopScene::createChargesDialog(int kind) {
    if (!isChargeKind(kind)) {
        engine::logWarning("charges dialog: no charges of kind %d", kind);
        return;
    }
    dialogs().closeAll();
    engine::ImageView* panel = nullptr;
    engine::WidgetPtr root = loadGoodsDialog(kChargesLayout, panel);
    if (!root) return;
    auto* plate = engine::findWidgetByName<engine::ImageView>(panel, "imgLabel");
    auto* use = engine::findWidgetByName<engine::Button>(panel, "btnUse");
    auto* buy = engine::findWidgetByName<engine::Button>(panel, "btnBuy");
    auto* close = engine::findWidgetByName<engine::Button>(panel, "btnClose");
    if (plate == nullptr || use == nullptr || buy == nullptr || close == nullptr) {
        engine::logError("charges dialog: %s lacks imgLabel, btnUse, btnBuy or btnClose; no dialog", kChargesLayout);
        return;
    }
    dialogs().setChargesDialogNo(kind);
    dialogs().adopt(root, panel);
    dialogs().setImgLabel(plate);
    dialogs().setBtnAction(use);
    dialogs().setBtnBuy(buy);
    dialogs().setBtnClose(close);
    dialogs().setBtnHeart(nullptr);
    chargesDialog_ = root;

    if (PointManager::getItemCount(kind) < 1) greyOut(*use);
    const engine::Value& entry = section("item").at("charges").at(std::to_string(kind));
    const engine::Size plateSize = plate->getContentSize();
    replaceChild(plate,
                 makeLabel(entry.at("name").asString(), kTextSize, engine::Vec2(0.5f, 0.5f),
                           engine::Vec2(plateSize.width / 2, plateSize.height / 2), plateSize.width),
                 kTagConfirm);
    const engine::Size size = panel->getContentSize();
    if (auto body = makeLabel(chargesBodyText(kind), kTextSize, engine::Vec2(0.5f, 0.5f),
                              engine::Vec2(size.width / 2, size.height / 2 - kBodyDrop), size.width)) {
        body->setLineHeight(static_cast<float>(getLineHeight(static_cast<float>(kTextSize))));
        replaceChild(panel, body, kTagConfirm);
    }
    if (auto picture = engine::Sprite::createWithSpriteFrameName(entry.at("path").asString())) {
        picture->setAnchorPoint(engine::Vec2(0.5f, 0.5f));
        picture->setPosition(size.width / 2, size.height / 2 + kPictureRaise);
        panel->addChild(picture, kLabelZ, kTagDialogPicture);
    }

    // Held weakly: the handler lives inside the dialog it names.
    onTouchEnded(use, [this, kind, use, own = std::weak_ptr<engine::Widget>(root)] {
        if (const engine::WidgetPtr dialog = own.lock()) chargesUseBtnEvent(kind, *use, dialog);
    });
    onTouchEnded(buy, [this, buy, own = root.get()] { chargesBuyBtnEvent(*buy, own); });
    onTouchEnded(close, [this, close, own = root.get()] {
        Sounds::playSE(common::sound::kClose);
        close->setEnabled(false);
        if (dialogs().root().get() == own) hideDialog();
    });

    addChild(root, kDialogZ, kTagChargesDialog);
    showDialog();
}

void ShopScene::updateChargesDialog(void*) {
    const int kind = dialogs().chargesDialogNo();
    engine::WidgetPtr dialog = openChargesDialog();
    if (!dialog || !isChargeKind(kind)) {
        engine::logInfo("updateChargesDialog: no charges dialog is open; nothing to rewrite");
        dialogs().setChargesDialogNo(0);
        return;
    }
    // Its own panel: a dialog opened over it may hold dialogs().imgDialog() now.
    engine::Node* panel = engine::findWidgetByName<engine::ImageView>(dialog.get(), "imgDialog");
    if (auto* body = panel != nullptr ? dynamic_cast<engine::Label*>(panel->getChildByTag(kTagConfirm)) : nullptr) {
        body->setString(chargesBodyText(kind));
    }
}

// ------------------------------------------------------------------ buttons

void ShopScene::chargesUseBtnEvent(int kind, engine::Button& use, const engine::WidgetPtr& own) {
    Sounds::playSE(common::sound::kClose);
    use.setEnabled(false);
    if (dialogs().root() != own) return;
    if (PointManager::getItemCount(kind) < 1) {
        engine::logInfo("charges %d: none held; nothing to use", kind);
        greyOut(use);
        return;
    }
    heartPurchase_.ask({"charges", 0, {kind, 0, 0, {}}});
    askingDialog_ = own;
    // A no gives the button back while the dialog is open and a charge is still held.
    const std::weak_ptr<engine::Widget> asked = own;
    engine::Button* button = &use;
    const auto giveBack = [this, asked, kind, button] {
        const engine::WidgetPtr dialog = asked.lock();
        if (dialog && dialogs().isOpen(dialog.get()) && PointManager::getItemCount(kind) >= 1) button->setEnabled(true);
    };
    if (!dialogs().confirmAction(setting("dialog", "charges_confirm").asString(), kUseCharges, giveBack)) giveBack();
}

void ShopScene::chargesBuyBtnEvent(engine::Button& buy, const engine::Widget* own) {
    Sounds::playSE(common::sound::kClose);
    buy.setEnabled(false);
    if (dialogs().root().get() != own) return;
    if (dialogs().btnClose() != nullptr) dialogs().btnClose()->setEnabled(false);
    hideDialog();
    Ads::AdManager::showPurchaseView();
}

// ------------------------------------------------------------------ using a charge

void ShopScene::useChargesItem(void*) {
    // An answer uses the question's payload up, whatever comes of it.
    const auto request = heartPurchase_.answer();
    const int kind = request ? request->payload.item : 0;
    const engine::WidgetPtr asking = askingDialog_.lock();
    const engine::WidgetPtr dialog = openChargesDialog();
    askingDialog_.reset();
    if (!dialog || asking != dialog || dialog != dialogs().root() || !isChargeKind(kind)) {
        engine::logInfo("useCharges: no charges dialog waits for this answer; nothing is used");
        return;
    }
    const int held = PointManager::getItemCount(kind);
    if (held < 1) {
        engine::logWarning("useCharges: no charges of kind %d are held; nothing is used", kind);
        return;
    }
    addToCounts(chargeGain(kind));
    PointManager::setItemCount(kind, held - 1);

    if (auto* close = engine::findWidgetByName<engine::Button>(dialog.get(), "btnClose")) close->setEnabled(false);
    dialogs().setChargesDialogNo(0);
    hideDialog(setting("dialog", "charges_res_text").asString());
    scheduleOnce([this](float dt) { updateChargesLabel(dt); }, kLabelRefreshDelay, kLabelRefreshKey);
    ext::GoogleAnalytics::trackEvent("RESULT", "ITEM", common::StoreKeys::indexed("増殖%02d", kind).c_str(), 0);
}

void ShopScene::addToCounts(double gain) {
    const double total = keptFinite(storedCount(*userDefault, StoreKeys::kTotalCount) + gain);
    const double current = keptFinite(storedCount(*userDefault, StoreKeys::kCurrentCount) + gain);
    userDefault->setStringForKey(StoreKeys::kTotalCount, SafeNumber::sixDecimals(total));
    userDefault->setStringForKey(StoreKeys::kCurrentCount, SafeNumber::sixDecimals(current));
    userDefault->flush();
}
