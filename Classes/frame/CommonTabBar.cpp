// The tab bar at the bottom of the main, classes, shop and records screens, lifted above the
// banner's strip, and the badges that mark a tab with something new on its screen.

#include "frame/Common.h"

#include <array>

#include "ads/AdManager.h"
#include "frame/ScreenMakers.h"
#include "platform/director.h"
#include "platform/layout_loader.h"
#include "platform/log.h"
#include "platform/sprite.h"
#include "platform/store.h"
#include "services/StoreKeys.h"

using common::StoreKeys;

namespace {

constexpr int kTabCount = 4;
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

engine::Button* Common::tabButton(int tab) const {
    switch (tab) {
        case 1: return btnHome;
        case 2: return btnChara;
        case 3: return btnShop;
        case 4: return btnRecord;
        default: return nullptr;
    }
}

void Common::createTabBar(int page) {
    const bool adsRemoved = userDefault->getBoolForKey(StoreKeys::kAdDelete);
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
        addChild(backing, 9, kTagBannerBacking);
    }

    engine::WidgetPtr root = engine::LayoutLoader::loadFile("Footer.json");
    if (!root) {
        engine::logError("tab bar: Footer.json could not be loaded; the screen has no tabs");
        return;
    }
    addChild(root, 10, kTagFooter);
    root->setAnchorPoint(engine::Vec2(0.0f, 0.0f));
    footerRoot = root.get();

    const float scaleY = director->getOpenGLView()->getScaleY();
    engine::logInfo("Android!!scale:%f", static_cast<double>(scaleY));
    float y = 0.0f;
    if (!adsRemoved) {
        y = bannerLift(scaleY, win.height);
        userDefault->setIntegerForKey(StoreKeys::kBannerHeight, static_cast<int>(y));
        userDefault->flush();
    }
    engine::logInfo("tab bar y:%f", static_cast<double>(y));
    root->setPositionY(y);

    engine::Node* layoutFooter = root->findDescendantByName("layoutFooter");
    if (layoutFooter == nullptr) {
        engine::logError("tab bar: Footer.json has no layoutFooter; the tabs do nothing");
        return;
    }
    btnHome = engine::findWidgetByName<engine::Button>(layoutFooter, "btnHome");
    btnChara = engine::findWidgetByName<engine::Button>(layoutFooter, "btnChara");
    btnShop = engine::findWidgetByName<engine::Button>(layoutFooter, "btnShop");
    btnRecord = engine::findWidgetByName<engine::Button>(layoutFooter, "btnRecord");
    btnRecommend = engine::findWidgetByName<engine::Button>(layoutFooter, "btnRecommend");
    for (int tab = 1; tab <= kTabCount; ++tab) {
        onTouchEnded(tabButton(tab), [this, tab] { onTabPressed(tab); });
    }
    onTouchEnded(btnRecommend, [] { Ads::AdManager::showWall(Ads::AdManager::kWallAdfurikun); });

    updateTabBar(page);
    if (!userDefault->getBoolForKey(StoreKeys::kTutorialEnd)) {
        for (int tab = 1; tab <= kTabCount; ++tab) {
            if (auto* button = tabButton(tab)) button->setEnabled(false);
        }
    }
}

void Common::onTabPressed(int tab) {
    engine::Button* button = tabButton(tab);
    if (button == nullptr || tabSwapPending_) return;
    // A class release runs on the main screen; only the home tab (its own) stays alive.
    if (tab != 1 && releaseClass != 0) return;
    if (!button->isBright()) {
        if (scrollMain != nullptr) scrollMain->scrollToTop(0.5f, true);
        return;
    }
    swapToTab(tab);
}

void Common::swapToTab(int page) {
    // Every tab stays dead until the new screen replaces this one, so two presses build one screen.
    std::array<bool, kTabCount> wasEnabled{};
    for (int tab = 1; tab <= kTabCount; ++tab) {
        engine::Button* button = tabButton(tab);
        wasEnabled[static_cast<size_t>(tab - 1)] = button != nullptr && button->isEnabled();
        if (button != nullptr) button->setEnabled(false);
    }
    tabSwapPending_ = true;

    engine::ScenePtr scene = makeScreenScene(page);
    if (!scene) {
        // The running screen stays, and its tabs come back.
        tabSwapPending_ = false;
        for (int tab = 1; tab <= kTabCount; ++tab) {
            if (auto* button = tabButton(tab)) button->setEnabled(wasEnabled[static_cast<size_t>(tab - 1)]);
        }
        return;
    }
    engine::Director::getInstance()->replaceScene(scene);
}

void Common::updateTabBar(int page) {
    if (page >= 1 && page <= kTabCount) {
        userDefault->setBoolForKey(badgeKey(page), false);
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
    userDefault->flush();
    updateBatch(page);
}

void Common::updateBatch(int) {
    for (int tab = 1; tab <= kTabCount; ++tab) {
        if (userDefault->getBoolForKey(badgeKey(tab))) showBadge(tabButton(tab));
    }
}

void Common::addBatch(int tab) {
    const char* key = badgeKey(tab);
    if (key == nullptr) return;
    userDefault->setBoolForKey(key, true);
    showBadge(tabButton(tab));
    userDefault->flush();
}

void Common::hideBatch(int tab) {
    const char* key = badgeKey(tab);
    if (key == nullptr) return;
    userDefault->setBoolForKey(key, false);
    if (engine::Button* button = tabButton(tab)) {
        while (button->getChildByName(kBadgeName) != nullptr) button->removeChildByName(kBadgeName);
    }
    userDefault->flush();
}
