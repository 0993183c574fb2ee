#include "frame/Header.h"

#include <cstdint>
#include <string>

#include "ads/AdManager.h"
#include "ads/OpenUrl.h"
#include "frame/Common.h"
#include "platform/actions.h"
#include "platform/director.h"
#include "platform/label.h"
#include "platform/layout_loader.h"
#include "platform/log.h"
#include "platform/store.h"
#include "services/GameManager.h"
#include "services/SafeNumber.h"
#include "services/StoreKeys.h"

namespace {

using common::SafeNumber;
using common::StoreKeys;

constexpr const char* kIncomeTick = "updateNaviBarLabel";
constexpr const char* kRatePulse = "fecundityLabelScalAnimation";
constexpr int kHeaderZ = 10;
constexpr int kLabelZ = 5;
constexpr int kCountLabelSize = 28;
constexpr int kRateLabelSize = 24;
const engine::Color3B kBlack{0, 0, 0};
const engine::Color3B kBoostOrange{255, 156, 33};

bool bitmapFontMode() { return GameManager::getInstance()->fontMode == 1; }

// The rate label's scale at rest: its point size over the font's 50 in bitmap-font mode.
float restingRateScale() { return bitmapFontMode() ? static_cast<float>(kRateLabelSize) / 50.0f : 1.0f; }

std::string countText(Common& screen) {
    const int64_t count = SafeNumber::storedCount(screen.userDefault->getStringForKey(StoreKeys::kCurrentCount, "0"),
                                                  StoreKeys::kCurrentCount.name);
    return screen.numberFormat(count, screen.setting("common", "unit").asString());
}

std::string rateText(Common& screen) {
    const double rate = SafeNumber::storedCountReal(screen.userDefault->getStringForKey(StoreKeys::kFecundity, "0"),
                                                    StoreKeys::kFecundity.name);
    return screen.numberFormatDouble(rate, screen.setting("common", "unit_power").asString()) + "/秒";
}

}  // namespace

void Header::build(int page) {
    engine::WidgetPtr root = engine::LayoutLoader::loadFile("Header.json");
    if (!root) {
        engine::logError("header: Header.json could not be loaded; the screen has no header");
        return;
    }
    screen_.addChild(root, kHeaderZ, Common::kTagHeader);
    root->setAnchorPoint(engine::Vec2(0.0f, 1.0f));
    root->setPositionY(engine::Director::getInstance()->getWinSize().height);
    root_ = root.get();
    layoutHeader_ = engine::findWidgetByName<engine::Layout>(root.get(), "layoutHeader");
    if (layoutHeader_ == nullptr) {
        engine::logError("header: Header.json has no layoutHeader; no labels or buttons");
        return;
    }

    const engine::Size& size = root->getContentSize();
    auto countLabel = screen_.createWithFont(countText(screen_), Common::kFont, kCountLabelSize);
    countLabel->setAnchorPoint(engine::Vec2(0.5f, 0.5f));
    countLabel->setPosition(size.width / 2, size.height / 2 + 20);
    countLabel->setColor(kBlack);
    countLabel->setAlignment(engine::TextHAlignment::CENTER);
    layoutHeader_->addChild(countLabel, kLabelZ, Common::kTagCountLabel);

    auto rateLabel = screen_.createWithFont(rateText(screen_), Common::kFont, kRateLabelSize);
    rateLabel->setAnchorPoint(engine::Vec2(0.5f, 0.5f));
    rateLabel->setPosition(size.width / 2, size.height / 2 - 15);
    rateLabel->setColor(kBlack);
    rateLabel->setAlignment(engine::TextHAlignment::CENTER);
    layoutHeader_->addChild(rateLabel, kLabelZ, Common::kTagRateLabel);

    btnTm_ = engine::findWidgetByName<engine::Button>(layoutHeader_, "btnTm");
    btnApp_ = engine::findWidgetByName<engine::Button>(layoutHeader_, "btnApp");
    if (page >= 1 && page <= 4) {
        if (btnTm_ != nullptr) btnTm_->setVisible(true);
        if (btnApp_ != nullptr) btnApp_->setVisible(true);
        screen_.setNaviButtonEvent();
    }
    Common& screen = screen_;
    screen_.schedule([&screen](float dt) { screen.updateNaviBarLabel(dt); }, 0.05f, kIncomeTick);
}

void Header::wireButtons() {
    Common& screen = screen_;
    Common::onTouchEnded(btnTm_, [&screen] {
        const std::string url = screen.setting("app", "DEVELOPER_PAGE_URL").asString();
        OpenUrl::show(url.c_str());
    });
    Common::onTouchEnded(btnApp_, [] { Ads::AdManager::showWall(Ads::AdManager::kWallAdfurikun); });
}

void Header::showCounts(bool boostRunning) {
    engine::Node* countLabel =
        layoutHeader_ != nullptr ? layoutHeader_->getChildByTag(Common::kTagCountLabel) : nullptr;
    engine::Node* rateLabel = layoutHeader_ != nullptr ? layoutHeader_->getChildByTag(Common::kTagRateLabel) : nullptr;
    if (auto* label = dynamic_cast<engine::Label*>(countLabel)) label->setString(countText(screen_));
    if (auto* label = dynamic_cast<engine::Label*>(rateLabel)) label->setString(rateText(screen_));

    if (!boostRunning) {
        if (screen_.isScheduled(kRatePulse)) {
            screen_.unschedule(kRatePulse);
            if (rateLabel != nullptr) rateLabel->runAction(engine::ScaleTo::create(0.4f, restingRateScale()));
        }
        if (rateLabel != nullptr) rateLabel->setColor(kBlack);
        return;
    }
    if (rateLabel != nullptr) rateLabel->setColor(kBoostOrange);
    // Scheduling again would restart its timing, and a pulse every 0.5 s would never come.
    if (!screen_.isScheduled(kRatePulse)) {
        Common& screen = screen_;
        screen_.schedule([&screen](float dt) { screen.fecundityLabelScalAnimation(dt); }, 0.5f,
                         engine::Scheduler::kRepeatForever, 0.5f, kRatePulse);
    }
}

void Header::pulseRate() {
    if (layoutHeader_ == nullptr) return;
    auto* label = layoutHeader_->getChildByTag(Common::kTagRateLabel);
    if (label == nullptr) return;
    const float rest = restingRateScale();
    const float swollen = bitmapFontMode() ? 0.552f : 1.2f;
    const float target = label->getScaleX() <= rest ? swollen : rest;
    label->runAction(engine::ScaleTo::create(0.4f, target));
}
