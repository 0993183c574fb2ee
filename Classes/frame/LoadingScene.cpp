#include "frame/LoadingScene.h"

#include "ads/AdManager.h"
#include "frame/ScreenMakers.h"
#include "platform/director.h"
#include "platform/log.h"
#include "platform/sprite_frame.h"
#include "platform/store.h"
#include "services/GameConstants.h"
#include "services/Sounds.h"
#include "services/StoreKeys.h"

using common::StoreKeys;

namespace {
}  // namespace

engine::ScenePtr LoadingScene::createScene(const ScreenContext& context) {
    return createSceneWith<LoadingScene>("LoadingScene", context);
}

std::shared_ptr<LoadingScene> LoadingScene::create(const ScreenContext& context) {
    return createScreen<LoadingScene>("LoadingScene", context);
}

bool LoadingScene::setupScreen() { return Common::setupScreen(); }

void LoadingScene::onScreenShown() {
    Common::onScreenShown();
    engine::logInfo("ローディング画面読み込み");
    // The game's sheets and font decode on worker threads while the animation plays; moving on takes them.
    for (const char* sheet : kGameSheets) engine::SpriteFrameCache::getInstance()->preloadSpriteFramesWithFile(sheet);
    preloadFont(kFont);
    engine::SpriteFrameCache::getInstance()->addSpriteFramesWithFile(kSheet);
    engine::ArmatureDataManager::getInstance()->addArmatureFileInfo(kArmatureFile);
    auto armature = engine::Armature::create(kArmatureName);
    if (!armature) {
        // Without the animation no event would ever come: move on at the next frame instead.
        engine::logError("loading: armature %s is missing; moving on without it", kArmatureName);
        scheduleOnce([this](float) { moveOn(); }, 0.0f, "moveOnWithoutAnimation");
        return;
    }
    armature_ = armature.get();
    armature->getAnimation()->playWithIndex(0);
    armature->getAnimation()->setMovementEventCallFunc(
        [this](engine::Armature* source, engine::MovementEventType type, const std::string& name) {
            onLoadingAnimationEvent(source, type, name);
        });
    armature->setAnchorPoint(engine::Vec2(0.5f, 1.0f));
    armature->setPosition(engine::Vec2(320.0f, engine::Director::getInstance()->getWinSize().height));
    addChild(armature);
}

void LoadingScene::onScreenLeave() { Common::onScreenLeave(); }

void LoadingScene::onLoadingAnimationEvent(engine::Armature*, engine::MovementEventType, const std::string&) {
    // The first event (the start of the movement) is skipped.
    if (movementEventCount_ > 0) moveOn();
    ++movementEventCount_;
}

void LoadingScene::loadGameSheets() {
    auto* cache = engine::SpriteFrameCache::getInstance();
    for (const char* sheet : kGameSheets) cache->addSpriteFramesWithFile(sheet);
}

void LoadingScene::moveOn() {
    if (movedOn_) return;
    movedOn_ = true;
    loadGameSheets();
    if (armature_ != nullptr) armature_->getAnimation()->stop();

    auto* store = engine::KeyValueStore::getInstance();
    const bool prologueSeen = store->getBoolForKey(StoreKeys::kShowPrologue, false);
    nextScene_ = ScreenMakers::make(prologueSeen ? ScreenId::Main : ScreenId::Prologue);
    if (nextScene_) {
        engine::Director::getInstance()->replaceScene(nextScene_);
        if (prologueSeen) Sounds::playBgm(common::sound::kMainMusic, true);
    } else {
        // The loading screen stays up.
        engine::logError("loading: the %s screen could not be made; the loading screen stays",
                         prologueSeen ? "main" : "prologue");
    }
    if (!store->getBoolForKey(StoreKeys::kAdDelete, false)) Ads::AdManager::loadBanner();
}
