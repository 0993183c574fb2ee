// An interstitial of one placement, shown a short random while after the screen asks for it.

#include "frame/Common.h"

#include "ads/AdManager.h"
#include "platform/actions.h"
#include "platform/system.h"

void Common::showInterstitial(int placement) {
    // 0.3 to 0.6 s later; the delay is the screen's own action, so a screen replaced before then shows none.
    const float delay = static_cast<float>((engine::System::random32() & 3u) + 3u) / 10.0f;
    runAction(engine::Sequence::create({engine::DelayTime::create(delay), engine::CallFunc::create([placement] {
                                            Ads::AdManager::showInterstitialAd(placement);
                                        })}));
}
