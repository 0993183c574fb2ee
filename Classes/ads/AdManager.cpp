/*
 * Passes each ad request on to the network that handles it. Banners and icons go straight to
 * Adfurikun, the wall is picked by a type number, and the AppC and nend plugins are called
 * directly. Interstitials are decided at run time: the list that Zandor stored for its ad type "3"
 * gives a network id for each placement index. No state is kept here, so a later change of that
 * list takes effect at the next call.
 */
#include "ads/AdManager.h"

#include <cstdio>
#include <memory>
#include <string>
#include <utility>

#include "ads/Adfurikun.h"
#include "platform/director.h"
#include "platform/log.h"
#include "platform/scene.h"
#include "platform/sdk_appc.h"
#include "platform/sdk_nend.h"
#include "platform/sprite.h"
#include "platform/sprite_frame.h"
#include "services/SettingsTable.h"
#include "Zandor/Zandor.h"

namespace Ads {
namespace {

// Loading and showing must read the same Zandor list, because a placement is an index into it.
constexpr const char* kInterstitialType = "3";

// The settings table's "app" section: service keys, which are secrets and never logged.
engine::Value appSettings() {
    // Holding the shared pointer keeps the table alive while `settings` refers into it.
    const std::shared_ptr<common::SettingsTable> table = common::SettingsTable::shared();
    const engine::ValueMap& settings = table->table();
    const auto app = settings.find("app");
    return app != settings.end() ? app->second : engine::Value();
}

}  // namespace

void AdManager::loadIcon() { Adfurikun::loadIconAd(); }

void AdManager::showIcon() {
    engine::logInfo("Icon広告表示");
    Adfurikun::showIconAd();
}

void AdManager::hideIcon() { Adfurikun::hideIconAd(); }

void AdManager::loadBanner() { Adfurikun::loadBannerAd(); }

void AdManager::loadBanner(const engine::Vec2& /*position*/) { loadBanner(); }

void AdManager::showBanner() {
    engine::logInfo("バナー広告表示:Android");
    Adfurikun::showBannerAd();
}

void AdManager::hideBanner() {
    engine::logInfo("バナー広告を消す:Android");
    Adfurikun::hideBannerAd();
}

void AdManager::showWall(int type) {
    switch (type) {
        case 0:
            engine::logInfo("AppC openAdListView");
            engine::AppCCloudPlugin::Ad::openAdListView();
            break;
        case 1: engine::logInfo("gamefeat"); break;
        case 2: engine::logInfo("applipromotion"); break;
        case 3: engine::logInfo("imobile"); break;
        case 4: engine::logInfo("adcrops"); break;
        case kWallAdfurikun:
            engine::logInfo("Adfurikun");
            Adfurikun::showWall();
            break;
        default: engine::logWarning("ad wall type %d is unknown; nothing shown", type); break;
    }
}

void AdManager::loadAppC() {
    engine::logInfo("appC 初期化");
    // Options and media key are handed over before start, so the service starts with both in
    // place.
    engine::AppCCloudPlugin::setOptions(kAppCOptions);
    // The one media-key call the service offers, on Android too.
    engine::AppCCloudPlugin::setMK_iOS(appSettings().at("APPC_MEDIA_KEY").asString().c_str());
    engine::AppCCloudPlugin::start();
}

void AdManager::showPurchaseView() { engine::AppCCloudPlugin::Purchase::openPurchaseView(); }

void AdManager::getReleaseStatus() { engine::AppCCloudPlugin::getReleaseStatus(); }

// Reads both values from one copy of the section; the strings are locals that outlive the call
// taking their raw pointers.
void AdManager::createNendInterstitial() {
    const engine::Value app = appSettings();
    const std::string apiKey = app.at("NEND_API_KEY").asString();
    const std::string spotId = app.at("NEND_SPOT_ID").asString();
    engine::NendInterstitialModule::createNADInterstitial(apiKey.c_str(), spotId.c_str());
}

// Walks the placements in list order. Network ids 1, 5, 0 load AdFurikun, create the nend
// interstitial and skip the third; a network listed twice is asked twice. With no stored
// configuration the count is 0 and nothing is loaded.
void AdManager::loadInterstitialAd() {
    // The count is read again at every step, as the table may only grow meanwhile.
    for (int i = 0; i < Zandor::getAdTypeCount(kInterstitialType); ++i) {
        switch (Zandor::getAdNetwork(kInterstitialType, i)) {
            case kNetworkNone: break;
            case kNetworkNend: createNendInterstitial(); break;
            default: Adfurikun::loadInterstitial(); break;
        }
    }
}

// An index that is negative or past the end of the list yields Zandor::kAbsent (-99), which
// matches no case and so falls to AdFurikun. Only an explicit 0 shows nothing.
void AdManager::showInterstitialAd(int placement) {
    engine::logInfo("showInterstitial");
    switch (Zandor::getAdNetwork(kInterstitialType, placement)) {
        case kNetworkNone: break;
        case kNetworkNend: engine::NendInterstitialModule::showNADInterstitialView(); break;
        default: Adfurikun::showInterstitial(); break;  // AdFurikun, also when unconfigured
    }
}

void AdManager::loadAllScreen() { engine::logInfo("全画面広告: Androidではアクティビティが設定する"); }

void AdManager::showAllScreenImage() { engine::logInfo("全画面広告: Androidではアクティビティが設定する"); }

void AdManager::showAllScreenText() {}

void AdManager::loadYorvIcon(const engine::Vec2& /*position*/, int /*number*/) {
    // The sheet's frames have to be in the cache before a sprite can be made by frame name.
    engine::SpriteFrameCache::getInstance()->addSpriteFramesWithFile("icons.plist");
    char frameName[32];
    // The two-digit padding turns 1 into "icons/01.png", 12 characters that fit the buffer with
    // room to spare.
    std::snprintf(frameName, sizeof frameName, "icons/%02d.png", 1);
    auto icon = engine::Sprite::createWithSpriteFrameName(frameName);
    auto* scene = engine::Director::getInstance()->getRunningScene();
    // Without a sprite or a running scene there is nothing to attach, so the call ends quietly.
    if (!icon || scene == nullptr) return;
    scene->addChild(icon, kYorvIconZOrder, kYorvIconTag);
}

}  // namespace Ads
