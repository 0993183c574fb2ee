// The main screen's class panel and its class dialog: one row per class, closed by two lock doors
// until the class is released, then carrying a status plate with the class's name, units and
// production; every row's level-up button opens the dialog that releases the class (in class
// order only) or sells one more unit at a rising price.
//
// From a release until the class's story has ended (or, in the tutorial, until its dialog 4 is
// closed) releaseClass is set: the level-up buttons and the other screens' tabs ignore presses
// then, so no second release or screen change starts during the doors and the story.

#include "play/MainScene.h"

#include <climits>
#include <cstdio>
#include <cstdint>
#include <string>

#include "ads/GoogleAnalytics.h"
#include "frame/PurchaseDialog.h"
#include "platform/actions.h"
#include "platform/director.h"
#include "platform/layout_loader.h"
#include "platform/log.h"
#include "platform/sprite.h"
#include "platform/sprite_frame.h"
#include "platform/store.h"
#include "platform/system.h"
#include "services/GameConstants.h"
#include "services/SafeNumber.h"
#include "services/Sounds.h"
#include "services/StoreKeys.h"
#include "services/TextFormat.h"
#include "Zandor/Zandor.h"

namespace {

using common::StoreKeys;
using common::TextFormat;

constexpr int kClassTab = 2;


// Drawing order inside a row: walkers below 151, then the plate, the doors and the button.
constexpr int kRowWalkerDepthBase = 150;
constexpr int kPlateZ = 151;
constexpr int kDoorZ = 152;
constexpr int kLvUpZ = 153;
constexpr float kPlateLift = 15.0f;
constexpr int kRowLabelSize = 22;
constexpr float kRowLabelY = 60.0f;
constexpr float kLeftLabelX = 50.0f;
constexpr float kRightLabelMargin = 40.0f;

constexpr int kWalkerTagBase = 6000;
constexpr uint32_t kRowWalkerSpan = 580;
constexpr int kRowWalkerLeft = 60;
constexpr uint32_t kRowWalkerDepth = 50;
constexpr float kRowWalkerShrink = 0.004f;

constexpr float kDepthTickSeconds = 0.1f;
constexpr float kDepthTickDelay = 0.4f;
constexpr const char* kDepthTickKey = "updateZorder";

constexpr int kDialogLabelSize = 25;
constexpr int kDialogLabelZ = 2;
constexpr float kPictureRaise = 20.0f;
constexpr float kPriceTextDrop = 75.0f;
constexpr float kCountTextDrop = 115.0f;
// The count text shares its tag with the name on the title plate, on another parent.
constexpr int kTagCountText = Common::kTagConfirm;
constexpr int kTagDialogName = Common::kTagConfirm;
constexpr int kReleaseDialogPlacement = 1;
constexpr int kReincarnatedChanceBonus = 11;

constexpr float kDoorSeconds = 1.5f;
constexpr float kDoorTravel = 380.0f;
constexpr int kTutorialDoorStep = 3;
constexpr int kTutorialDoorDialog = 2;
const engine::Vec2 kDoorStepArrowAt{320.0f, 300.0f};

std::string decimal(int n) { return std::to_string(n); }

// A picture or event name with two numbers in it; the names are short, the buffer bounds them.
std::string named(const char* format, int a, int b = 0) {
    char name[64];
    std::snprintf(name, sizeof name, format, a, b);
    return name;
}

int classCount(const MainScene& screen, int c) {
    return StoreKeys::kClassCount.readCount(*screen.userDefault, c);
}
int classLevel(const MainScene& screen, int c) { return StoreKeys::kClassLevel.read(*screen.userDefault, c); }

const engine::Value& classEntry(const MainScene& screen, int c) { return screen.section("classes").at(decimal(c)); }
std::string classesText(const MainScene& screen, const char* key) { return screen.setting("classes", key).asString(); }
std::string commonText(const MainScene& screen, const char* key) { return screen.setting("common", key).asString(); }

std::string nameOf(const engine::ValueMap& levelEntry) {
    const auto found = levelEntry.find("name");
    return found == levelEntry.end() ? std::string() : found->second.asString();
}

engine::ImageView* rowOf(const MainScene& screen, int c) {
    if (screen.scrollMain == nullptr) return nullptr;
    return engine::findWidgetByName<engine::ImageView>(screen.scrollMain, named("imgClass%02d", c));
}

template <class T> T* rowPart(engine::ImageView* row, const char* name) {
    return row != nullptr ? engine::findWidgetByName<T>(row, name) : nullptr;
}

// The class's share of the production rate, before the door, reincarnation and boost factors.
double rowPower(const MainScene& screen, int c) {
    const int level = classLevel(screen, c);
    const bool item = screen.userDefault->getBoolForKey(StoreKeys::classItem(c), false);
    const double levelMag = level > 1 ? screen.section("classes").at("mag").at(decimal(level)).asDouble() : 1.0;
    const double itemMag = item ? screen.section("item").at("class").at("mag").asDouble() : 1.0;
    const double fecundity = classEntry(screen, c).at("fecundity").asDouble();
    return ((static_cast<double>(classCount(screen, c)) * fecundity) * levelMag) * itemMag;
}

std::string rowLeftText(const MainScene& screen, const std::string& name, int units) {
    return TextFormat::format(classesText(screen, "head_left"), {name, units, commonText(screen, "class_unit")});
}

std::string rowRightText(MainScene& screen, double power) {
    return TextFormat::format(classesText(screen, "head_right"),
                              {screen.numberFormatDouble(power, commonText(screen, "unit_power"))});
}

void addRowLabel(MainScene& screen, engine::Node& plate, const std::string& text, bool left) {
    auto label = screen.createWithFont(text, Common::kFont, kRowLabelSize);
    if (!label) return;
    const float width = plate.getContentSize().width;
    label->setAnchorPoint(engine::Vec2(left ? 0.0f : 1.0f, 0.5f));
    label->setPosition(left ? kLeftLabelX : width - kRightLabelMargin, kRowLabelY);
    label->setAlignment(left ? engine::TextHAlignment::LEFT : engine::TextHAlignment::RIGHT);
    label->setColor(engine::Color3B::black());
    label->setWidth(width);
    plate.addChild(label, 1, left ? MainScene::kTagRowLeftLabel : MainScene::kTagRowRightLabel);
}

void replaceRowLabels(MainScene& screen, engine::Node& plate, const std::string& left, const std::string& right) {
    plate.removeChildByTag(MainScene::kTagRowLeftLabel);
    plate.removeChildByTag(MainScene::kTagRowRightLabel);
    addRowLabel(screen, plate, left, true);
    addRowLabel(screen, plate, right, false);
}

void setLabelText(engine::Node* plate, int tag, const std::string& text) {
    auto* label = plate != nullptr ? plate->getChildByTag<engine::Label>(tag) : nullptr;
    if (label != nullptr) label->setString(text);
}

// A plate that came up from under closed doors moves to its place above the walkers.
void raisePlate(engine::ImageView& plate) {
    plate.setLocalZOrder(kPlateZ);
    plate.setPositionY(plate.getPositionY() + kPlateLift);
}

// The walkers a row starts with: one per unit owned, up to the row's cap.
void placeFirstRowWalkers(MainScene& screen, engine::ImageView& row, int c, int units) {
    const int level = classLevel(screen, c);
    const int cap = screen.setting("common", "CLASS_SHOW_MAX").asInt();
    const std::string lineKey = StoreKeys::classLineCount(c);
    const std::string frame = named("%02dchara_lv%02da.png", c, level);
    for (int n = 1; n <= units && n <= cap; ++n) {
        screen.userDefault->setIntegerForKey(lineKey, screen.userDefault->getIntegerForKey(lineKey, 0) + 1);
        screen.userDefault->flush();
        auto walker = engine::Sprite::createWithSpriteFrameName(frame);
        if (!walker) continue;  // the cache has logged the missing picture
        const int x = static_cast<int>(engine::System::random32() % kRowWalkerSpan) - kRowWalkerLeft;
        const int y = static_cast<int>(engine::System::random32() % kRowWalkerDepth);
        walker->setAnchorPoint(engine::Vec2(0.0f, 0.0f));
        walker->setPosition(static_cast<float>(x), static_cast<float>(y));
        walker->setScale(1.0f - kRowWalkerShrink * static_cast<float>(y));
        row.addChild(walker, kRowWalkerDepthBase - y, kWalkerTagBase + n);
        screen.moveAnimation(c, kWalkerTagBase + n, level);
    }
}

engine::LabelPtr makeDialogLabel(MainScene& screen, const std::string& text, float width) {
    auto label = screen.createWithFont(text, Common::kFont, kDialogLabelSize);
    if (!label) return nullptr;
    label->setAnchorPoint(engine::Vec2(0.5f, 0.5f));
    label->setAlignment(engine::TextHAlignment::CENTER);
    label->setColor(engine::Color3B::black());
    label->setWidth(width);
    return label;
}

// Puts a text of the open dialog's panel in its place, replacing the text of the same role.
void putPanelText(MainScene& screen, const std::string& text, int tag, float drop) {
    if (screen.dialogs().imgDialog() == nullptr || text.empty()) return;
    const engine::Size panel = screen.dialogs().imgDialog()->getContentSize();
    auto label = makeDialogLabel(screen, text, panel.width);
    if (!label) return;
    label->setPosition(panel.width / 2, panel.height / 2 - drop);
    screen.dialogs().imgDialog()->removeChildByTag(tag);
    screen.dialogs().imgDialog()->addChild(label, kDialogLabelZ, tag);
}

std::string priceText(MainScene& screen, long long price) {
    const std::string amount = screen.numberFormat(price, commonText(screen, "unit"));
    return TextFormat::format(classesText(screen, "dialog_text1"), {amount});
}

std::string countText(const MainScene& screen, int units) {
    return TextFormat::format(classesText(screen, "dialog_text2"), {units});
}

engine::SpriteFramePtr classPicture(const MainScene& screen, int c, int level) {
    engine::SpriteFrameCache* cache = c <= 5 ? screen.classDialog01Cache() : screen.classDialog02Cache();
    if (cache == nullptr) cache = engine::SpriteFrameCache::getInstance();
    return cache->getSpriteFrameByName(named("%02d_lv%02d_on.png", c, level));
}

// The unit count whose purchase makes the next class level releasable on the classes screen.
bool reachesNextLevelUnlock(const MainScene& screen, int c, int level, int units) {
    if (level != 2 && level != 3) return false;
    return units == classEntry(screen, c).at(decimal(level + 1)).at("unlock").asInt();
}

void rollReleaseDialogInterstitial(MainScene& screen) {
    // Drawn on every opening, so the random sequence does not depend on the state.
    const int r = static_cast<int>(engine::System::random32() % 100) + 1;
    if (screen.userDefault->getBoolForKey(StoreKeys::kAdDelete) ||
        !screen.userDefault->getBoolForKey(StoreKeys::kTutorialEnd)) {
        return;
    }
    const auto configured = screen.adFrequency().find("RELEASE_DIALOG");
    int chance = configured == screen.adFrequency().end() ? 0 : configured->second.asInt();
    // An absent entry (-99) replaces the setting too: no interstitial before the configuration arrives.
    const int served = Zandor::getFrequency("3", kReleaseDialogPlacement);
    if (served != 0) chance = served;
    const bool reincarnated = StoreKeys::kReincarnation.readCount(*screen.userDefault) >= 1;
    chance += reincarnated ? kReincarnatedChanceBonus : screen.getReleaseClass();
    if (r <= chance) screen.showInterstitial(kReleaseDialogPlacement);
}

}  // namespace

// ------------------------------------------------------------------ panel

void MainScene::setClassBtnEvent() {
    const float shift = contentShift();
    for (int c = 1; c <= common::kClassCount; ++c) {
        engine::ImageView* row = rowOf(*this, c);
        if (row == nullptr) {
            engine::logError("Main.json: no class row imgClass%02d; the row is left out", c);
            continue;
        }
        row->setPositionY(row->getPositionY() + shift);
        const int units = classCount(*this, c);
        userDefault->setIntegerForKey(StoreKeys::classLineCount(c), 0);
        userDefault->flush();

        auto* lockLeft = rowPart<engine::ImageView>(row, "imgLockLeft");
        auto* lockRight = rowPart<engine::ImageView>(row, "imgLockRight");
        for (engine::ImageView* door : {lockLeft, lockRight}) {
            if (door != nullptr) door->setLocalZOrder(kDoorZ);
        }
        if (units > 0) {
            for (engine::ImageView* door : {lockLeft, lockRight}) {
                if (door != nullptr) door->setVisible(false);
            }
            setHeadingLabel(c);
            placeFirstRowWalkers(*this, *row, c, units);
        }

        auto* lvUp = rowPart<engine::Button>(row, "btnLvUp");
        if (lvUp == nullptr) continue;
        lvUp->setLocalZOrder(kLvUpZ);
        if (!userDefault->getBoolForKey(StoreKeys::kTutorialEnd) && c == 1) {
            onTouchEnded(lvUp, [this] { lvUpTutorialBtnEvent(); });
        } else {
            onTouchEnded(lvUp, [this, c] { lvUpBtnEvent(c); });
        }
    }
    schedule([this](float dt) { updateZorder(dt); }, kDepthTickSeconds, engine::Scheduler::kRepeatForever,
             kDepthTickDelay, kDepthTickKey);
}

void MainScene::setHeadingLabel(int classNumber) {
    auto* plate = rowPart<engine::ImageView>(rowOf(*this, classNumber), "imgStatus");
    if (plate == nullptr) return;
    raisePlate(*plate);
    const int units = classCount(*this, classNumber);
    const engine::Value& levelEntry = classEntry(*this, classNumber).at(decimal(classLevel(*this, classNumber)));
    replaceRowLabels(*this, *plate, rowLeftText(*this, levelEntry.at("name").asString(), units),
                     rowRightText(*this, rowPower(*this, classNumber)));
}

void MainScene::setClassesLabelHead(int classNumber) {
    auto* plate = rowPart<engine::ImageView>(rowOf(*this, classNumber), "imgStatus");
    if (plate == nullptr) return;
    // The row was closed when the panel was built; a plate that carries labels is in place already.
    if (plate->getChildByTag(kTagRowLeftLabel) == nullptr) raisePlate(*plate);
    const int units = classCount(*this, classNumber);
    const double firstUnit = classEntry(*this, classNumber).at("fecundity").asDouble();
    replaceRowLabels(*this, *plate, rowLeftText(*this, nameOf(classLevelData), units), rowRightText(*this, firstUnit));
}

void MainScene::updateClassesLabel(int classNumber) {
    const int units = classCount(*this, classNumber);
    putPanelText(*this, priceText(*this, getRelease(classNumber)), kTagPriceText, kPriceTextDrop);
    putPanelText(*this, countText(*this, units), kTagCountText, kCountTextDrop);

    auto* plate = rowPart<engine::ImageView>(rowOf(*this, classNumber), "imgStatus");
    setLabelText(plate, kTagRowLeftLabel, rowLeftText(*this, nameOf(classLevelData), units));
    setLabelText(plate, kTagRowRightLabel, rowRightText(*this, rowPower(*this, classNumber)));
}

void MainScene::lvUpBtnEvent(int classNumber) {
    if (releaseClass != 0 || !userDefault->getBoolForKey(StoreKeys::kTutorialEnd)) return;
    Sounds::playSE(common::sound::kOpen);
    createClassesDialog(classNumber);
}

void MainScene::lvUpTutorialBtnEvent() {
    // Steps 4 and 5 lead the player to the door dialogs and the classes screen.
    const int progress = userDefault->getIntegerForKey(StoreKeys::kTutorialProgress);
    if (releaseClass != 0 || progress == 4 || progress == 5) return;
    Sounds::playSE(common::sound::kOpen);
    createClassesDialog(1);
}

// ------------------------------------------------------------------ class dialog

void MainScene::createClassesDialog(int classNumber) {
    // One class dialog at a time: whatever dialog is open goes with its members and busy flag.
    dialogs().closeAll();
    if (!PurchaseDialog::open(dialogs(), "class dialog")) return;
    engine::WidgetPtr root = dialogs().root();

    const int units = classCount(*this, classNumber);
    const int level = classLevel(*this, classNumber);
    classLevelData = classEntry(*this, classNumber).at(decimal(level)).asValueMap();
    setLabelClassesDialog(classNumber, level, units);

    // A silhouette until released.
    PurchaseDialog::addPicture(dialogs(), classPicture(*this, classNumber, level), units >= 1, kPictureRaise);
    engine::Button* close = dialogs().btnClose();
    onTouchEnded(close, [this, close] { dialogCloseBtnEvent(close); });

    addChild(root, kDialogZ, kTagDialog);
    showDialog();
    rollReleaseDialogInterstitial(*this);
}

// The level's entry is already in classLevelData, which the name is taken from.
void MainScene::setLabelClassesDialog(int classNumber, int /*level*/, int unitsOwned) {
    dialogs().setBtnHeart(engine::findWidgetByName<engine::Button>(dialogs().imgDialog(), "btnHeart"));
    if (dialogs().btnHeart() != nullptr) dialogs().btnHeart()->setVisible(false);
    const long long price = getRelease(classNumber);
    const bool owned = unitsOwned >= 1;
    dialogs().setBtnAction(engine::findWidgetByName<engine::Button>(dialogs().imgDialog(), owned ? "btnProduction" : "btnRelease"));
    const engine::Size panel = dialogs().imgDialog()->getContentSize();
    if (dialogs().btnAction() != nullptr) {
        dialogs().btnAction()->setVisible(true);
        dialogs().btnAction()->setPositionX(panel.width / 2);
        if (owned) {
            onTouchEnded(dialogs().btnAction(), [this, classNumber] { productionBtnEvent(classNumber); });
        } else {
            onTouchEnded(dialogs().btnAction(), [this, classNumber, price] { releaseBtnEvent(classNumber, price); });
        }
    } else {
        engine::logError("class dialog: %s has no %s", PurchaseDialog::kLayout, owned ? "btnProduction" : "btnRelease");
    }

    if (auto name = makeDialogLabel(*this, nameOf(classLevelData), dialogs().imgLabel()->getContentSize().width)) {
        name->setPosition(dialogs().imgLabel()->getContentSize().width / 2, dialogs().imgLabel()->getContentSize().height / 2);
        dialogs().imgLabel()->addChild(name, kDialogLabelZ, kTagDialogName);
    }
    putPanelText(*this, priceText(*this, price), kTagPriceText, kPriceTextDrop);
    if (owned) putPanelText(*this, countText(*this, unitsOwned), kTagCountText, kCountTextDrop);
}

void MainScene::releaseBtnEvent(int classNumber, long long price) {
    if (dialogs().isBusy()) return;
    if (classNumber != 1 && !isReleaseClass(classNumber - 1)) {
        // Classes are released in order; nothing is paid.
        hideDialog(setting("dialog", "not_release").asString());
        return;
    }
    Sounds::playSE(common::sound::kOpen);
    dialogs().setBusy(true);
    if (!subtractCurrentCount(price)) {
        canNotReleased();
        return;
    }
    addBatch(kClassTab);
    userDefault->setIntegerForKey(StoreKeys::classCount(classNumber), 1);
    userDefault->flush();
    releaseClass = classNumber;
    releaseAnimation();
    if (dialogs().root()) dialogs().root()->setVisible(false);  // at once, no fade: the doors are the show now
    setClassesLabelHead(classNumber);
    updateFecundity();
    addClassAnimation(classNumber);
    dialogs().setBusy(false);
    ext::GoogleAnalytics::trackEvent("RESULT", named("Class%01d", classNumber).c_str(), named("Lv%01d", 1).c_str(), 0);
}

void MainScene::productionBtnEvent(int classNumber) {
    if (dialogs().isBusy()) return;
    Sounds::playSE(common::sound::kOpen);
    const long long price = getRelease(classNumber);
    dialogs().setBusy(true);
    if (!subtractCurrentCount(price)) {
        canNotReleased();
        return;
    }
    const int level = classLevel(*this, classNumber);
    const int owned = classCount(*this, classNumber);
    const int units = owned < INT_MAX ? owned + 1 : owned;
    userDefault->setIntegerForKey(StoreKeys::classCount(classNumber), units);
    userDefault->flush();
    if (reachesNextLevelUnlock(*this, classNumber, level, units)) addBatch(kClassTab);
    updateClassesLabel(classNumber);
    updateFecundity();
    addClassAnimation(classNumber);
    dialogs().setBusy(false);
}

void MainScene::dialogCloseBtnEvent(engine::Button* close) {
    Sounds::playSE(common::sound::kClose);
    close->setEnabled(false);
    dialogs().setBusy(false);
    hideDialog();
}

void MainScene::releaseAnimation() {
    Sounds::playSE(common::sound::kLockDoors);
    engine::ImageView* row = rowOf(*this, releaseClass);
    auto* lockLeft = rowPart<engine::ImageView>(row, "imgLockLeft");
    auto* lockRight = rowPart<engine::ImageView>(row, "imgLockRight");
    const engine::Vec2 travel(kDoorTravel, 0.0f);
    if (lockRight != nullptr) lockRight->runAction(engine::MoveBy::create(kDoorSeconds, travel));
    if (lockLeft == nullptr) {
        engine::logError("class release: row %d has no imgLockLeft; the release goes on without doors", releaseClass);
        releaseAnimationEnd();
        return;
    }
    auto open = engine::MoveBy::create(kDoorSeconds, engine::Vec2(-kDoorTravel, 0.0f));
    lockLeft->runAction(engine::Sequence::create({open, engine::CallFunc::create([this] { releaseAnimationEnd(); })}));
}

void MainScene::releaseAnimationEnd() {
    Sounds::stopSe(common::sound::kLockDoors);
    if (userDefault->getBoolForKey(StoreKeys::kTutorialEnd)) {
        // The class's story; its end clears releaseClass (at once when the class has none).
        scenarioStart(releaseClass, 1);
        return;
    }
    // releaseClass stays set until the OK of tutorial dialog 4.
    userDefault->setIntegerForKey(StoreKeys::kTutorialProgress, kTutorialDoorStep);
    userDefault->flush();
    createTutorialDialog(kTutorialDoorDialog);
    if (imgSquare == nullptr) return;
    imgSquare->removeChildByTag(kTagTutorialArrow);
    if (engine::NodePtr arrow = getArrowAnimation(0.0f)) {
        arrow->setPosition(kDoorStepArrowAt);
        imgSquare->addChild(arrow, kTagTutorialArrow, kTagTutorialArrow);
    }
}
