/*
 * Sets up what the screens share and keeps their pictures, animations, advertising and music in
 * step with the stored state. Construction does nearly all the work: pages with a header first
 * load the sheets, then build the header and the animations that draw on them, and every page
 * afterwards resumes the raid and settles icons, interstitial and sound. The free helpers steer by
 * flags in the key-value store, which outlive a single screen. Their order matters, because the
 * launch flag is read by the interstitial roll and cleared by the ranking step right after it.
 */
#include "frame/Common.h"

#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#include "ads/AdManager.h"
#include "ads/LobiInterface.h"
#include "frame/PromotionIcons.h"
#include "frame/RaidController.h"
#include "frame/StoryPlayer.h"
#include "frame/VideoOffer.h"
#include "platform/animation.h"
#include "platform/director.h"
#include "platform/log.h"
#include "platform/notification_center.h"
#include "platform/sprite_frame.h"
#include "platform/store.h"
#include "platform/system.h"
#include "services/GameConstants.h"
#include "services/Sounds.h"
#include "services/StoreKeys.h"
#include "Zandor/Zandor.h"

using common::StoreKeys;

namespace {

// Pages without a header: start-up (splash, loading) and story playback.
bool isFramedPage(int page) { return page != 0 && page != 5; }

// The shared sheets every framed screen looks its pictures up in, in loading order.
constexpr const char* kSheets[] = {
    "common/common.plist",         "common/head_foot.plist",      "item/item_icon.plist",
    "item/item_dialog.plist",      "classes/classes.plist",       "classes/class_icon.plist",
    "classes/class_dialog01.plist", "classes/class_dialog02.plist",
};


// Pictures are looked up by name in the shared frame cache, so the sheets holding them must be
// loaded before this is called.
engine::AnimationPtr frameAnimation(const std::vector<std::string>& frameNames, float delay, bool restoreOriginal) {
    auto* frames = engine::SpriteFrameCache::getInstance();
    std::vector<engine::SpriteFramePtr> pictures;
    pictures.reserve(frameNames.size());
    for (const auto& name : frameNames) pictures.push_back(frames->getSpriteFrameByName(name));
    auto animation = engine::Animation::createWithSpriteFrames(pictures, delay);
    animation->setRestoreOriginalFrame(restoreOriginal);
    return animation;
}

// Pages 0 and 5 match neither branch unless ads were removed, so there the icon stays as the
// previous screen left it.
void updateAdIcons(const engine::KeyValueStore& store, int page) {
    if (store.getBoolForKey(StoreKeys::kAdDelete) || page == 3 || page == 4) {
        Ads::AdManager::hideIcon();
    } else if (page == 1 || page == 2) {
        Ads::AdManager::showIcon();
    }
}

// The chance of an interstitial placement in percent: the ad configuration's when it has one.
int placementChance(const Common& screen, const char* key, int placement) {
    const int configured = Zandor::getFrequency("3", placement);
    // An absent entry (-99) replaces the setting too: no interstitial before the configuration arrives.
    if (configured != 0) return configured;
    // Reached only when the configuration answers 0; a key missing from the settings as well gives
    // 0, which no roll can meet.
    auto it = screen.adFrequency().find(key);
    return it == screen.adFrequency().end() ? 0 : it->second.asInt();
}

// Drawn on every construction, so the random sequence does not depend on the state.
void rollInterstitial(Common& screen, int page) {
    const engine::KeyValueStore& store = *screen.userDefault;
    // Remainders 0 to 99 become rolls 1 to 100, so a chance of 0 never passes and a chance of 100
    // always does.
    const int r = static_cast<int>(engine::System::random32() % 100) + 1;
    // The launch flag is still set while the first screen after a launch is built, so that screen
    // shows no interstitial.
    if (store.getBoolForKey(StoreKeys::kAdDelete) || !store.getBoolForKey(StoreKeys::kTutorialEnd) ||
        store.getBoolForKey(StoreKeys::kDidFinishLaunching) || !isFramedPage(page)) {
        return;
    }
    // During a raid page 1 rolls for placement 3 alone; the return keeps a failed roll from
    // getting a second try at placement 2.
    if (store.getBoolForKey(StoreKeys::kRaidNow) && page == 1) {
        if (r <= placementChance(screen, "RAID_NOW", 3)) {
            screen.showInterstitial(3);
            engine::logInfo("襲撃時インタースティシャル:%d", r);
        }
        return;
    }
    int chance = placementChance(screen, "PAGE_TRANSITION", 2);
    // One or more reincarnations add a flat 11, otherwise getReleaseClass() is added. A configured
    // 20 after a reincarnation gives 31, so rolls 1 to 31 show the advertisement; an absent entry
    // gives -99 + 11 = -88 and still shows none.
    chance += StoreKeys::kReincarnation.readCount(store) >= 1 ? 11 : screen.getReleaseClass();
    if (r <= chance) {
        screen.showInterstitial(2);
        engine::logInfo("遷移時インタースティシャル:%d", r);
    }
}

// The first screen after a launch resends the reincarnation board's score.
void sendRankingOncePerLaunch(engine::KeyValueStore& store) {
    if (!store.getBoolForKey(StoreKeys::kDidFinishLaunching)) return;
    if (StoreKeys::kReincarnation.readCount(store) > 0) LobiInterface::sendReincarnationRanking();
    // Cleared even when no score was sent, so later screens skip this step and become open to
    // interstitials.
    store.setBoolForKey(StoreKeys::kDidFinishLaunching, false);
    store.flush();
}

// The normal music, or the raid's while a raid is under way; music already right goes on.
void chooseMusic(const engine::KeyValueStore& store) {
    // The id reads 0 when nothing is stored, which matches neither track, so music starts in both
    // cases. Ids 1 and 4 count as the normal and the raid track already playing.
    const int playing = store.getIntegerForKey(StoreKeys::kPlayBgmId, 0);
    const bool raid = store.getBoolForKey(StoreKeys::kRaidNow);
    if (!raid && playing != 1) {
        Sounds::playBgm(common::sound::kMainMusic, true);
    } else if (raid && playing != 4) {
        Sounds::playBgm(common::sound::kRaidMusic, true);
    }
}

}  // namespace

Common::Common(const ScreenContext& context) : context_(context), dialogs_(*this) {
    const int page = context_.page();
    // Both members are filled first because the later steps read them: animationInit takes class
    // levels from the store, and the interstitial roll uses both.
    settings = context_.settings();
    userDefault = &context_.store();

    if (isFramedPage(page)) {
        // The sheets come before the header so the header's pictures are found on every screen.
        auto* frames = engine::SpriteFrameCache::getInstance();
        for (const char* sheet : kSheets) frames->addSpriteFramesWithFile(sheet);
        createNaviBar(page);
        // A boost still running is picked up again by each new framed screen, ticking once a
        // second. The timer's key must stay equal to kBoostCountdownKey, through which the
        // countdown stops itself.
        if (userDefault->getIntegerForKey(StoreKeys::kIsBoost, 0) != 0) {
            schedule([this](float dt) { boostItemTimeCount(dt); }, 1.0f, engine::Scheduler::kRepeatForever, 0.0f,
                     "boostItemTimeCount");
        }
        animationInit();
    }

    raidController().resume(page);
    // The callback holds a bare pointer to this screen, so the destructor has to remove the
    // observer. It calls stopRaidSteps when the notice arrives, after construction, so a
    // subclass's override is the one that runs.
    engine::NotificationCenter::getInstance()->addObserver(this, kEnterBackgroundNotice,
                                                           [this](void*) { stopRaidSteps(); });
    updateAdIcons(*userDefault, page);
    rollInterstitial(*this, page);
    sendRankingOncePerLaunch(*userDefault);
    chooseMusic(*userDefault);
    Sounds::stopAllSe();
}

Common::~Common() {
    engine::NotificationCenter::getInstance()->removeAllObservers(this);
}

// Null on pages 0 and 5, so code shared with those pages must check the result before looking up a
// picture.
engine::SpriteFrameCache* Common::sheetCache() const {
    return isFramedPage(page()) ? engine::SpriteFrameCache::getInstance() : nullptr;
}

engine::AnimationCache* Common::animationCache() const { return engine::AnimationCache::getInstance(); }

void Common::onScreenShown() {}
void Common::onScreenLeave() {}

// Final in the class, as is onExit: subclasses hook in through onScreenShown, which runs after the
// layer's own handling, and onScreenLeave, which runs before it.
void Common::onEnterTransitionDidFinish() {
    engine::Layer::onEnterTransitionDidFinish();
    onScreenShown();
}

void Common::onExit() {
    onScreenLeave();
    engine::Layer::onExit();
}

const engine::ValueMap& Common::getSettings() { return context_.settings(); }

const engine::Value& Common::section(const char* name) const {
    // Static, so the reference handed out for a missing section stays valid after the call.
    static const engine::Value none;
    if (name == nullptr) return none;
    auto it = settings.find(name);
    return it == settings.end() ? none : it->second;
}

const engine::Value& Common::setting(const char* sectionName, const char* key) const {
    static const engine::Value none;
    if (key == nullptr) return none;
    return section(sectionName).at(key);
}

void Common::positionFillDefference(engine::Node* node) {
    if (node == nullptr) return;
    // With the anchor at the top left, a y equal to the window height hangs the node from the
    // upper edge; in a window 960 high it sits at (0, 960).
    node->setAnchorPoint(engine::Vec2(0.0f, 1.0f));
    node->setPosition(0.0f, engine::Director::getInstance()->getWinSize().height);
}

void Common::animationInit() {
    auto* cache = engine::AnimationCache::getInstance();
    for (int c = 1; c <= common::kClassCount; ++c) {
        // A stored level of 0 still loads the first walk, and a level above the maximum asks for
        // no pictures beyond it. Class 2 at level 3 gets three walks, the last being
        // "class02_lv03_walk" from "02chara_lv03a.png" and "02chara_lv03b.png".
        const int levels = std::clamp(StoreKeys::kClassLevel.read(*userDefault, c), 1, common::kClassLevelCount);
        for (int v = 1; v <= levels; ++v) {
            char name[32];
            std::snprintf(name, sizeof name, "class%02d_lv%02d_walk", c, v);
            // Each framed screen runs this again, so only walks for levels gained since the last
            // run are built.
            if (cache->getAnimation(name)) continue;
            char first[32];
            char second[32];
            std::snprintf(first, sizeof first, "%02dchara_lv%02da.png", c, v);
            std::snprintf(second, sizeof second, "%02dchara_lv%02db.png", c, v);
            cache->addAnimation(frameAnimation({first, second}, 0.5f, true), name);
        }
    }
    cache->addAnimation(frameAnimation({"enemy_death00.png", "enemy_death01.png"}, 0.4f, false), "enemy_dead");
    cache->addAnimation(frameAnimation({"enemy00.png", "enemy01.png"}, 0.5f, true), "enemy_walk");
    cache->addAnimation(frameAnimation({"enemy02.png", "enemy03.png"}, 0.5f, true), "enemy_attack");
}

void Common::logCreateFailure(const char* name) {
    engine::logError("%s: the screen could not be set up; the running screen stays", name != nullptr ? name : "screen");
}

void Common::onTouchEnded(engine::Widget* widget, std::function<void()> handler) {
    if (widget == nullptr) return;
    // The listener owns the handler, so whatever the handler captures must stay valid for as long
    // as the widget can be pressed.
    widget->addTouchEventListener([handler = std::move(handler)](engine::Widget*, engine::Widget::TouchEventType type) {
        if (type == engine::Widget::TouchEventType::ENDED && handler) handler();
    });
}

