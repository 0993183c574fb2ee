// The main screen's walkers: every owned class walks on its row, and the square is filled with
// walkers of owned classes, one more for every door tap. A walker walks to a random spot, stands
// for a while and walks again; when a row or the square holds more walkers than its cap, the next
// walker to finish its pause walks off the screen and is gone. A tick every 0.1 s gives walkers
// and the raid enemy a depth and a scale from their height, so lower means in front and larger,
// and resumes the raid after a return from the background.
//
// Every step of a walk holds its walker weakly: a walker that is gone is skipped, never looked up
// again by a tag that another walker may carry now. The screen keeps the walkers it has on its
// rows and square, so the tick's cost follows the walkers shown, not the taps ever made.

#include "play/MainScene.h"

#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstdio>
#include <string>

#include "platform/actions.h"
#include "platform/animation.h"
#include "platform/label.h"
#include "platform/log.h"
#include "platform/sprite.h"
#include "platform/store.h"
#include "platform/system.h"
#include "services/GameConstants.h"
#include "services/GameManager.h"
#include "services/StoreKeys.h"

namespace {

using common::StoreKeys;


constexpr int kRowDepthBase = 150;
constexpr int kSquareDepthBase = 550;
constexpr uint32_t kSpan = 580;
constexpr int kRowLeft = 60;
constexpr int kSquareLeft = 40;
constexpr uint32_t kRowDepth = 50;
constexpr uint32_t kSquareDepth = 280;
constexpr float kRowShrink = 0.004f;
constexpr float kSquareGrowth = 0.0007142857f;
constexpr float kLeftExit = -100.0f;
constexpr float kRightExit = 740.0f;
constexpr int kSquareWalkersPerClass = 5;

constexpr const char* kBalloonPicture = "fukidashi.png";
constexpr int kBalloonTextSize = 15;
constexpr float kBalloonSeconds = 4.0f;
constexpr int kBalloonLines = 5;

uint32_t randomDraw() { return engine::System::random32(); }

// (r mod 50 + offset) / 10 seconds: pauses of 0.0 to 4.9 s, walks of 3.0 to 7.9 s.
float tenthsOfSecond(uint32_t offset) { return static_cast<float>(randomDraw() % 50u + offset) / 10.0f; }

int incremented(int value) { return value < INT_MAX ? value + 1 : value; }

std::string named(const char* format, int a, int b = 0) {
    char name[64];
    std::snprintf(name, sizeof name, format, a, b);
    return name;
}

int unitsOf(const engine::KeyValueStore& store, int c) { return StoreKeys::kClassCount.readCount(store, c); }

// A walker keeps the level it was made with; only levels 1 to 4 have pictures.
int levelOf(const engine::KeyValueStore& store, int c) {
    return std::clamp(StoreKeys::kClassLevel.read(store, c), 1, common::kClassLevelCount);
}

float rowScale(int y) { return 1.0f - static_cast<float>(y) * kRowShrink; }
float squareScale(int y) { return static_cast<float>(static_cast<int>(kSquareDepth) - y) * kSquareGrowth + 1.0f; }

engine::SpritePtr makeWalker(int c, int level) {
    auto walker = engine::Sprite::createWithSpriteFrameName(named("%02dchara_lv%02da.png", c, level));
    if (walker) walker->setAnchorPoint(engine::Vec2(0.0f, 0.0f));
    return walker;
}

// The walker strides while it moves; stopping the action shows its standing picture again.
void startStriding(engine::Sprite& walker, int c, int level) {
    const std::string name = named("class%02d_lv%02d_walk", c, level);
    auto animation = engine::AnimationCache::getInstance()->getAnimation(name);
    if (!animation) {
        engine::logWarning("walker: no animation %s; it glides", name.c_str());
        return;
    }
    walker.stopActionByTag(MainScene::kWalkActionTag);
    auto stride = engine::RepeatForever::create(engine::Animate::create(animation));
    stride->setTag(MainScene::kWalkActionTag);
    walker.runAction(stride);
}

// Faces the way it walks: the pictures look left, so a walk to the right mirrors them.
void face(engine::Sprite& walker, float targetX) { walker.setFlippedX(targetX > walker.getPositionX()); }

// The owned class of a new square walker, drawn until an owned one comes up; 0 with none owned.
int drawOwnedClass(const engine::KeyValueStore& store) {
    bool anyOwned = false;
    for (int c = 1; c <= common::kClassCount && !anyOwned; ++c) anyOwned = unitsOf(store, c) >= 1;
    if (!anyOwned) return 0;
    for (;;) {
        const int c = static_cast<int>(randomDraw() % static_cast<uint32_t>(common::kClassCount)) + 1;
        if (unitsOf(store, c) >= 1) return c;
    }
}

bool anyUnitOwned(const engine::KeyValueStore& store) {
    int64_t sum = 0;
    for (int c = 1; c <= common::kClassCount; ++c) sum += unitsOf(store, c);
    return sum > 0;
}

void forget(std::vector<MainScene::Walker>& walkers, const engine::Node* node) {
    std::erase_if(walkers, [node](const MainScene::Walker& w) {
        auto sprite = w.sprite.lock();
        return !sprite || sprite.get() == node;
    });
}

bool knows(const std::vector<MainScene::Walker>& walkers, const engine::Node* node) {
    return std::any_of(walkers.begin(), walkers.end(),
                       [node](const MainScene::Walker& w) { return w.sprite.lock().get() == node; });
}

MainScene::Walker walkerOf(const engine::SpritePtr& sprite, int c, int tag, int level) {
    MainScene::Walker walker;
    walker.sprite = sprite;
    walker.classNumber = c;
    walker.tag = tag;
    walker.level = level;
    return walker;
}

// The walker as a live sprite still on its parent; null when it has gone.
engine::SpritePtr liveSprite(const MainScene::Walker& walker) {
    auto sprite = walker.sprite.lock();
    return sprite && sprite->getParent() != nullptr ? sprite : nullptr;
}

// Depth and scale of the walkers still shown; those gone are dropped from the list.
template <class ScaleOf>
void orderByHeight(std::vector<MainScene::Walker>& walkers, int depthBase, ScaleOf scaleOf, bool logBelowZero) {
    std::erase_if(walkers, [&](const MainScene::Walker& w) {
        auto sprite = liveSprite(w);
        if (!sprite) return true;
        const int y = static_cast<int>(sprite->getPositionY());
        const int z = depthBase - y;
        if (logBelowZero && z < 0) engine::logInfo("updateZ:%d", z);
        if (sprite->getLocalZOrder() != z) sprite->setLocalZOrder(z);
        sprite->setScale(scaleOf(y));
        return false;
    });
}

}  // namespace

// ------------------------------------------------------------------ rows

engine::Widget* MainScene::classRow(int classNumber) const {
    if (scrollMain == nullptr || classNumber < 1 || classNumber > common::kClassCount) return nullptr;
    return engine::findWidgetByName(scrollMain, named("imgClass%02d", classNumber));
}

void MainScene::addClassAnimation(int classNumber) {
    // The walker of a release is 6001, that of each unit bought 6000 + the units now owned.
    const int units = std::max(unitsOf(*userDefault, classNumber), 1);
    addClassAnimation(classNumber, units <= INT_MAX - kTagWalkerBase ? kTagWalkerBase + units : INT_MAX);
}

void MainScene::addClassAnimation(int classNumber, int tag) {
    engine::Widget* row = classRow(classNumber);
    if (row == nullptr) {
        engine::logError("walker: class %d has no row; no walker added", classNumber);
        return;
    }
    const int level = levelOf(*userDefault, classNumber);
    auto walker = makeWalker(classNumber, level);
    if (!walker) return;  // the cache has logged the missing picture
    walker->setPosition(static_cast<float>(-kRowLeft), 0.0f);
    row->addChild(walker, kRowDepthBase, tag);
    const Walker entry = walkerOf(walker, classNumber, tag, level);
    rowWalkers_.push_back(entry);
    walkOnRow(entry);
    const std::string lineKey = StoreKeys::classLineCount(classNumber);
    userDefault->setIntegerForKey(lineKey, incremented(userDefault->getIntegerForKey(lineKey, 0)));
    userDefault->flush();
}

MainScene::Walker MainScene::rowWalkerWithTag(int classNumber, int tag, int level) {
    engine::Widget* row = classRow(classNumber);
    auto* found = row != nullptr ? dynamic_cast<engine::Sprite*>(row->getChildByTag(tag)) : nullptr;
    if (found == nullptr) {
        engine::logWarning("walker %d of row %d is gone; its walk is skipped", tag, classNumber);
        return walkerOf(nullptr, classNumber, tag, level);
    }
    auto sprite = std::static_pointer_cast<engine::Sprite>(found->getSharedPtr());
    const Walker walker = walkerOf(sprite, classNumber, tag, level);
    if (!knows(rowWalkers_, found)) rowWalkers_.push_back(walker);
    return walker;
}

void MainScene::moveAnimation(int classNumber, int tag, int level) {
    walkOnRow(rowWalkerWithTag(classNumber, tag, level));
}

void MainScene::moveOutAnimation(int classNumber, int tag, int level) {
    walkOutOfRow(rowWalkerWithTag(classNumber, tag, level));
}

void MainScene::walkOnRow(const Walker& walker) { walkToRandomSpot(walker, kRowLeft, kRowDepth, &MainScene::rowWalkerNext); }

void MainScene::walkOnSquare(const Walker& walker) {
    walkToRandomSpot(walker, kSquareLeft, kSquareDepth, &MainScene::squareWalkerNext);
}

void MainScene::walkToRandomSpot(const Walker& walker, int left, uint32_t depth, WalkerStep next) {
    // Drawn in this order whether or not the walker is still there, so a seeded run stays the same.
    const float x = static_cast<float>(static_cast<int>(randomDraw() % kSpan) - left);
    const float y = static_cast<float>(randomDraw() % depth);
    const float pause = tenthsOfSecond(0);
    const float walkTime = tenthsOfSecond(30);
    auto sprite = liveSprite(walker);
    if (!sprite) return;
    startStriding(*sprite, walker.classNumber, walker.level);
    face(*sprite, x);
    sprite->runAction(engine::Sequence::create(
        {engine::MoveTo::create(walkTime, engine::Vec2(x, y)),
         engine::CallFunc::create([this, walker, pause, next] { walkerArrived(walker, pause, next); })}));
}

void MainScene::walkerArrived(const Walker& walker, float pause, WalkerStep next) {
    auto sprite = liveSprite(walker);
    if (!sprite) return;
    sprite->stopActionByTag(kWalkActionTag);
    // The pause is the screen's: it ends with the screen, and finds a removed walker gone.
    runAction(engine::Sequence::create(
        {engine::DelayTime::create(pause), engine::CallFunc::create([this, walker, next] { (this->*next)(walker); })}));
}

void MainScene::rowWalkerNext(const Walker& walker) {
    if (!liveSprite(walker)) return;
    const int cap = setting("common", "CLASS_SHOW_MAX").asInt();
    if (cap < userDefault->getIntegerForKey(StoreKeys::classLineCount(walker.classNumber), 0)) {
        walkOutOfRow(walker);
    } else {
        walkOnRow(walker);
    }
}

void MainScene::walkOutOfRow(const Walker& walker) {
    const float x = randomDraw() % 2u == 0 ? kLeftExit : kRightExit;
    const float y = static_cast<float>(randomDraw() % kRowDepth);
    const float walkTime = tenthsOfSecond(30);
    auto sprite = liveSprite(walker);
    if (!sprite) return;
    // Counted out at once, so only as many leave as the row holds above its cap.
    const std::string lineKey = StoreKeys::classLineCount(walker.classNumber);
    userDefault->setIntegerForKey(lineKey, std::max(userDefault->getIntegerForKey(lineKey, 0) - 1, 0));
    userDefault->flush();
    startStriding(*sprite, walker.classNumber, walker.level);
    face(*sprite, x);
    const engine::Node* node = sprite.get();
    sprite->runAction(engine::Sequence::create({engine::MoveTo::create(walkTime, engine::Vec2(x, y)),
                                                engine::CallFunc::create([this, node] { forget(rowWalkers_, node); }),
                                                engine::RemoveSelf::create()}));
}

// ------------------------------------------------------------------ square

int MainScene::squareCap() const {
    const int64_t base = setting("common", "SQUARE_SHOW_MAX").asInt();
    if (userDefault->getBoolForKey(StoreKeys::kBossBattle)) return static_cast<int>(std::max<int64_t>(base, 0));
    int owned = 0;
    for (int c = 1; c <= common::kClassCount; ++c) owned += unitsOf(*userDefault, c) > 0 ? 1 : 0;
    return static_cast<int>(std::clamp<int64_t>(base + int64_t{kSquareWalkersPerClass} * owned, 0, INT_MAX));
}

void MainScene::setSquareWalkerCount(int count) {
    squareWalkerCount_ = count;
    GameManager::getInstance()->squareWalkerCount = count;
}

void MainScene::setSquareNextTag(int tag) {
    squareNextTag_ = tag;
    GameManager::getInstance()->squareNextTag = tag;
}

void MainScene::showSquareAnimation() {
    setSquareWalkerCount(1);
    setSquareNextTag(1);
    if (imgSquare == nullptr) return;
    const int cap = squareCap();
    if (!anyUnitOwned(*userDefault)) return;  // with no class owned the square stays empty
    for (int i = 1; i <= cap; ++i) {
        const int c = drawOwnedClass(*userDefault);
        if (c == 0) return;
        const int level = levelOf(*userDefault, c);
        const int x = static_cast<int>(static_cast<float>(randomDraw() % kSpan) - static_cast<float>(kSquareLeft));
        const int y = static_cast<int>(randomDraw() % kSquareDepth);
        const int tag = kTagWalkerBase + squareNextTag_;
        setSquareNextTag(incremented(squareNextTag_));
        auto walker = makeWalker(c, level);
        if (!walker) continue;
        walker->setPosition(static_cast<float>(x), static_cast<float>(y));
        imgSquare->addChild(walker, kSquareDepthBase - y, tag);
        walker->setScale(squareScale(y));
        const Walker entry = walkerOf(walker, c, tag, level);
        squareWalkers_.push_back(entry);
        walkOnSquare(entry);
        setSquareWalkerCount(incremented(squareWalkerCount_));
    }
}

void MainScene::addSquareAnimation() {
    if (imgSquare == nullptr || btnDoor == nullptr) return;
    const int c = drawOwnedClass(*userDefault);
    if (c == 0) return;
    const int level = levelOf(*userDefault, c);
    auto walker = makeWalker(c, level);
    if (!walker) return;
    const engine::Vec2 door = btnDoor->getPosition();
    const int x = static_cast<int>(door.x - walker->getContentSize().width / 2);
    const int y = static_cast<int>(door.y);
    const int tag = kTagWalkerBase + squareNextTag_;
    setSquareNextTag(incremented(squareNextTag_));
    walker->setPosition(static_cast<float>(x), static_cast<float>(y));
    // Added whatever the cap: a surplus walker walks off after its first walk and pause.
    imgSquare->addChild(walker, kSquareDepthBase - y, tag);
    engine::logInfo("add caharacter:%d", kSquareDepthBase - y);
    const Walker entry = walkerOf(walker, c, tag, level);
    squareWalkers_.push_back(entry);
    walkOnSquare(entry);
    setSquareWalkerCount(incremented(squareWalkerCount_));
}

MainScene::Walker MainScene::squareWalkerWithTag(int classNumber, int tag, int level) {
    auto* found = imgSquare != nullptr ? dynamic_cast<engine::Sprite*>(imgSquare->getChildByTag(tag)) : nullptr;
    if (found == nullptr) {
        engine::logWarning("square walker %d is gone; its walk is skipped", tag);
        return walkerOf(nullptr, classNumber, tag, level);
    }
    auto sprite = std::static_pointer_cast<engine::Sprite>(found->getSharedPtr());
    const Walker walker = walkerOf(sprite, classNumber, tag, level);
    if (!knows(squareWalkers_, found)) squareWalkers_.push_back(walker);
    return walker;
}

void MainScene::moveSquareAnimation(int classNumber, int tag, int level) {
    walkOnSquare(squareWalkerWithTag(classNumber, tag, level));
}

void MainScene::moveOutSquareAnimation(int classNumber, int tag, int level) {
    walkOutOfSquare(squareWalkerWithTag(classNumber, tag, level));
}

void MainScene::squareWalkerNext(const Walker& walker) {
    if (!liveSprite(walker)) return;
    // The count is walkers plus one.
    if (squareCap() < squareWalkerCount_ - 1) {
        walkOutOfSquare(walker);
    } else {
        walkOnSquare(walker);
    }
}

void MainScene::walkOutOfSquare(const Walker& walker) {
    const float x = randomDraw() % 2u == 0 ? kLeftExit : kRightExit;
    const float y = static_cast<float>(randomDraw() % kSquareDepth);
    const float walkTime = tenthsOfSecond(30);
    auto sprite = liveSprite(walker);
    if (!sprite) return;
    setSquareWalkerCount(std::max(squareWalkerCount_ - 1, 1));
    startStriding(*sprite, walker.classNumber, walker.level);
    face(*sprite, x);
    const engine::Node* node = sprite.get();
    sprite->runAction(engine::Sequence::create({engine::MoveTo::create(walkTime, engine::Vec2(x, y)),
                                                engine::CallFunc::create([this, node] { forget(squareWalkers_, node); }),
                                                engine::RemoveSelf::create()}));
}

// ------------------------------------------------------------------ depth tick

void MainScene::updateZorder(float) {
    orderByHeight(rowWalkers_, kRowDepthBase, rowScale, false);
    orderByHeight(squareWalkers_, kSquareDepthBase, squareScale, true);
    // The raid enemy stands among the square's walkers; the boss and the door's two pictures stay put.
    if (auto enemy = enemy_.lock(); enemy && enemy->getParent() != nullptr) {
        const int y = static_cast<int>(enemy->getPositionY());
        if (enemy->getLocalZOrder() != kSquareDepthBase - y) enemy->setLocalZOrder(kSquareDepthBase - y);
        enemy->setScale(squareScale(y));
    }
    resumeRaidAfterReturn();
}

void MainScene::resumeRaidAfterReturn() {
    engine::KeyValueStore& store = *userDefault;
    if (!store.getBoolForKey(StoreKeys::kWillEnterForeground)) return;
    // The income tick leaves the flag to this tick on the main screen; raids need the tutorial ended.
    if (!store.getBoolForKey(StoreKeys::kEnemyDelete) && store.getBoolForKey(StoreKeys::kTutorialEnd)) {
        if (!store.getBoolForKey(StoreKeys::kRaidNow)) {
            withdrawEnemy();
            const int wait = startRaidWait();
            store.flush();
            engine::logInfo("復帰！敵襲撃まで:%d秒", wait);
        } else {
            // The raid under way (the settling of the absence may have begun a new one) is shown
            // anew: one enemy, one chain of steps.
            removeEnemyNow();
            addEnemyAnimation(0.0f);
            engine::logInfo("復帰！敵襲撃中");
        }
    }
    store.setBoolForKey(StoreKeys::kWillEnterForeground, false);
    store.flush();
}

// ------------------------------------------------------------------ balloon

void MainScene::showBalloon(float) {
    if (mainChara01 == nullptr) return;
    auto balloon = engine::Sprite::createWithSpriteFrameName(kBalloonPicture);
    if (!balloon) return;
    const engine::Size chara = mainChara01->getContentSize();
    balloon->setAnchorPoint(engine::Vec2(0.5f, 0.0f));
    balloon->setPosition(chara.width / 2, chara.height);
    mainChara01->addChild(balloon);

    // The speaker: the guide (0) or an owned class.
    int c = 0;
    do {
        c = static_cast<int>(randomDraw() % 12u);
    } while (c != 0 && unitsOf(*userDefault, c) < 1);
    const engine::Value& lines = section("balloon").at(std::to_string(c));
    bool anyLine = false;
    for (int k = 0; k < kBalloonLines && !anyLine; ++k) anyLine = !lines.at(std::to_string(k)).isNull();
    if (anyLine) {
        std::string key;
        do {
            key = std::to_string(randomDraw() % static_cast<uint32_t>(kBalloonLines));
        } while (lines.at(key).isNull());
        if (auto text = createWithFont(lines.at(key).asString(), kFont, kBalloonTextSize)) {
            const engine::Size size = balloon->getContentSize();
            text->setAlignment(engine::TextHAlignment::CENTER);
            text->setAnchorPoint(engine::Vec2(0.5f, 0.5f));
            text->setPosition(size.width / 2, size.height / 2 + 4);
            text->setWidth(size.width);
            text->setColor(engine::Color3B::black());
            balloon->addChild(text);
        }
    } else {
        engine::logWarning("settings: balloon/%d has no lines; the balloon stays empty", c);
    }
    engine::Sprite* chara01 = mainChara01;
    runAction(engine::Sequence::create({engine::DelayTime::create(kBalloonSeconds),
                                        engine::CallFunc::create([chara01] { chara01->removeAllChildren(); })}));
}
