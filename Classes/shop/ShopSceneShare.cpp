// The two free rewards of the heart panel: the share dialog, whose share sheet ends in the share
// boost (ShopSceneBoosts.cpp starts it), and the review dialog, whose first press ever gives one
// item each of the two boosts named in the settings.
//
// The review button takes one press per dialog, and the reward is stored together with its flag
// in one flush, so a second press, a later visit or a kill can never give it twice.

#include "shop/ShopScene.h"

#include <string>

#include "Zandor/Zandor.h"
#include "ads/OpenUrl.h"
#include "platform/label.h"
#include "platform/layout_loader.h"
#include "platform/log.h"
#include "platform/sprite_frame.h"
#include "platform/store.h"
#include "platform/system.h"
#include "services/GameConstants.h"
#include "services/SafeNumber.h"
#include "services/Sounds.h"
#include "services/StoreKeys.h"
#include "services/TextFormat.h"

namespace {

using common::StoreKeys;
using common::TextFormat;

constexpr int kShareBodySize = 28;
constexpr int kReviewBodySize = 25;
constexpr float kBodyRaise = 20.0f;
constexpr int kSharePlacement = 0;
// "status_flag" 1 shows the review dialog without its text.
constexpr int kReviewTextHidden = 1;
constexpr const char* kReviewBonusKeys[] = {"review_bonus1", "review_bonus2"};
// The pictures of the charges and removal dialogs, loaded with the first of them.
constexpr const char* kGoodsDialogSheet = "stage/shop_dialog.plist";

}  // namespace

engine::WidgetPtr ShopScene::loadGoodsDialog(const char* file, engine::ImageView*& panel) {
    engine::WidgetPtr root = engine::LayoutLoader::loadFile(file);
    panel = root ? engine::findWidgetByName<engine::ImageView>(root.get(), "imgDialog") : nullptr;
    if (panel == nullptr) {
        engine::logError("shop: %s cannot be loaded or has no imgDialog; no dialog", file);
        return nullptr;
    }
    loadGoodsDialogSheet();
    return root;
}

void ShopScene::loadGoodsDialogSheet() {
    auto* frames = engine::SpriteFrameCache::getInstance();
    if (!frames->isSpriteFramesWithFileLoaded(kGoodsDialogSheet)) frames->addSpriteFramesWithFile(kGoodsDialogSheet);
}

// ------------------------------------------------------------------ share

void ShopScene::createShareDialog() {
    // The picture the share sheet may attach: the screen as it is now, before the dialog covers it.
    screenShotTrimming();
    dialogs().closeAll();
    engine::ImageView* panel = nullptr;
    engine::WidgetPtr root = loadGoodsDialog("DialogShare.json", panel);
    if (!root) return;
    auto* twitter = engine::findWidgetByName<engine::Button>(panel, "btnTwitter");
    auto* facebook = engine::findWidgetByName<engine::Button>(panel, "btnFacebook");
    auto* close = engine::findWidgetByName<engine::Button>(panel, "btnClose");
    if (twitter == nullptr || facebook == nullptr || close == nullptr) {
        engine::logError("share dialog: DialogShare.json lacks btnTwitter, btnFacebook or btnClose; no dialog");
        return;
    }
    dialogs().adopt(root, panel);
    dialogs().setBtnClose(close);
    shareDialog_ = root;

    const engine::Value& share = section("item").at("boost").at(std::to_string(kShareBoost));
    const std::string text = TextFormat::format(
        share.at("dialog_text").asString(),
        {share.at("effect_time").asInt(), setting("common", "unit_power").asString(),
         static_cast<double>(share.at("effect_mag").asFloat())});
    const engine::Size size = panel->getContentSize();
    if (auto body = makeLabel(text, kShareBodySize, engine::Vec2(0.5f, 0.5f),
                              engine::Vec2(size.width / 2, size.height / 2 + kBodyRaise), size.width)) {
        body->setLineHeight(static_cast<float>(getLineHeight(static_cast<float>(kShareBodySize))));
        replaceChild(panel, body, kTagConfirm);
    }
    setShareBtnEvent();
    onTouchEnded(close, [this, close, own = root.get()] {
        Sounds::playSE(common::sound::kClose);
        close->setEnabled(false);
        if (dialogs().root().get() == own) hideDialog();
    });

    addChild(root, kDialogZ, kTagDialog);
    showDialog();
    drawShareInterstitial();
}

void ShopScene::drawShareInterstitial() {
    // Drawn whatever follows, so the random sequence does not depend on the state.
    const int draw = static_cast<int>(engine::System::random32() % 100) + 1;
    if (userDefault->getBoolForKey(StoreKeys::kAdDelete) || !userDefault->getBoolForKey(StoreKeys::kTutorialEnd)) {
        return;
    }
    const auto it = adFrequency().find("SHARE_DIALOG");
    int chance = it == adFrequency().end() ? 0 : it->second.asInt();
    // The ad configuration's frequency wins whenever it is not 0, its absent mark (-99) included.
    if (const int configured = Zandor::getFrequency("3", kSharePlacement); configured != 0) chance = configured;
    if (draw <= chance) showInterstitial(kSharePlacement);
}

// ------------------------------------------------------------------ review

void ShopScene::createReviewDialog() {
    dialogs().closeAll();
    engine::ImageView* panel = nullptr;
    engine::WidgetPtr root = loadGoodsDialog("DialogReview.json", panel);
    if (!root) return;
    auto* review = engine::findWidgetByName<engine::Button>(panel, "btnReview");
    auto* close = engine::findWidgetByName<engine::Button>(panel, "btnClose");
    if (review == nullptr || close == nullptr) {
        engine::logError("review dialog: DialogReview.json lacks btnReview or btnClose; no dialog");
        return;
    }
    dialogs().adopt(root, panel);
    dialogs().setBtnClose(close);

    engine::Widget* own = root.get();
    onTouchEnded(review, [this, review, own] { reviewBtnEvent(*review, own); });
    if (StoreKeys::kStatusFlag.read(*userDefault) != kReviewTextHidden) {
        const engine::Value& boosts = section("item").at("boost");
        const std::string text = TextFormat::format(
            setting("dialog", "review").asString(),
            {boosts.at("1").at("name").asString(), boosts.at("2").at("name").asString()});
        const engine::Size size = panel->getContentSize();
        // Hangs from its top edge, so a longer text grows downwards.
        if (auto body = makeLabel(text, kReviewBodySize, engine::Vec2(0.5f, 1.0f),
                                  engine::Vec2(size.width / 2, size.height / 2 + kBodyRaise), size.width)) {
            body->setLineHeight(static_cast<float>(getLineHeight(static_cast<float>(kReviewBodySize))));
            replaceChild(panel, body, kTagConfirm);
        }
    }
    onTouchEnded(close, [this, close, own] {
        Sounds::playSE(common::sound::kClose);
        close->setEnabled(false);
        if (dialogs().root().get() == own) hideDialog();
    });

    addChild(root, kDialogZ, kTagDialog);
    showDialog();
}

void ShopScene::reviewBtnEvent(engine::Button& review, const engine::Widget* own) {
    Sounds::playSE(common::sound::kOpen);
    review.setEnabled(false);
    const std::string address = OpenUrl::storePageAddress(setting("app", "STORE_URL_PATTERN").asString(),
                                                          setting("app", "PACKAGE_NAME").asString());
    if (!address.empty()) OpenUrl::show(address.c_str());
    const std::string thanks = setting("dialog", "review_res_text").asString();
    if (dialogs().root().get() == own) {
        hideDialog(thanks);
    } else {
        createNormalDialog(thanks);
    }
    giveReviewReward();
}

void ShopScene::giveReviewReward() {
    if (userDefault->getBoolForKey(StoreKeys::kGetReviewItem, false)) {
        engine::logInfo("review: the reward was given before; nothing more");
        return;
    }
    bool given = false;
    for (const char* key : kReviewBonusKeys) {
        const int boost = setting("dialog", key).asInt();
        if (!isBoostItem(boost)) {
            engine::logWarning("review: dialog/%s is %d, not boost 1 or 2; that bonus is left out", key, boost);
            continue;
        }
        const std::string countKey = common::StoreKeys::boostCount(boost);
        const int held = userDefault->getIntegerForKey(countKey, 0);
        userDefault->setIntegerForKey(countKey, common::SafeNumber::toInt(static_cast<double>(held) + 1.0));
        given = true;
    }
    if (!given) {
        // The player's one reward stays for a table that names a boost.
        engine::logWarning("review: no bonus names a boost; the reward is kept for later");
        return;
    }
    userDefault->setBoolForKey(StoreKeys::kGetReviewItem, true);
    userDefault->flush();

    updateBoostLabel(nullptr);
    // With a boost running the line above rewrote only the countdown.
    if (boostRuns()) rewriteBoostCounts();
    updatePointLabel(0.0f);
}
