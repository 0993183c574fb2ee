#pragma once
// The one place through which screens ask for ads: banner, icons, interstitials, the ad wall, and
// the AppC service's start and purchase view. Interstitials go to the network that the ad
// configuration names for each placement.

#include "platform/geometry.h"

namespace Ads {

class AdManager final {
public:
    // Network ids of the interstitial placements; anything else goes to AdFurikun.
    static constexpr int kNetworkNone = 0;
    static constexpr int kNetworkAdfurikun = 1;
    static constexpr int kNetworkNend = 5;
    static constexpr int kAppCOptions = 0x1000;
    static constexpr int kWallAdfurikun = 5;

    static void loadIcon();
    static void showIcon();
    static void hideIcon();
    static void loadBanner();
    // The position is the activity's business on Android.
    static void loadBanner(const engine::Vec2& position);
    static void showBanner();
    static void hideBanner();
    static void showWall(int type);

    // Starts the AppC service; it answers later through the native "setAppCInitialized".
    static void loadAppC();
    static void showPurchaseView();
    static void getReleaseStatus();

    // Loads the interstitial of every configured placement.
    static void loadInterstitialAd();
    static void showInterstitialAd(int placement);

    static void loadAllScreen();
    static void showAllScreenImage();
    static void showAllScreenText();
    static void loadYorvIcon(const engine::Vec2& position, int number);

    static constexpr int kYorvIconZOrder = 342;
    static constexpr int kYorvIconTag = 432423;

private:
    static void createNendInterstitial();
};

}  // namespace Ads
