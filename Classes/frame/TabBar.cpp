// The tab bar at the bottom of the main, classes, shop and records screens, lifted above the
// banner's strip, and the badges that mark a tab with something new on its screen.

#include "frame/TabBar.h"

#include <array>

#include "ads/AdManager.h"
#include "frame/Common.h"
#include "frame/ScreenMakers.h"
#include "platform/director.h"
#include "platform/layout_loader.h"
#include "platform/log.h"
#include "platform/sprite.h"
#include "platform/store.h"
#include "services/StoreKeys.h"

using common::StoreKeys;

namespace {

constexpr int kTabCount = TabBar::kTabCount;
constexpr const char* kBadgeFrame = "batch.png";
// Badges are the only children the game adds to a tab; the name tells them from anything a layout adds.
constexpr const char* kBadgeName = "batch";
const engine::Vec2 kBadgePosition{100.0f, 80.0f};
constexpr float kBannerStripHeight = 150.0f;

// The persisted badge flag of tab 1 (home) to 4 (records); null for any other number.
const char* badgeKey(int tab) {
    static constexpr std::array<const char*, kTabCount> keys = {StoreKeys::kTabBadgeHome, StoreKeys::kTabBadgeClass,
                                                                StoreKeys::kTabBadgeShop, StoreKeys::kTabBadgeRecord};
    return tab >= 1 && tab <= kTabCount ? keys[static_cast<size_t>(tab - 1)] : nullptr;
}

bool showsBadge(const engine::Button& tab) { return tab.getChildByName(kBadgeName) != nullptr; }

void showBadge(engine::Button* tab) {
    if (tab == nullptr || showsBadge(*tab)) return;
    auto badge = engine::Sprite::createWithSpriteFrameName(kBadgeFrame);
    if (!badge) return;  // the cache has logged the missing frame
    badge->setPosition(kBadgePosition);
    tab->addChild(badge, 0, kBadgeName);
}

// The tab bar's lift above the bottom edge: the banner's height in design points.
float bannerLift(float scaleY, float winHeight) {
    const double sY = scaleY;
    if (sY <= 1.3 && sY > 1.0) return 100.0f * (1.0f / scaleY);
    if (winHeight == 960.0f || winHeight == 1136.0f) return 100.0f;
    return 100.0f * (1136.0f / winHeight);
}

// A new screen of the tab's page; null when it could not be made.
engine::ScenePtr makeScreenScene(int page) {
    ScreenId screen{};
    if (!ScreenMakers::screenOfPage(page, screen)) {
        engine::logError("tab bar: page %d has no screen", page);
        return nullptr;
    }
    return ScreenMakers::make(screen);
}

}  // namespace

engine::Button* TabBar::tabButton(int number) const {
    switch (number) {
        case 1: return btnHome_;
        case 2: return btnChara_;
        case 3: return btnShop_;
        case 4: return btnRecord_;
        default: return nullptr;
    }
}

void TabBar::build(int page) {
    const bool adsRemoved = screen_.userDefault->getBoolForKey(StoreKeys::kAdDelete);
    auto* director = engine::Director::getInstance();
    const engine::Size win = director->getWinSize();
    if (!adsRemoved) {
        // Takes the touches on the banner's strip so they never reach the screen below.
        auto backing = engine::Layout::create();
        backing->setBackgroundColor(engine::Color4B{0, 0, 0, 255});
        backing->setContentSize(engine::Size(win.width, kBannerStripHeight));
        backing->setAnchorPoint(engine::Vec2(0.0f, 0.0f));
        backing->setPosition(0.0f, 0.0f);
        backing->setTouchEnabled(true);
        screen_.addChild(backing, 9, Common::kTagBannerBacking);
    }

    engine::WidgetPtr root = engine::LayoutLoader::loadFile("Footer.json");
    if (!root) {
        engine::logError("tab bar: Footer.json could not be loaded; the screen has no tabs");
        return;
    }
    screen_.addChild(root, 10, Common::kTagFooter);
    root->setAnchorPoint(engine::Vec2(0.0f, 0.0f));
    root_ = root.get();

    const float scaleY = director->getOpenGLView()->getScaleY();
    engine::logInfo("Android!!scale:%f", static_cast<double>(scaleY));
    float y = 0.0f;
    if (!adsRemoved) {
        y = bannerLift(scaleY, win.height);
        screen_.userDefault->setIntegerForKey(StoreKeys::kBannerHeight, static_cast<int>(y));
        screen_.userDefault->flush();
    }
    engine::logInfo("tab bar y:%f", static_cast<double>(y));
    root->setPositionY(y);

    engine::Node* layoutFooter = root->findDescendantByName("layoutFooter");
    if (layoutFooter == nullptr) {
        engine::logError("tab bar: Footer.json has no layoutFooter; the tabs do nothing");
        return;
    }
    btnHome_ = engine::findWidgetByName<engine::Button>(layoutFooter, "btnHome");
    btnChara_ = engine::findWidgetByName<engine::Button>(layoutFooter, "btnChara");
    btnShop_ = engine::findWidgetByName<engine::Button>(layoutFooter, "btnShop");
    btnRecord_ = engine::findWidgetByName<engine::Button>(layoutFooter, "btnRecord");
    btnRecommend_ = engine::findWidgetByName<engine::Button>(layoutFooter, "btnRecommend");
    for (int tab = 1; tab <= kTabCount; ++tab) {
        Common::onTouchEnded(tabButton(tab), [this, tab] { onTabPressed(tab); });
    }
    Common::onTouchEnded(btnRecommend_, [] { Ads::AdManager::showWall(Ads::AdManager::kWallAdfurikun); });

    markCurrent(page);
    if (!screen_.userDefault->getBoolForKey(StoreKeys::kTutorialEnd)) {
        for (int tab = 1; tab <= kTabCount; ++tab) {
            if (auto* button = tabButton(tab)) button->setEnabled(false);
        }
    }
}

void TabBar::onTabPressed(int tab) {
    engine::Button* button = tabButton(tab);
    if (button == nullptr || swapPending_) return;
    // A class release runs on the main screen; only the home tab (its own) stays alive.
    if (tab != 1 && screen_.releaseClass != 0) return;
    if (!button->isBright()) {
        if (screen_.scrollMain != nullptr) screen_.scrollMain->scrollToTop(0.5f, true);
        return;
    }
    swapTo(tab);
}

void TabBar::swapTo(int page) {
    // Every tab stays dead until the new screen replaces this one, so two presses build one screen.
    std::array<bool, kTabCount> wasEnabled{};
    for (int tab = 1; tab <= kTabCount; ++tab) {
        engine::Button* button = tabButton(tab);
        wasEnabled[static_cast<size_t>(tab - 1)] = button != nullptr && button->isEnabled();
        if (button != nullptr) button->setEnabled(false);
    }
    swapPending_ = true;

    engine::ScenePtr scene = makeScreenScene(page);
    if (!scene) {
        // The running screen stays, and its tabs come back.
        swapPending_ = false;
        for (int tab = 1; tab <= kTabCount; ++tab) {
            if (auto* button = tabButton(tab)) button->setEnabled(wasEnabled[static_cast<size_t>(tab - 1)]);
        }
        return;
    }
    engine::Director::getInstance()->replaceScene(scene);
}

void TabBar::markCurrent(int page) {
    if (page >= 1 && page <= kTabCount) {
        screen_.userDefault->setBoolForKey(badgeKey(page), false);
        for (int tab = 1; tab <= kTabCount; ++tab) {
            engine::Button* button = tabButton(tab);
            if (button == nullptr) continue;
            if (tab == page) {
                button->setBright(false);
            } else {
                button->setEnabled(true);
                button->setBright(true);
            }
        }
    }
    screen_.userDefault->flush();
    showStoredBadges();
}

void TabBar::showStoredBadges() {
    for (int tab = 1; tab <= kTabCount; ++tab) {
        if (screen_.userDefault->getBoolForKey(badgeKey(tab))) showBadge(tabButton(tab));
    }
}

void TabBar::addBadge(int tab) {
    const char* key = badgeKey(tab);
    if (key == nullptr) return;
    screen_.userDefault->setBoolForKey(key, true);
    showBadge(tabButton(tab));
    screen_.userDefault->flush();
}

void TabBar::hideBadge(int tab) {
    const char* key = badgeKey(tab);
    if (key == nullptr) return;
    screen_.userDefault->setBoolForKey(key, false);
    if (engine::Button* button = tabButton(tab)) {
        while (button->getChildByName(kBadgeName) != nullptr) button->removeChildByName(kBadgeName);
    }
    screen_.userDefault->flush();
}
