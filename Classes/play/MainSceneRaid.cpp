// The raid as the main screen shows it: an enemy fades in on the square, walks, attacks and walks
// on until its attacks are used up, each attack carrying off a share of the count; taps shorten
// its life gauge and beat it off, which may lead to a video offer. Once every class level is
// owned the boss stands on the square, and beating it starts the boss story.
//
// The raid state lives in the store and is shared with the other screens. On this screen at most
// one start is pending (one timer key), one enemy stands on the square and one chain of steps
// drives it; every step checks that its enemy is still the one fighting a raid under way, so a
// step of a raid that ended, was beaten or was stopped while away does nothing, and an enemy
// whose raid is over takes no taps.

#include "play/MainScene.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>
#include <string>

#include "platform/actions.h"
#include "platform/animation.h"
#include "platform/label.h"
#include "platform/log.h"
#include "platform/progress_timer.h"
#include "platform/sprite.h"
#include "platform/store.h"
#include "platform/system.h"
#include "services/GameConstants.h"
#include "services/SafeNumber.h"
#include "services/Sounds.h"
#include "services/StoreKeys.h"
#include "Zandor/Zandor.h"

namespace {

using common::SafeNumber;
using common::StoreKeys;

constexpr int kHomeTab = 1;
constexpr int kRanAllAttacks = 1;
constexpr int kBeatenByTaps = 3;
constexpr int kBossStory = 100;

constexpr int kSquareDepthBase = 550;
constexpr float kSquareGrowth = 0.0007142857f;
constexpr int kSquareDepth = 280;
constexpr uint32_t kEnemySpan = 400;
constexpr int kEnemyLeft = 50;
constexpr uint32_t kEnemyDepth = 250;

constexpr float kNewRaidFade = 1.0f;
constexpr float kFirstWalkDelay = 3.0f;
constexpr float kNextWalkDelay = 0.5f;
constexpr float kFadeOutSeconds = 1.5f;
constexpr float kDeathPictureSeconds = 0.8f;
constexpr float kLossRiseSeconds = 3.0f;
constexpr float kLossRise = 150.0f;
constexpr int kLossLabelSize = 40;
constexpr int kLossLabelZ = 1000;
constexpr float kLossLabelMargin = 8.0f;
constexpr float kGaugeGap = 10.0f;
constexpr float kBossDrop = 100.0f;
constexpr float kFullGauge = 100.0f;
// The walk and the death of the enemy carry the tags named on the screen; its moves carry this one.
constexpr int kEnemyMoveTag = 9001;
// Waits are whole seconds; a setting that would put one past this is held here.
constexpr int kLongestWait = 1 << 30;

constexpr const char* kEnemyPicture = "enemy00.png";
constexpr const char* kBossPicture = "boss.png";
constexpr const char* kGaugeFramePicture = "lifegauge_waku.png";
constexpr const char* kGaugePicture = "lifegauge.png";

// A wide loss over an enemy near the edge slides in from that edge rather than run off the screen.
float keptOnSquare(float x, const engine::Node& label, float squareWidth) {
    const float half = label.getContentSize().width * label.getScaleX() / 2 + kLossLabelMargin;
    if (2 * half >= squareWidth) return squareWidth / 2;
    return std::clamp(x, half, squareWidth - half);
}

float squareScale(int y) { return static_cast<float>(kSquareDepth - y) * kSquareGrowth + 1.0f; }
int incremented(int value) { return value < INT_MAX ? value + 1 : value; }
int decremented(int value) { return value > INT_MIN ? value - 1 : value; }

// Seconds from `then` to `now`; 0 when the clock has been set back behind `then`.
int64_t secondsSince(int64_t now, int64_t then) {
    constexpr int64_t kFarPast = int64_t{1} << 40;
    if (then >= now) return 0;
    if (then < now - kFarPast) return kFarPast;
    return now - then;
}

// A setting used as a divisor: below 1 it would divide by zero, so it reads as 1.
int divisorSetting(const MainScene& screen, const char* key) {
    const int value = screen.setting("common", key).asInt();
    if (value >= 1) return value;
    engine::logWarning("settings: common/%s is %d; read as 1", key, value);
    return 1;
}

int attacksPerRaid(const MainScene& screen) { return screen.setting("common", "RAID_ATTACK").asInt(); }

engine::AnimationPtr enemyAnimation(const char* name) {
    auto animation = engine::AnimationCache::getInstance()->getAnimation(name);
    if (!animation) engine::logWarning("raid: no animation %s", name);
    return animation;
}

// A picture of the common sheet; a missing one (logged by the cache) leaves an empty sprite of
// the given size, so the raid still runs its steps.
engine::SpritePtr pictureOr(const char* name, const engine::Size& size) {
    if (auto sprite = engine::Sprite::createWithSpriteFrameName(name)) return sprite;
    auto empty = engine::Sprite::create();
    empty->setContentSize(size);
    return empty;
}

// The gauge frame above a character, holding a full bar that empties towards its left end.
engine::ProgressTimer* addLifeGauge(engine::Sprite& owner) {
    auto frame = pictureOr(kGaugeFramePicture, engine::Size(84, 16));
    const engine::Size body = owner.getContentSize();
    frame->setAnchorPoint(engine::Vec2(0.5f, 0.0f));
    frame->setPosition(body.width / 2, body.height + kGaugeGap);
    owner.addChild(frame);
    auto gauge = engine::ProgressTimer::create(pictureOr(kGaugePicture, engine::Size(80, 12)));
    if (!gauge) return nullptr;
    gauge->setType(engine::ProgressTimer::Type::Bar);
    gauge->setBarChangeRate(engine::Vec2(1.0f, 0.0f));
    gauge->setMidpoint(engine::Vec2(0.0f, 0.0f));
    gauge->setPercentage(kFullGauge);
    gauge->setAnchorPoint(engine::Vec2(0.5f, 0.5f));
    const engine::Size inside = frame->getContentSize();
    gauge->setPosition(inside.width / 2, inside.height / 2);
    frame->addChild(gauge);
    return gauge.get();
}

// An invisible button over the whole picture: the character takes the taps.
engine::Button* addTapButton(engine::Sprite& owner, const char* picture, const char* name,
                             engine::Widget::TouchCallback handler) {
    auto button = engine::Button::create(picture, picture, picture, engine::Widget::TextureResType::PLIST);
    button->setContentSize(owner.getContentSize());
    button->setAnchorPoint(engine::Vec2(0.0f, 0.0f));
    button->setOpacity(0);
    button->setName(name);
    button->addTouchEventListener(std::move(handler));
    owner.addChild(button);
    return button.get();
}

}  // namespace

// ------------------------------------------------------------------ the wait

int MainScene::startRaidWait() {
    const float drawn = nextRaidWait();
    const int wait = std::clamp(SafeNumber::toInt(drawn), 0, kLongestWait);
    scheduleOnce([this](float dt) { addEnemyAnimation(dt); }, static_cast<float>(wait), kRaidStartKey);
    userDefault->setInteger64ForKey(StoreKeys::kRaidSchedule, engine::System::unixTime());
    userDefault->setIntegerForKey(StoreKeys::kRaidScheduleTime, wait);
    return wait;
}

void MainScene::startRaidOnScreen() {
    engine::KeyValueStore& store = *userDefault;
    if (!store.getBoolForKey(StoreKeys::kTutorialEnd) || store.getBoolForKey(StoreKeys::kEnemyDelete)) return;
    if (store.getInteger64ForKey(StoreKeys::kRaidSchedule, 0) == 0) {
        const int wait = startRaidWait();
        store.flush();
        engine::logInfo("初回！敵襲撃まで:%d秒", wait);
        return;
    }
    if (store.getBoolForKey(StoreKeys::kRaidNow)) {
        addEnemyAnimation(0.0f);
        engine::logInfo("敵襲撃中");
        return;
    }
    const int64_t now = engine::System::unixTime();
    const int storedWait = store.getIntegerForKey(StoreKeys::kRaidScheduleTime, 0);
    // A clock set back counts as no time passed: the rest of a wait never exceeds the wait.
    const int64_t rest =
        static_cast<int64_t>(storedWait) - secondsSince(now, store.getInteger64ForKey(StoreKeys::kRaidSchedule, 0));
    const int remaining = static_cast<int>(std::clamp<int64_t>(rest, 0, std::max(storedWait, 0)));
    scheduleOnce([this](float dt) { addEnemyAnimation(dt); }, static_cast<float>(remaining), kRaidStartKey);
    store.setInteger64ForKey(StoreKeys::kRaidSchedule, now);
    store.setIntegerForKey(StoreKeys::kRaidScheduleTime, remaining);
    store.flush();
    engine::logInfo("敵襲撃まで:%d秒", remaining);
}

// ------------------------------------------------------------------ the enemy

bool MainScene::isFighting(uint64_t enemyNumber) const {
    if (!enemyFighting_ || enemyNumber != enemyNumber_ || enemy_.expired()) return false;
    return userDefault->getBoolForKey(StoreKeys::kRaidNow) && !userDefault->getBoolForKey(StoreKeys::kEnemyDelete);
}

void MainScene::removeEnemyNow() {
    enemyFighting_ = false;
    enemyGauge = nullptr;
    if (auto enemy = enemy_.lock()) enemy->removeFromParent();
    enemy_.reset();
    unschedule(kRaidApproachKey);
}

void MainScene::withdrawEnemy() {
    auto enemy = enemy_.lock();
    if (!enemy || !enemyFighting_) return;
    // The raid ended while the game was away: its enemy leaves without a fight.
    enemyFighting_ = false;
    unschedule(kRaidApproachKey);
    enemy->stopAllActions();
    enemy->runAction(engine::Sequence::create({engine::FadeOut::create(kFadeOutSeconds), engine::RemoveSelf::create()}));
    if (userDefault->getIntegerForKey(StoreKeys::kPlayBgmId, 0) == common::sound::kRaidMusic) Sounds::playBgm(common::sound::kMainMusic, true);
}

void MainScene::stopRaidSteps() {
    unschedule(kRaidStartKey);
    unschedule(kRaidApproachKey);
    if (auto enemy = enemy_.lock()) {
        enemy->stopActionByTag(kEnemyMoveTag);
        enemy->stopActionByTag(kWalkActionTag);
    }
    // A step already on its way carries the enemy's old number and finds it stale.
    ++enemyNumber_;
}

void MainScene::addEnemyAnimation(float) {
    engine::KeyValueStore& store = *userDefault;
    unschedule(kRaidStartKey);
    if (store.getBoolForKey(StoreKeys::kEnemyDelete) || imgSquare == nullptr) {
        engine::logInfo("raid start: no raids on this screen now");
        return;
    }
    float fadeIn = 0.0f;
    if (!store.getBoolForKey(StoreKeys::kRaidNow)) {
        Sounds::playBgm(common::sound::kRaidMusic, true);
        addBatch(kHomeTab);
        // The badge shows on this screen only: a later screen does not remember it.
        store.setBoolForKey(StoreKeys::kTabBadgeHome, false);
        store.setBoolForKey(StoreKeys::kRaidNow, true);
        const int number = incremented(StoreKeys::kRaidCount.readCount(store));
        store.setIntegerForKey(StoreKeys::kRaidCount, number);
        store.setIntegerForKey(StoreKeys::kRaidAttack, attacksPerRaid(*this));
        store.setStringForKey(StoreKeys::raidDatetime(number), getDateTimeString());
        store.flush();
        engine::logInfo("敵襲撃開始:%d", number);
        fadeIn = kNewRaidFade;
    } else if (enemyFighting_ && !enemy_.expired()) {
        // The raid under way is on the square already, with its chain of steps.
        engine::logInfo("raid start: the enemy is on the square already");
        return;
    }
    removeEnemyNow();

    const int x = static_cast<int>(engine::System::random32() % kEnemySpan) + kEnemyLeft;
    const int y = static_cast<int>(engine::System::random32() % kEnemyDepth);
    auto enemy = pictureOr(kEnemyPicture, engine::Size(80, 100));
    enemy->setAnchorPoint(engine::Vec2(0.0f, 0.0f));
    enemy->setPosition(static_cast<float>(x), static_cast<float>(y));
    enemy->setScale(squareScale(y));
    enemyGauge = addLifeGauge(*enemy);
    addTapButton(*enemy, kEnemyPicture, "btnEnemy",
                 [this](engine::Widget* sender, engine::Widget::TouchEventType type) { enemyBtnEvent(sender, type); });
    imgSquare->addChild(enemy, kSquareDepthBase - y, kTagEnemy);
    if (fadeIn > 0.0f) {
        enemy->setOpacity(0);
        enemy->runAction(engine::FadeIn::create(fadeIn));
    }
    enemy_ = enemy;
    ++enemyNumber_;
    enemyFighting_ = true;
    scheduleOnce([this](float dt) { moveEnemyAnimation(dt); }, kFirstWalkDelay, kRaidApproachKey);
}

void MainScene::moveEnemyAnimation(float) {
    if (!userDefault->getBoolForKey(StoreKeys::kRaidNow) || userDefault->getBoolForKey(StoreKeys::kEnemyDelete)) {
        engine::logInfo("raid walk: no raid under way; the enemy stays");
        return;
    }
    const float x = static_cast<float>(engine::System::random32() % kEnemySpan + kEnemyLeft);
    const float y = static_cast<float>(engine::System::random32() % kEnemyDepth);
    const float walkTime = static_cast<float>(engine::System::random32() % 50u + 40u) / 10.0f;
    auto enemy = enemy_.lock();
    if (!enemy || !isFighting(enemyNumber_)) return;

    enemy->stopActionByTag(kEnemyMoveTag);
    enemy->stopActionByTag(kWalkActionTag);
    if (auto animation = enemyAnimation("enemy_walk")) {
        auto walk = engine::RepeatForever::create(engine::Animate::create(animation));
        walk->setTag(kWalkActionTag);
        enemy->runAction(walk);
    }
    enemy->setFlippedX(x > enemy->getPositionX());
    const uint64_t number = enemyNumber_;
    auto move = engine::Sequence::create({engine::MoveTo::create(walkTime, engine::Vec2(x, y)),
                                          engine::CallFunc::create([this, number] { enemyAttack(number); })});
    move->setTag(kEnemyMoveTag);
    enemy->runAction(move);
}

void MainScene::enemyAttack(uint64_t enemyNumber) {
    auto enemy = enemy_.lock();
    if (!enemy || !isFighting(enemyNumber)) return;
    enemy->stopActionByTag(kWalkActionTag);
    const int left = decremented(userDefault->getIntegerForKey(StoreKeys::kRaidAttack, attacksPerRaid(*this)));
    userDefault->setIntegerForKey(StoreKeys::kRaidAttack, left);
    userDefault->flush();
    Sounds::playSE(common::sound::kHit);
    auto attack = engine::Sequence::create(
        {engine::Animate::create(enemyAnimation("enemy_attack")),
         engine::CallFunc::create([this, enemyNumber] { enemyAttackResult(enemyNumber); })});
    attack->setTag(kWalkActionTag);
    enemy->runAction(attack);
}

void MainScene::enemyAttackResult(uint64_t enemyNumber) {
    auto enemy = enemy_.lock();
    if (!enemy || !isFighting(enemyNumber)) return;
    enemy->stopActionByTag(kWalkActionTag);
    showRaidLoss(*enemy, takeRaidShare());
    if (userDefault->getIntegerForKey(StoreKeys::kRaidAttack, attacksPerRaid(*this)) < 1) {
        endRaidWithAllAttacks(*enemy);
        return;
    }
    scheduleOnce([this](float dt) { moveEnemyAnimation(dt); }, kNextWalkDelay, kRaidApproachKey);
}

void MainScene::showRaidLoss(const engine::Sprite& enemy, double loss) {
    const long long taken = SafeNumber::toInt64(std::floor(loss));
    std::string text = "-";
    text.append(numberFormat(taken, setting("common", "unit").asString()));
    auto label = createWithFont(text, kFont, kLossLabelSize);
    if (!label) return;
    label->setAlignment(engine::TextHAlignment::CENTER);
    label->setColor(engine::Color3B::black());
    const engine::Size body = enemy.getContentSize();
    label->setPosition(keptOnSquare(enemy.getPositionX() + body.width / 2, *label, imgSquare->getContentSize().width), enemy.getPositionY() + body.height);
    imgSquare->addChild(label, kLossLabelZ, kTagRaidLoss);
    label->runAction(engine::FadeOut::create(kLossRiseSeconds));
    // Labels of quick attacks share the tag: each removes itself.
    label->runAction(engine::Sequence::create(
        {engine::MoveBy::create(kLossRiseSeconds, engine::Vec2(0.0f, kLossRise)), engine::RemoveSelf::create()}));
}

void MainScene::endRaidWithAllAttacks(engine::Sprite& enemy) {
    enemyFighting_ = false;
    enemy.stopAllActions();
    unschedule(kRaidApproachKey);
    engine::KeyValueStore& store = *userDefault;
    const int wait = startRaidWait();
    store.setBoolForKey(StoreKeys::kRaidNow, false);
    hideBatch(kHomeTab);
    store.setIntegerForKey(StoreKeys::beatOffPattern(StoreKeys::kRaidCount.readCount(store)), kRanAllAttacks);
    store.flush();
    engine::logInfo("敵襲撃終了！次の襲撃まで:%d秒", wait);
    enemy.runAction(engine::Sequence::create({engine::FadeOut::create(kFadeOutSeconds), engine::CallFunc::create([this] {
                                                  // A raid begun meanwhile keeps its own music.
                                                  if (!userDefault->getBoolForKey(StoreKeys::kRaidNow)) {
                                                      Sounds::playBgm(common::sound::kMainMusic, true);
                                                  }
                                              }),
                                              engine::RemoveSelf::create()}));
}

void MainScene::enemyBtnEvent(engine::Widget* sender, engine::Widget::TouchEventType type) {
    if (type != engine::Widget::TouchEventType::ENDED || sender == nullptr) return;
    auto enemy = enemy_.lock();
    if (!enemy || sender->getParent() != enemy.get() || !isFighting(enemyNumber_)) {
        engine::logInfo("raid: the enemy's raid is over; the tap is ignored");
        return;
    }
    Sounds::playSE(common::sound::kHit);
    if (enemyGauge == nullptr) return;
    const int step = 100 / (2 + getReleaseClass());
    const float left = enemyGauge->getPercentage() - static_cast<float>(step);
    enemyGauge->setPercentage(left);
    if (left <= 0.0f) beatEnemy(*enemy, sender);
}

void MainScene::beatEnemy(engine::Sprite& enemy, engine::Widget* button) {
    engine::KeyValueStore& store = *userDefault;
    enemyFighting_ = false;
    startRaidWait();
    button->setEnabled(false);
    enemy.stopAllActions();
    unschedule(kRaidApproachKey);
    store.setIntegerForKey(StoreKeys::kBeatOffCount, incremented(StoreKeys::kBeatOffCount.readCount(store)));
    store.setBoolForKey(StoreKeys::kRaidNow, false);
    hideBatch(kHomeTab);
    store.setIntegerForKey(StoreKeys::kRaidAttack, attacksPerRaid(*this));
    store.setIntegerForKey(StoreKeys::beatOffPattern(StoreKeys::kRaidCount.readCount(store)), kBeatenByTaps);
    store.flush();
    engine::logInfo("敵撃退！次の襲撃まで:%d秒", store.getIntegerForKey(StoreKeys::kRaidScheduleTime, 0));
    enemyDeathAnimation();
}

void MainScene::enemyDeathAnimation() {
    auto enemy = enemy_.lock();
    if (!enemy || enemy->getParent() == nullptr) return;
    if (auto animation = enemyAnimation("enemy_dead")) {
        auto dying = engine::RepeatForever::create(engine::Animate::create(animation));
        dying->setTag(kEnemyDeathActionTag);
        enemy->runAction(dying);
    }
    // It keeps its last death picture: the screen stops the animation after one pass.
    std::weak_ptr<engine::Sprite> dead = enemy;
    runAction(engine::Sequence::create({engine::DelayTime::create(kDeathPictureSeconds), engine::CallFunc::create([dead] {
                                            if (auto body = dead.lock()) body->stopActionByTag(kEnemyDeathActionTag);
                                        })}));
    enemy->runAction(engine::Sequence::create({engine::FadeOut::create(kFadeOutSeconds), engine::RemoveSelf::create()}));
    offerVideoAfterRaid();
    Sounds::playBgm(common::sound::kMainMusic, true);
}

void MainScene::offerVideoAfterRaid() {
    if (StoreKeys::kStatusFlag.read(*userDefault) == 1) return;
    const int roll = static_cast<int>(engine::System::random32() % 100u) + 1;
    int chance = 0;
    if (auto entry = adFrequency().find("MOVIE_SHOW"); entry != adFrequency().end()) chance = entry->second.asInt();
    // An absent entry (-99) replaces the setting too: no offer before the configuration arrives.
    if (const int served = Zandor::getFrequency("5", 0); served != 0) chance = served;
    if (roll > chance) return;
    engine::logInfo("動画オファー:%d", roll);
    loadVideoTrigger();
}

// ------------------------------------------------------------------ the boss

void MainScene::showBossChara() {
    if (imgSquare == nullptr) return;
    const engine::Size square = imgSquare->getContentSize();
    auto boss = pictureOr(kBossPicture, engine::Size(180, 110));
    boss->setAnchorPoint(engine::Vec2(0.5f, 0.0f));
    boss->setPosition(square.width / 2, square.height / 2 - kBossDrop);
    const int y = static_cast<int>(boss->getPositionY());
    boss->setScale(squareScale(y));
    bossGauge = addLifeGauge(*boss);
    addTapButton(*boss, kBossPicture, "btnBoss",
                 [this](engine::Widget* sender, engine::Widget::TouchEventType type) { bossBtnEvent(sender, type); });
    imgSquare->addChild(boss, kSquareDepthBase - y, kTagBoss);
    bossBeaten_ = false;
}

void MainScene::bossBtnEvent(engine::Widget* sender, engine::Widget::TouchEventType type) {
    if (type != engine::Widget::TouchEventType::ENDED || sender == nullptr || bossBeaten_) return;
    Sounds::playSE(common::sound::kHit);
    if (bossGauge == nullptr) return;
    const int step = 100 / divisorSetting(*this, "BOSS_LIFE");
    const float left = bossGauge->getPercentage() - static_cast<float>(step);
    bossGauge->setPercentage(left);
    if (left > 0.0f) return;
    bossBeaten_ = true;
    sender->setEnabled(false);
    if (engine::Node* boss = sender->getParent()) boss->setVisible(false);
    // "boss_battle" stays set: the ending clears it.
    scenarioStart(kBossStory, 1);
}
