// The records screen: its frame and scroll content, the new-game and ranking buttons, the story
// icons and their replays, and the live statistics. The panels' contents are RecordSceneStats.cpp.

#include "collection/RecordScene.h"

#include <cstdio>
#include <string>

#include "ads/LobiInterface.h"
#include "frame/StoryPlayer.h"
#include "platform/director.h"
#include "platform/layout_loader.h"
#include "platform/log.h"
#include "platform/notification_center.h"
#include "platform/scene.h"
#include "platform/sprite.h"
#include "platform/sprite_frame.h"
#include "platform/store.h"
#include "services/GameConstants.h"
#include "services/GameManager.h"
#include "services/Sounds.h"
#include "services/StoreKeys.h"

namespace {

using common::StoreKeys;

constexpr int kRecordsPage = 4;
// Left in GameManager before the ending is replayed, to bring the player back here.
constexpr int kEndingReturnsToRecords = 4;
// The line where class 12 would be: its two buttons are the prologue and the ending.
constexpr int kStandInClass = 12;
constexpr float kDesignHeight = 1136.0f;
constexpr float kReplayFadeSeconds = 1.5f;
constexpr int kHeadingSize = 23;
constexpr float kHeadingLabelY = 60.0f;
// The records sheet: the panels' pictures and the prologue and ending icons.
constexpr const char* kRecordSheet = "stage/record.plist";

// Heights of the panels in the scroll content before the shift; the story lines lie below them.
constexpr float kSharePanelY = 2438.0f;
// These three are added to the height of the story lines, 6 * 193 = 1158, which puts the panels at
// 2098, 1818 and 1348 before the shift. The share panel's height is absolute, so changing the
// number of lines does not move it.
constexpr float kRaidPanelAboveLines = 940.0f;
constexpr float kCompletePanelAboveLines = 660.0f;
constexpr float kStatusPanelAboveLines = 190.0f;
constexpr float kContentAboveLines = 1600.0f;

const engine::Color3B kDisabledGrey{100, 100, 100};

// Used here for widget and setting names, not store keys: 3 with "btnClass%02d" gives
// "btnClass03".
std::string twoDigitKey(const char* format, int n) { return StoreKeys::indexed(format, n); }

}  // namespace

engine::ScenePtr RecordScene::createScene(const ScreenContext& context) {
    return Common::createSceneWith<RecordScene>("RecordScene", context);
}

std::shared_ptr<RecordScene> RecordScene::create(const ScreenContext& context) {
    return Common::createScreen<RecordScene>("RecordScene", context);
}

// The observers are registered before setupScreen() has found any widget. A notification arriving
// that early does nothing, because rewriteStatus() returns while layoutStatus is null.
RecordScene::RecordScene(const ScreenContext& context) : Common(context) {
    auto* centre = engine::NotificationCenter::getInstance();
    centre->addObserver(this, "updateStatus", [this](void* object) { updateStatusLabel(object); });
    centre->addObserver(this, "updateHighestStatus", [this](void* object) { updateHighestStatusLabel(object); });
    centre->addObserver(this, "updateLostStatus", [this](void* object) { updateLostStatusLabel(object); });
    centre->addObserver(this, "updateAttackStatus", [this](void* object) { updateAttackStatusLabel(object); });
}

// Returns false only when the root layout or its scroll view is missing. A panel or story line
// that fails to load is left out and the rest of the screen is still built.
bool RecordScene::setupScreen() {
    createTabBar(kRecordsPage);
    // The frames must be in the cache before setBtnEvent() asks for icons by frame name.
    engine::SpriteFrameCache::getInstance()->addSpriteFramesWithFile(kRecordSheet);

    // The stored banner height counts only when kAdDelete is set; otherwise it is taken as 0.
    const int banner =
        userDefault->getBoolForKey(StoreKeys::kAdDelete) ? userDefault->getIntegerForKey(StoreKeys::kBannerHeight) : 0;
    // A window 960 high gives 1136 - 960 = 176; with a banner height of 100 it is 76. It must be
    // set before the first addPanel(), since every height below includes it.
    contentShift_ = (kDesignHeight - engine::Director::getInstance()->getWinSize().height) - static_cast<float>(banner);

    engine::WidgetPtr root = engine::LayoutLoader::loadFile("Class.json");
    if (!root) return false;
    recordRoot = root.get();
    positionFillDefference(recordRoot);
    engine::Widget* bg = engine::findWidgetByName(recordRoot, "bg");
    scrollMain = bg != nullptr ? engine::findWidgetByName<engine::ScrollView>(bg, "scrollMain") : nullptr;
    // addPanel() and the loop over the story lines use scrollMain without a check, so the setup
    // cannot go on without it.
    if (scrollMain == nullptr) {
        engine::logError("Class.json: no scroll view \"bg\" > \"scrollMain\"");
        return false;
    }
    addChild(root, kRecordRootZ, kTagRecordRoot);

    const float lines = static_cast<float>(kStoryLines * kStoryLineHeight);
    recordShareRoot = addPanel("RecordShare.json", kSharePanelY + contentShift_);
    recordEnemyRoot = addPanel("RecordEnemy.json", lines + kRaidPanelAboveLines + contentShift_);
    recordCompleteRoot = addPanel("RecordComplete.json", lines + kCompletePanelAboveLines + contentShift_);
    recordStatusRoot = addPanel("RecordStatus.json", lines + kStatusPanelAboveLines + contentShift_);
    layoutComplete = engine::findWidgetByName<engine::Layout>(recordCompleteRoot, "layoutComplete");
    layoutStatus = engine::findWidgetByName<engine::Layout>(recordStatusRoot, "layoutStatus");
    btnNewGame = engine::findWidgetByName<engine::Button>(recordShareRoot, "btnNewGame");
    btnRecordRanking = engine::findWidgetByName<engine::Button>(recordShareRoot, "btnRanking");

    // These fill the panels found above, so they must come after the lookups: a layout pointer
    // still null at this point would leave its panel empty.
    setHeadingLabel();
    setEnemyLabel();
    setCompleteLabel();
    setStatusLabel();

    for (int line = 0; line < kStoryLines; ++line) {
        engine::WidgetPtr icons = engine::LayoutLoader::loadFile("ClassLine.json");
        if (!icons) continue;
        icons->setPosition(0.0f, static_cast<float>((kStoryLines - line) * kStoryLineHeight) + contentShift_);
        // The line must be added under its tag first, because setBtnEvent() finds it in the scroll
        // view by that tag.
        scrollMain->addChild(icons, 1, kTagLineBase + line);
        setBtnEvent(line);
    }
    // The shifted part is cut to a whole number before the lines are added: a shift of 176 gives
    // 1776 + 1158 = 2934.
    const float innerHeight = static_cast<float>(static_cast<int>(kContentAboveLines + contentShift_)) + lines;
    scrollMain->setInnerContainerSize(engine::Size(640.0f, innerHeight));
    return true;
}

engine::Widget* RecordScene::addPanel(const char* file, float y) {
    engine::WidgetPtr panel = engine::LayoutLoader::loadFile(file);
    if (!panel) return nullptr;
    panel->setPosition(0.0f, y);
    scrollMain->addChild(panel);
    return panel.get();
}

// The new-game button gets its handler only if a reincarnation is possible at this moment;
// otherwise it is disabled and greyed.
void RecordScene::onScreenShown() {
    if (btnNewGame != nullptr) {
        if (userDefault->getBoolForKey(StoreKeys::kReincarnationPossible)) {
            onTouchEnded(btnNewGame, [this] { newGameBtnEvent(); });
        } else {
            btnNewGame->setEnabled(false);
            btnNewGame->setColor(kDisabledGrey);
        }
    }
    onTouchEnded(btnRecordRanking, [this] { rankingBtnEvent(); });
}

void RecordScene::setHeadingLabel() {
    // The array order ties each panel to its setting: the first takes "heading01", the last
    // "heading04".
    engine::Widget* panels[] = {recordShareRoot, recordEnemyRoot, recordCompleteRoot, recordStatusRoot};
    for (int n = 1; n <= 4; ++n) {
        engine::Widget* heading = engine::findWidgetByName(panels[n - 1], "heading");
        if (heading == nullptr) continue;
        const float width = heading->getContentSize().width;
        auto label = panelLabel(setting("record", twoDigitKey("heading%02d", n).c_str()).asString(), kHeadingSize,
                                engine::TextHAlignment::CENTER, width);
        label->setAnchorPoint(engine::Vec2(0.5f, 0.5f));
        label->setPosition(width / 2, kHeadingLabelY);
        heading->addChild(label, 2, kTagHeading);
    }
}

// ------------------------------------------------------------------ story icons

bool RecordScene::storyUnlocked(int classNumber, int part) const {
    // After a first reincarnation every class story can be replayed.
    if (classNumber != kStandInClass && StoreKeys::kReincarnation.readCount(*userDefault) >= 1) return true;
    // Class 12 is judged by its own stored values even after a reincarnation. setBtnEvent() calls
    // this first, so its prologue and ending branches are reached only when the answer for class
    // 12 is false.
    if (part == 1) return StoreKeys::kClassCount.readCount(*userDefault, classNumber) >= 1;
    // Any part other than 1 lands here; the caller passes 4, the story that follows level 4.
    return StoreKeys::kClassLevel.read(*userDefault, classNumber) >= 4;
}

void RecordScene::unlockStoryButton(engine::Button& button, int classNumber, int part) {
    // Whatever the layout put on the button is cleared, so the new icon and badge do not stand on
    // top of it.
    button.removeAllChildren();
    const engine::Size size = button.getContentSize();
    char icon[32];
    // The part has one digit here, unlike the level in the class dialog's picture: class 3, part 4
    // gives "03_lv4_on_icon.png". If the frame is missing, the button lacks its icon but still
    // gets its handler.
    std::snprintf(icon, sizeof icon, "%02d_lv%d_on_icon.png", classNumber, part);
    if (auto picture = engine::Sprite::createWithSpriteFrameName(icon)) {
        picture->setAnchorPoint(engine::Vec2(0.5f, 0.5f));
        picture->setPosition(size.width / 2, size.height / 2);
        button.addChild(picture, 1, kTagButtonIcon);
    }
    if (auto badge = engine::Sprite::createWithSpriteFrameName("ok_batch.png")) {
        // Anchored by its own top right corner, the badge sits inside the same corner of the
        // button.
        badge->setAnchorPoint(engine::Vec2(1.0f, 1.0f));
        badge->setPosition(size.width, size.height);
        button.addChild(badge, 1, kTagButtonBadge);
    }
    button.loadTextureNormal("box_on.png", engine::Widget::TextureResType::PLIST);
    onTouchEnded(&button, [this, classNumber, part] { classScenarioBtnEvent(classNumber, part); });
}

// A button that matches none of the branches keeps its look from the layout and gets no handler
// here.
void RecordScene::setBtnEvent(int line) {
    auto* icons = scrollMain != nullptr ? scrollMain->getChildByTag(kTagLineBase + line) : nullptr;
    if (icons == nullptr) return;
    for (int k = 1; k <= 4; ++k) {
        auto* button = engine::findWidgetByName<engine::Button>(icons, twoDigitKey("btnClass%02d", k));
        if (button == nullptr) continue;
        const int classNumber = 2 * line + (k <= 2 ? 1 : 2);
        const int part = k % 2 == 1 ? 1 : 4;
        if (storyUnlocked(classNumber, part)) {
            // The helper captures its arguments by value, so each button keeps its own class and
            // part after the loop has moved on.
            unlockStoryButton(*button, classNumber, part);
        } else if (classNumber == kStandInClass && part == 1) {
            button->removeAllChildren();
            button->loadTextureNormal("prologue_icon.png", engine::Widget::TextureResType::PLIST);
            // The prologue needs no condition of its own, while the ending below also needs
            // kShowEnding. Part 1 is used up here, so that branch sees only part 4.
            onTouchEnded(button, [this] { prologueReplayBtnEvent(); });
        } else if (classNumber == kStandInClass && userDefault->getBoolForKey(StoreKeys::kShowEnding)) {
            button->removeAllChildren();
            button->loadTextureNormal("ending_icon.png", engine::Widget::TextureResType::PLIST);
            onTouchEnded(button, [this] { endingReplayBtnEvent(); });
        }
    }
}

// ------------------------------------------------------------------ buttons

void RecordScene::classScenarioBtnEvent(int classNumber, int part) {
    // A story that has opened takes the touches itself; one press opens one story.
    if (isLeaving() || storyPlayer().isPlaying() || getChildByTag(kTagStoryLayer) != nullptr) return;
    Sounds::playSE(common::sound::kOpen);
    scenarioStart(classNumber, part);
}

void RecordScene::prologueReplayBtnEvent() {
    if (isLeaving()) return;
    Sounds::playSE(common::sound::kOpen);
    leaveForReplay(ScreenId::Prologue, kReplayFadeSeconds);
}

void RecordScene::endingReplayBtnEvent() {
    if (isLeaving()) return;
    Sounds::playSE(common::sound::kOpen);
    // Set before the ending screen is made, so the value is already there while that screen is
    // being built.
    GameManager::getInstance()->endingReturnScene = kEndingReturnsToRecords;
    leaveForReplay(ScreenId::Ending, kReplayFadeSeconds);
}

void RecordScene::leaveForReplay(ScreenId screen, float fadeSeconds) {
    // The next screen is made first. If that fails, the swap flag is still clear and this screen
    // goes on taking presses.
    engine::ScenePtr next = ScreenMakers::make(screen);
    if (!next) return;
    // isLeaving() reads this flag, so during the 1.5 second fade the story, replay and new-game
    // handlers return at once.
    tabBar().setSwapPending(true);
    engine::Director::getInstance()->replaceScene(engine::TransitionFade::create(fadeSeconds, next));
}

void RecordScene::newGameBtnEvent() {
    // The flag is tested again because the handler was attached when the screen was shown and the
    // stored value may have changed since.
    if (isLeaving() || !userDefault->getBoolForKey(StoreKeys::kReincarnationPossible)) return;
    Sounds::playSE(common::sound::kOpen);
    // The press only opens a dialog; no progress is touched here.
    createDialog(7, setting("dialog", "reincarnation").asString());
}

void RecordScene::rankingBtnEvent() {
    Sounds::playSE(common::sound::kOpen);
    LobiInterface::sendRanking();
    LobiInterface::presentRanking();
}

// ------------------------------------------------------------------ live statistics

void RecordScene::updateStatusLabel(void*) { rewriteStatus(1); }
// The numbers are the rows of statusText(): 1 the total, 2 the highest, 5 the raids, 8 the total
// lost. The object sent with the notification is ignored, since the value is read from the store
// again.
void RecordScene::updateHighestStatusLabel(void*) { rewriteStatus(2); }
void RecordScene::updateAttackStatusLabel(void*) { rewriteStatus(5); }
void RecordScene::updateLostStatusLabel(void*) { rewriteStatus(8); }

void RecordScene::rewriteStatus(int row) {
    if (layoutStatus == nullptr) return;
    // Row 5, for example, is looked up as tag 9994. The cast gives null both for a missing child
    // and for one that is not a label, and then nothing changes. Only the string is replaced, so
    // size, colour and position stay as setStatusLabel() set them.
    if (auto* label = dynamic_cast<engine::Label*>(layoutStatus->getChildByTag(kTagStatusValueBase - row))) {
        label->setString(statusText(row));
    }
}
