/*
 * Turns each ad request into a call of the activity's static method of the matching kind, all
 * through one helper.
 */
#include "ads/Adfurikun.h"

#include "platform/java_bridge.h"
#include "platform/java_classes.h"

namespace {

// The signature "()V" fits only static methods without arguments or result, and `method` must
// match the Java name exactly.
void callActivity(const char* method) {
    engine::JavaBridge::callStaticVoidMethod(engine::kActivityJavaClass, method, "()V");
}

}  // namespace

void Adfurikun::loadInterstitial() { callActivity("loadIntersAd"); }
void Adfurikun::showInterstitial() { callActivity("showIntersAd"); }
void Adfurikun::loadBannerAd() { callActivity("loadBannerAd"); }
void Adfurikun::showBannerAd() { callActivity("showBannerAd"); }
void Adfurikun::hideBannerAd() { callActivity("hideBannerAd"); }
void Adfurikun::loadIconAd() { callActivity("loadIconAd"); }
void Adfurikun::showIconAd() { callActivity("showIconAd"); }
void Adfurikun::hideIconAd() { callActivity("hideIconAd"); }
void Adfurikun::showWall() { callActivity("showWall"); }
