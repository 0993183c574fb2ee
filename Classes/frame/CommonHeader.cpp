// The header on the main, classes, shop and records screens, the income tick that keeps its
// labels up to date, and the boost countdown.

#include "frame/Common.h"

#include <algorithm>
#include <climits>
#include <cstdint>

#include "ads/AdManager.h"
#include "ads/OpenUrl.h"
#include "frame/RaidController.h"
#include "platform/actions.h"
#include "platform/director.h"
#include "platform/layout_loader.h"
#include "platform/log.h"
#include "platform/notification_center.h"
#include "platform/store.h"
#include "platform/system.h"
#include "services/GameManager.h"
#include "services/SafeNumber.h"
#include "services/StoreKeys.h"

namespace {

using common::SafeNumber;
using common::StoreKeys;

constexpr const char* kIncomeTick = "updateNaviBarLabel";
constexpr const char* kRatePulse = "fecundityLabelScalAnimation";
constexpr const char* kBoostCountdown = "boostItemTimeCount";
constexpr int kCountLabelSize = 28;
constexpr int kRateLabelSize = 24;
const engine::Color3B kBlack{0, 0, 0};
const engine::Color3B kBoostOrange{255, 156, 33};

bool bitmapFontMode() { return GameManager::getInstance()->fontMode == 1; }

// The rate label's scale at rest: its point size over the font's 50 in bitmap-font mode.
float restingRateScale() { return bitmapFontMode() ? static_cast<float>(kRateLabelSize) / 50.0f : 1.0f; }

double storedDouble(const engine::KeyValueStore& store, const char* key) {
    return SafeNumber::storedCountReal(store.getStringForKey(key, "0"), key);
}

void post(const char* name) { engine::NotificationCenter::getInstance()->postNotification(name); }

}  // namespace

void Common::createNaviBar(int page) {
    engine::WidgetPtr root = engine::LayoutLoader::loadFile("Header.json");
    if (!root) {
        engine::logError("header: Header.json could not be loaded; the screen has no header");
        return;
    }
    addChild(root, 10, kTagHeader);
    root->setAnchorPoint(engine::Vec2(0.0f, 1.0f));
    root->setPositionY(engine::Director::getInstance()->getWinSize().height);
    headerRoot = root.get();
    layoutHeader = engine::findWidgetByName<engine::Layout>(root.get(), "layoutHeader");
    if (layoutHeader == nullptr) {
        engine::logError("header: Header.json has no layoutHeader; no labels or buttons");
        return;
    }

    const engine::Size& size = root->getContentSize();
    const int64_t count = SafeNumber::storedCount(userDefault->getStringForKey(StoreKeys::kCurrentCount, "0"),
                                                  StoreKeys::kCurrentCount.name);
    const std::string countText = numberFormat(count, setting("common", "unit").asString());
    auto countLabel = createWithFont(countText, kFont, kCountLabelSize);
    countLabel->setAnchorPoint(engine::Vec2(0.5f, 0.5f));
    countLabel->setPosition(size.width / 2, size.height / 2 + 20);
    countLabel->setColor(kBlack);
    countLabel->setAlignment(engine::TextHAlignment::CENTER);
    layoutHeader->addChild(countLabel, 5, kTagCountLabel);

    const std::string rateText = numberFormatDouble(storedDouble(*userDefault, StoreKeys::kFecundity),
                                                    setting("common", "unit_power").asString()) +
                                 "/秒";
    auto rateLabel = createWithFont(rateText, kFont, kRateLabelSize);
    rateLabel->setAnchorPoint(engine::Vec2(0.5f, 0.5f));
    rateLabel->setPosition(size.width / 2, size.height / 2 - 15);
    rateLabel->setColor(kBlack);
    rateLabel->setAlignment(engine::TextHAlignment::CENTER);
    layoutHeader->addChild(rateLabel, 5, kTagRateLabel);

    btnTm = engine::findWidgetByName<engine::Button>(layoutHeader, "btnTm");
    btnApp = engine::findWidgetByName<engine::Button>(layoutHeader, "btnApp");
    if (page >= 1 && page <= 4) {
        if (btnTm != nullptr) btnTm->setVisible(true);
        if (btnApp != nullptr) btnApp->setVisible(true);
        setNaviButtonEvent();
    }
    schedule([this](float dt) { updateNaviBarLabel(dt); }, 0.05f, kIncomeTick);
}

void Common::setNaviButtonEvent() {
    onTouchEnded(btnTm, [this] {
        const std::string url = setting("app", "DEVELOPER_PAGE_URL").asString();
        OpenUrl::show(url.c_str());
    });
    onTouchEnded(btnApp, [] { Ads::AdManager::showWall(Ads::AdManager::kWallAdfurikun); });
}

void Common::fecundityLabelScalAnimation(float) {
    if (layoutHeader == nullptr) return;
    auto* label = layoutHeader->getChildByTag(kTagRateLabel);
    if (label == nullptr) return;
    const float rest = restingRateScale();
    const float swollen = bitmapFontMode() ? 0.552f : 1.2f;
    const float target = label->getScaleX() <= rest ? swollen : rest;
    label->runAction(engine::ScaleTo::create(0.4f, target));
}

void Common::updateNaviBarLabel(float) {
    engine::KeyValueStore& store = *userDefault;
    const double current =
        storedDouble(store, StoreKeys::kCurrentCount) + storedDouble(store, StoreKeys::kFecundity) / 20;
    const double total = storedDouble(store, StoreKeys::kTotalCount) + storedDouble(store, StoreKeys::kFecundity) / 20;
    if (current > storedDouble(store, StoreKeys::kHighestCount)) {
        store.setStringForKey(StoreKeys::kHighestCount, SafeNumber::sixDecimals(current));
        if (page() == 4) post("updateHighestStatus");
    }
    store.setStringForKey(StoreKeys::kCurrentCount, SafeNumber::sixDecimals(current));
    store.setStringForKey(StoreKeys::kTotalCount, SafeNumber::sixDecimals(total));
    store.flush();

    engine::Node* countLabel = layoutHeader != nullptr ? layoutHeader->getChildByTag(kTagCountLabel) : nullptr;
    engine::Node* rateLabel = layoutHeader != nullptr ? layoutHeader->getChildByTag(kTagRateLabel) : nullptr;
    if (auto* label = dynamic_cast<engine::Label*>(countLabel)) {
        const int64_t count = SafeNumber::storedCount(store.getStringForKey(StoreKeys::kCurrentCount, "0"),
                                                      StoreKeys::kCurrentCount.name);
        label->setString(numberFormat(count, setting("common", "unit").asString()));
    }
    if (auto* label = dynamic_cast<engine::Label*>(rateLabel)) {
        label->setString(
            numberFormatDouble(storedDouble(store, StoreKeys::kFecundity), setting("common", "unit_power").asString()) +
            "/秒");
    }

    if (store.getIntegerForKey(StoreKeys::kIsBoost, 0) == 0) {
        if (isScheduled(kRatePulse)) {
            unschedule(kRatePulse);
            if (rateLabel != nullptr) rateLabel->runAction(engine::ScaleTo::create(0.4f, restingRateScale()));
        }
        if (rateLabel != nullptr) rateLabel->setColor(kBlack);
    } else {
        if (rateLabel != nullptr) rateLabel->setColor(kBoostOrange);
        // Scheduling again would restart its timing, and a pulse every 0.5 s would never come.
        if (!isScheduled(kRatePulse)) {
            schedule([this](float dt) { fecundityLabelScalAnimation(dt); }, 0.5f, engine::Scheduler::kRepeatForever,
                     0.5f, kRatePulse);
        }
    }
    if (page() == 4) post("updateStatus");

    raidController().resumeAfterReturn(page());
}

void Common::boostItemTimeCount(float) {
    engine::KeyValueStore& store = *userDefault;
    int left = store.getIntegerForKey(StoreKeys::kBoostTime, 0);
    engine::logInfo("Boost残り:%d", left);
    left = left > INT_MIN ? left - 1 : left;
    if (left <= 0) {
        unschedule(kBoostCountdown);
        store.setIntegerForKey(StoreKeys::kBoostTime, 0);
        store.setIntegerForKey(StoreKeys::kIsBoost, 0);
        updateFecundity();
        if (page() == 3 && dialogs().chargesDialogNo() != 0) post("updateChargesDialog");
    } else {
        store.setIntegerForKey(StoreKeys::kBoostTime, left);
    }
    store.flush();
    if (page() == 3) {
        post("updateBoostLabel");
        post("updateBoostButton");
    }
}
