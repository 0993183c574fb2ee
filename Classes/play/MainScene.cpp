/*
 * Builds the home screen from its layout and turns taps on the door into production. setupScreen
 * finds the widgets and fills the square; onScreenShown then relies on those pointers to bind the
 * buttons, and starts a tutorial story or schedules a screenshot. A counted door tap runs in a
 * fixed order: the production is added to the stored counts, the tap is counted and everything
 * flushed, the new tap count is checked against the tutorial and unlock thresholds, and last the
 * amount and a walker are shown. Flags in GameManager carry state from one screen to the next,
 * such as the finished ending.
 */
#include "play/MainScene.h"

#include <string>

#include "ads/GoogleAnalytics.h"
#include "ads/LobiInterface.h"
#include "platform/actions.h"
#include "platform/director.h"
#include "platform/label.h"
#include "platform/layout_loader.h"
#include "platform/log.h"
#include "platform/sprite.h"
#include "platform/store.h"
#include "services/GameConstants.h"
#include "services/GameManager.h"
#include "services/SafeNumber.h"
#include "services/Sounds.h"
#include "services/StoreKeys.h"

namespace {

using common::SafeNumber;
using common::StoreKeys;
using engine::Widget;

constexpr float kDesignHeight = 1136.0f;
constexpr int kSquareDepthBase = 550;
constexpr float kRiseSeconds = 3.0f;
constexpr float kRiseDistance = 80.0f;
constexpr float kRisingOutline = 3.0f;  // in the label's own points
constexpr float kGiveWaySeconds = 0.15f;
constexpr int kRisingLabelSize = 30;
constexpr int kClassTab = 2;

// Counts are kept as text; a key that was never written reads as "0".
int64_t storedCount(engine::KeyValueStore& store, const char* key) {
    return SafeNumber::storedCount(store.getStringForKey(key, "0"), key);
}

// Does not flush: the caller has to do so once its group of writes is complete.
void storeCount(engine::KeyValueStore& store, const char* key, int64_t value) {
    store.setStringForKey(key, SafeNumber::integerText(value));
}

// Pads to match the picture names: 3 gives "03", 12 stays "12", and a negative number is left
// unpadded.
std::string twoDigits(int n) {
    std::string digits = std::to_string(n);
    if (n >= 0 && n < 10) digits.insert(digits.begin(), '0');
    return digits;
}

// A picture added to the square is drawn in front of what stands higher up on it.
int squareDepthOf(float y) { return static_cast<int>(static_cast<float>(kSquareDepthBase) - y); }

}  // namespace

engine::ScenePtr MainScene::createScene(const ScreenContext& context) {
    return Common::createSceneWith<MainScene>("MainScene", context);
}

std::shared_ptr<MainScene> MainScene::create(const ScreenContext& context) {
    return Common::createScreen<MainScene>("MainScene", context);
}

// ------------------------------------------------------------------ construction

bool MainScene::setupScreen() {
    createTabBar(1);

    auto root = engine::LayoutLoader::loadFile("Main.json");
    if (!root) return false;
    mainRoot = root.get();
    positionFillDefference(mainRoot);

    auto* bg = engine::findWidgetByName(mainRoot, "bg");
    scrollMain = bg != nullptr ? engine::findWidgetByName<engine::ScrollView>(bg, "scrollMain") : nullptr;
    if (scrollMain == nullptr) {
        engine::logError("Main.json: no scroll view \"bg\" > \"scrollMain\"");
        return false;
    }
    const float shift = contentShift();
    const engine::Size inner = scrollMain->getInnerContainerSize();
    // The content grows by the same shift that the square is raised by below, so with y running
    // upwards the square keeps its distance from the top edge.
    scrollMain->setInnerContainerSize(engine::Size(inner.width, inner.height + shift));

    imgSquare = engine::findWidgetByName<engine::ImageView>(scrollMain, "imgSquare");
    if (imgSquare == nullptr) {
        engine::logError("Main.json: no square \"imgSquare\"");
        return false;
    }
    imgSquare->setPositionY(imgSquare->getPositionY() + shift);
    btnRanking = engine::findWidgetByName<engine::Button>(imgSquare, "btnRanking");
    btnDoor = engine::findWidgetByName<engine::Button>(imgSquare, "btnDoor");
    if (btnDoor == nullptr || btnRanking == nullptr) {
        engine::logError("Main.json: the square lacks \"btnDoor\" or \"btnRanking\"");
        return false;
    }

    // The tree is attached only after every required widget was found, so a failed set-up leaves
    // no half-usable layout on the screen.
    addChild(root, kMainRootZ, kTagMainRoot);

    setClassBtnEvent();
    // Progress 4 is what advanceTutorialOnDoorTap stores, so the square's walkers also appear when
    // the screen is rebuilt after that step but before the tutorial has ended.
    if (userDefault->getBoolForKey(StoreKeys::kTutorialEnd) ||
        userDefault->getIntegerForKey(StoreKeys::kTutorialProgress) == 4) {
        showSquareAnimation();
    }
    showDoorPicture();
    placeDoorCharacters();
    startRaidOnScreen();
    if (userDefault->getBoolForKey(StoreKeys::kBossBattle)) showBossChara();
    return true;
}

// Positive on a window shorter than the design height. With a window of 960 and no banner offset
// the shift is 1136 - 960 = 176; a window of 1136 gives 0.
float MainScene::contentShift() const {
    const int banner =
        userDefault->getBoolForKey(StoreKeys::kAdDelete) ? userDefault->getIntegerForKey(StoreKeys::kBannerHeight) : 0;
    const float windowHeight = engine::Director::getInstance()->getWinSize().height;
    return (kDesignHeight - windowHeight) - static_cast<float>(banner);
}

int MainScene::doorLevel() const { return StoreKeys::kFecundityLevel.read(*userDefault); }

// Levels above 4 start the pictures over with a suffix: level 3 shows "mein_upitem03.png", level 5
// is item 1 and shows "mein_upitem01_a.png", level 6 shows "mein_upitem02_a.png".
void MainScene::showDoorPicture() {
    const int level = doorLevel();
    const bool reincarnated = level > 4;
    const int item = reincarnated ? level - 4 : level;
    std::string name = "mein_upitem";
    name.append(twoDigits(item)).append(reincarnated ? "_a.png" : ".png");
    btnDoor->loadTextureNormal(name, Widget::TextureResType::PLIST);
}

// The characters are anchored at their outer bottom corners, so their widths extend towards the
// door. With the door at y 300 both stand at 280 and get depth 550 - 280 = 270. A picture that
// cannot be made is left out and the set-up goes on; mainChara01 then stays null.
void MainScene::placeDoorCharacters() {
    const engine::Vec2 door = btnDoor->getPosition();
    if (auto left = engine::Sprite::createWithSpriteFrameName("main_chara02.png")) {
        left->setAnchorPoint(engine::Vec2(0.0f, 0.0f));
        left->setPosition(door.x - 180.0f, door.y - 20.0f);
        imgSquare->addChild(left, squareDepthOf(left->getPositionY()));
    }
    if (auto right = engine::Sprite::createWithSpriteFrameName("main_chara01.png")) {
        right->setAnchorPoint(engine::Vec2(1.0f, 0.0f));
        right->setPosition(door.x + 140.0f, door.y - 20.0f);
        imgSquare->addChild(right, squareDepthOf(right->getPositionY()));
        mainChara01 = right.get();
    }
}

// ------------------------------------------------------------------ shown

void MainScene::onScreenShown() {
    Common::onScreenShown();
    showTutorialStoryOrScreenshot();
    btnRanking->addTouchEventListener(
        [this](Widget* sender, Widget::TouchEventType type) { rankingBtnEvent(sender, type); });
    btnDoor->addTouchEventListener(
        [this](Widget* sender, Widget::TouchEventType type) { doorBtnEvent(sender, type); });
    followUpEnding();
}

void MainScene::showTutorialStoryOrScreenshot() {
    const bool tutorialEnded = userDefault->getBoolForKey(StoreKeys::kTutorialEnd);
    const int progress = userDefault->getIntegerForKey(StoreKeys::kTutorialProgress);
    if (!tutorialEnded && progress == 0) {
        // Stored before the story starts, so coming back to this screen does not start the first
        // story again.
        userDefault->setIntegerForKey(StoreKeys::kTutorialProgress, 1);
        userDefault->flush();
        scenarioStart(0, 1);
        return;
    }
    if (!tutorialEnded && progress == 6) {
        scenarioStart(0, 2);
        return;
    }
    auto* game = GameManager::getInstance();
    if (game->isScreenShotTaken) return;
    // Set when the screenshot is scheduled, not when it is taken, so a second visit within the
    // delay does not schedule another. The story branches above return earlier and leave the flag
    // for a later visit.
    game->isScreenShotTaken = true;
    scheduleOnce([this](float dt) { saveScreenShot(dt); }, 0.1f, "saveScreenShot");
}

// Ending::finish raises the flag only when the ending returns here from the boss; a replay from
// the records screen never gets this dialog. Clearing it keeps the next visit from repeating the
// dialog and the tracking event.
void MainScene::followUpEnding() {
    auto* game = GameManager::getInstance();
    if (!game->isEndingFinished) return;
    createTutorialDialog(10);
    game->isEndingFinished = false;
    ext::GoogleAnalytics::trackEvent("RESULT", "END", "エンディング", 0);
}

// ------------------------------------------------------------------ door

void MainScene::doorBtnEvent(Widget*, Widget::TouchEventType type) {
    scrollMain->jumpToTop();
    if (type != Widget::TouchEventType::ENDED) return;
    // During the tutorial, taps at progress 0 to 2 have no effect beyond the scroll; from 3 on
    // they produce and count.
    if (!userDefault->getBoolForKey(StoreKeys::kTutorialEnd) &&
        userDefault->getIntegerForKey(StoreKeys::kTutorialProgress) < 3) {
        return;
    }

    Sounds::playSE(common::sound::kDoorTap);
    const int64_t amount = doorProduction();
    addDoorProduction(amount);
    // Has to follow addDoorProduction: the flush in here also writes out the three counts that
    // were stored without one.
    const int64_t tapCount = countDoorTap();
    advanceTutorialOnDoorTap(tapCount);
    showClassTabBadgeAtUnlock(tapCount);
    showRisingAmount(amount);
    addSquareAnimation();
}

// The amount depends on the door level alone: at level 3 it is the "value" of entry "3" in the
// "production" settings.
int64_t MainScene::doorProduction() const {
    const std::string level = std::to_string(doorLevel());
    return SafeNumber::parseInt64(setting("production", level.c_str()).at("value").asString());
}

// The same amount goes to all three counts: with 25 per tap, a current count of 100 and a total of
// 400 become 125 and 425.
void MainScene::addDoorProduction(int64_t amount) {
    auto& store = *userDefault;
    const int64_t tapProduction = storedCount(store, StoreKeys::kTapFecundityCount);
    const int64_t current = storedCount(store, StoreKeys::kCurrentCount);
    const int64_t total = storedCount(store, StoreKeys::kTotalCount);
    storeCount(store, StoreKeys::kCurrentCount, SafeNumber::addSaturating(current, amount));
    storeCount(store, StoreKeys::kTapFecundityCount, SafeNumber::addSaturating(tapProduction, amount));
    storeCount(store, StoreKeys::kTotalCount, SafeNumber::addSaturating(total, amount));
}

// The result includes this tap, so the first tap ever returns 1; the threshold checks that follow
// rely on that.
int64_t MainScene::countDoorTap() {
    const int64_t taps = SafeNumber::addSaturating(storedCount(*userDefault, StoreKeys::kTapCount), 1);
    storeCount(*userDefault, StoreKeys::kTapCount, taps);
    userDefault->flush();
    return taps;
}

void MainScene::advanceTutorialOnDoorTap(int64_t tapCount) {
    // Compares for equality, so the step is taken on tap 15 itself and on no later one.
    if (userDefault->getBoolForKey(StoreKeys::kTutorialEnd) || tapCount != kTutorialTapCount) return;
    userDefault->setIntegerForKey(StoreKeys::kTutorialProgress, 4);
    userDefault->flush();
    createTutorialDialog(3);
    imgSquare->removeChildByTag(kTagTutorialArrow);
}

void MainScene::showClassTabBadgeAtUnlock(int64_t tapCount) {
    // Door items 2 to 4 become releasable on the classes screen at these tap counts.
    for (const char* item : {"2", "3", "4"}) {
        // Equality again: the badge is added on the one tap that reaches the threshold, not on
        // each tap after it.
        if (tapCount == setting("production", item).at("unlock").asInt64()) {
            addBatch(kClassTab);
            return;
        }
    }
}

void MainScene::showRisingAmount(int64_t amount) {
    std::string text = "+";
    text.append(numberFormat(amount, ""));
    auto label = createWithFont(text, kFont, kRisingLabelSize);
    // Without a label only the display is lost; the production and the tap are already stored.
    if (!label) return;
    label->setAlignment(engine::TextHAlignment::CENTER);
    label->setColor(engine::Color3B::black());
    // Black on the dark door needs a light edge to be read.
    label->enableOutline(engine::Color3B::white(), kRisingOutline);
    label->setPosition(btnDoor->getContentSize().width / 2 + 10.0f, kRiseDistance);
    // The label needs its position first, because its box sets the limit. It must not yet be a
    // child of the door: it carries the same tag and its own bottom lies below its top, so it
    // would be faded out along with the old ones.
    clearRisingAmountsBelow(label->getBoundingBox().maxY());
    btnDoor->addChild(label, 1, kTagRisingAmount);
    // Runs beside the movement below and lasts as long, so the label is fully faded when it
    // removes itself.
    label->runAction(engine::FadeOut::create(kRiseSeconds));
    // Labels of quick taps share the tag: each removes itself, never another one.
    label->runAction(engine::Sequence::create(
        {engine::MoveBy::create(kRiseSeconds, engine::Vec2(0.0f, kRiseDistance)), engine::RemoveSelf::create()}));
}

// A label is clear once it has risen by about its own height. At 80 points in 3 seconds, a label
// 36 points high needs 1.35 seconds; a tap sooner than that makes it give way.
void MainScene::clearRisingAmountsBelow(float top) {
    // The labels of quick taps would pile into one smear: those that have not yet risen clear of
    // the new one give way to it at once.
    for (const auto& child : btnDoor->getChildren()) {
        // The type is checked as well as the tag, so another kind of child with the same tag is
        // left alone.
        const bool risingAmount = child->getTag() == kTagRisingAmount && dynamic_cast<engine::Label*>(child.get()) != nullptr;
        if (!risingAmount || child->getBoundingBox().minY() >= top) continue;
        // This also drops the label's pending RemoveSelf, so the short sequence below has to bring
        // its own or the faded label would stay on the door. The removal waits behind the fade, so
        // the list of children does not change while this loop walks it.
        child->stopAllActions();
        child->runAction(engine::Sequence::create({engine::FadeOut::create(kGiveWaySeconds), engine::RemoveSelf::create()}));
    }
}

// ------------------------------------------------------------------ ranking

void MainScene::rankingBtnEvent(Widget*, Widget::TouchEventType type) {
    // A touch that is cancelled or still moving sends no ranking and opens nothing.
    if (type != Widget::TouchEventType::ENDED) return;
    Sounds::playSE(common::sound::kOpen);
    LobiInterface::sendRanking();
    LobiInterface::presentRanking();
}

