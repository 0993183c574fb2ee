#pragma once
// The AdFurikun network, reached through static methods of the application's activity.

class Adfurikun final {
public:
    static void loadInterstitial();
    static void showInterstitial();
    static void loadBannerAd();
    static void showBannerAd();
    static void hideBannerAd();
    static void loadIconAd();
    static void showIconAd();
    static void hideIconAd();
    static void showWall();
};
