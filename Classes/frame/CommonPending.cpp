// Operations that belong to the rewarded video, whose screens are not built yet. Each says so
// once in the log and changes nothing.
// The interstitial, screenshot and share-finished operations live here too.

#include "frame/Common.h"

#include "ads/AdManager.h"
#include "platform/actions.h"
#include "platform/files.h"
#include "platform/log.h"
#include "platform/notification_center.h"
#include "platform/render_texture.h"
#include "platform/system.h"
#include "platform/texture.h"

namespace {
void notYet(const char* operation) { engine::logInfo("%s: not part of this build yet", operation); }
}  // namespace

void Common::triggerSuccess(const char*, const char*, const char*) { notYet("triggerSuccess"); }
void Common::triggerFailure(const char*, const char*) { notYet("triggerFailure"); }
void Common::conversion(const char*, const char*, const char*) { notYet("conversion"); }
void Common::conversionError(const char*) { notYet("conversionError"); }
void Common::closeVideoLP() { notYet("closeVideoLP"); }
void Common::failVideoLP() { notYet("failVideoLP"); }

void Common::showInterstitial(int placement) {
    // 0.3 to 0.6 s later; the delay is the screen's own action, so a screen replaced before then shows none.
    const float delay = static_cast<float>((engine::System::random32() & 3u) + 3u) / 10.0f;
    runAction(engine::Sequence::create({engine::DelayTime::create(delay), engine::CallFunc::create([placement] {
                                            Ads::AdManager::showInterstitialAd(placement);
                                        })}));
}

void Common::saveScreenShot(float) {
    const std::string path = engine::FileUtils::getWritablePath() + "screenshot.png";
    // The next load of the picture must read the new file, not a cached copy of the old one.
    engine::TextureCache::getInstance()->removeTextureForKey(path);
    engine::logInfo("スクショ！%s", path.c_str());
    if (engine::RenderTexture::captureRunningScene(path)) engine::logInfo("スクショ保存");
}

void Common::postShareCallBack() {
    engine::logInfo("share callback");
    engine::NotificationCenter::getInstance()->postNotification("startShareBoost");
}
