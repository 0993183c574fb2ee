// The class level dialog: a level's picture, name and texts and, for the next level a class may
// reach, a pay button (count) and a heart button (hearts, after a yes/no confirmation). A release
// stores the level, raises the rate, plays the release effect, updates the screen's icons, plays
// the class's last story after level 4, calls the boss once every level of every class is owned,
// and moves the tutorial on after its first level-up.

#include "collection/ClassScene.h"

#include <cstdio>
#include <string>

#include "ads/GoogleAnalytics.h"
#include "platform/label.h"
#include "platform/log.h"
#include "platform/store.h"
#include "platform/widgets.h"
#include "services/Economy.h"
#include "services/GameConstants.h"
#include "services/SafeNumber.h"
#include "services/Sounds.h"
#include "services/StoreKeys.h"
#include "services/TextFormat.h"

namespace {

using common::SafeNumber;
using common::StoreKeys;
using common::TextFormat;

// The price and effect texts can be on the panel together, so they have separate drops; the locked
// text is composed only in the Locked view, where the other two stay empty.
constexpr float kPriceTextDrop = 75.0f;
constexpr float kEffectTextDrop = 115.0f;
constexpr float kLockedTextDrop = 65.0f;
// The effect and locked texts share their tag with the name on the title plate, on another parent.
constexpr int kTagEffectText = Common::kTagConfirm;
// Sharing a tag with the effect text works because no view fills both strings: Owned and Release
// fill the effect, Locked fills the locked text.
constexpr int kTagLockedText = Common::kTagConfirm;
constexpr int kTextSize = 25;
constexpr int kLastClassDialogSheet = 5;
// Compared with getReleaseCount() to decide that every class stands at its last level.
constexpr int kAllLevels = common::kClassCount * common::kClassLevelCount;
constexpr int kShopTab = 3;
constexpr int kHomeTab = 1;
constexpr int kLastStoryLevel = 4;
constexpr int kTutorialClass = 1;
constexpr int kTutorialLevel = 2;
constexpr int kTutorialHomeStep = 6;
const engine::Vec2 kHomeTabArrowAt{65.0f, 170.0f};

// Formats that take one number ignore b. snprintf cuts the result at 63 characters, so a longer
// name would be shortened, not overflow the buffer.
std::string named(const char* format, int a, int b = 0) {
    char name[64];
    std::snprintf(name, sizeof name, format, a, b);
    return name;
}

// A missing key yields a shared empty value instead of an exception. Otherwise the reference
// points into the entry itself, so it must not be kept after the map is changed or refilled.
const engine::Value& valueOf(const engine::ValueMap& entry, const char* key) {
    static const engine::Value none;
    const auto found = entry.find(key);
    return found == entry.end() ? none : found->second;
}
std::string textOf(const engine::ValueMap& entry, const char* key) { return valueOf(entry, key).asString(); }

enum class View { Owned, Release, Locked };

}  // namespace

// The order matters: the dialog must be loaded before its widgets are looked up, and
// classLevelData must be filled before setLabelClassListDialog() reads it.
void ClassScene::createClassListDialog(int classNumber, int level) {
    if (!loadPurchaseDialog("class level dialog")) return;
    const int ownedLevel = StoreKeys::kClassLevel.read(*userDefault, classNumber);
    // Kept in a member because the button handlers run after this method has returned and read
    // "release" and "name" from it. Opening another level replaces it.
    classLevelData = section("classes").at(std::to_string(classNumber)).at(std::to_string(level)).asValueMap();
    setLabelClassListDialog(classNumber, level);
    engine::SpriteFrameCache* sheet = classNumber <= kLastClassDialogSheet ? classDialog01Cache() : classDialog02Cache();
    // The file name has the same form whether or not the level is owned; ownership travels in the
    // last argument. Class 3, level 2 gives "03_lv02_on.png".
    addDialogPicture(named("%02d_lv%02d_on.png", classNumber, level), sheet, level <= ownedLevel);
    attachDialogClose();
    addChild(dialogs().root(), 15, kTagDialog);
    showDialog();
}

// Picks one of three views from the stored level and unit count, then composes the texts and wires
// the buttons for that view. Strings a view does not use stay empty.
void ClassScene::setLabelClassListDialog(int classNumber, int level) {
    const int units = StoreKeys::kClassCount.readCount(*userDefault, classNumber);
    const int unlock = valueOf(classLevelData, "unlock").asInt();  // an absent unlock counts as 0
    const int ownedLevel = StoreKeys::kClassLevel.read(*userDefault, classNumber);
    // With level 2 owned, levels 1 and 2 are Owned, level 3 is Release once the units reach its
    // unlock count, and level 4 is Locked however many units there are, because levels are
    // released one at a time.
    const View view = level <= ownedLevel                             ? View::Owned
                      : level == ownedLevel + 1 && units >= unlock ? View::Release
                                                                     : View::Locked;

    // Hidden before the view is known; the Release case is the one that gives it a price and a
    // handler.
    dialogs().setBtnHeart(engine::findWidgetByName<engine::Button>(dialogs().imgDialog(), "btnHeart"));
    if (dialogs().btnHeart() != nullptr) dialogs().btnHeart()->setVisible(false);
    const engine::Value& classEntry = section("classes").at(std::to_string(classNumber));
    // The class is called by the name of its first level in the texts of every level.
    const std::string className = classEntry.at("1").at("name").asString();
    const std::string unit = setting("common", "unit").asString();
    std::string priceText;
    std::string effectText;
    std::string lockedText;
    // Used by both Owned and Release. The price is parsed from text into 64 bits, and the effect
    // takes its factor from the "mag" entry of this level. The captures are references, so the
    // lambda must not outlive this call.
    const auto composePriceAndEffect = [&] {
        const long long price = SafeNumber::parseInt64(textOf(classLevelData, "release"));
        priceText = TextFormat::format(setting("classes", "dialog_text1").asString(), {numberFormat(price, unit)});
        effectText = TextFormat::format(
            setting("classes", "dialog_text3").asString(),
            {className, section("classes").at("mag").at(std::to_string(level)).asInt(), setting("common", "unit_power").asString()});
    };

    // The placeholder name stays for Release and Locked, so a level's real name is not shown
    // before it is owned.
    std::string name = setting("classes", "unknow").asString();
    switch (view) {
        case View::Owned:
            name = textOf(classLevelData, "name");
            // Level 1 has a text of its own and shows no price.
            if (level == 1) {
                effectText = TextFormat::format(textOf(classLevelData, "dialog_text"), {0});
            } else {
                composePriceAndEffect();
            }
            break;
        case View::Release: {
            composePriceAndEffect();
            dialogs().setBtnAction(engine::findWidgetByName<engine::Button>(dialogs().imgDialog(), "btnPowerUp"));
            if (dialogs().btnAction() != nullptr) {
                // The numbers are captured by value since the press comes long after this call has
                // ended.
                onTouchEnded(dialogs().btnAction(), [this, classNumber, level] { classLevelReleaseBtnEvent(classNumber, level); });
                dialogs().btnAction()->setVisible(true);
            }
            // The heart price is the "price" entry, separate from "release", which is the price in
            // count.
            const int price = valueOf(classLevelData, "price").asInt();
            showHeartPrice(price);
            onTouchEnded(dialogs().btnHeart(), [this, price, classNumber, level] { classLevelHeartBtnEvent(price, classNumber, level); });
            break;
        }
        case View::Locked: {
            const long long needed = SafeNumber::parseInt64(textOf(classLevelData, "unlock"));
            lockedText = TextFormat::format(setting("classes", "dialog_text4").asString(),
                                            {className, numberFormat(needed, setting("common", "class_unit").asString())});
            showLockedPayButton();
            break;
        }
    }
    addDialogName(name);
    addPanelText(priceText, kTagPriceText, kPriceTextDrop, false);
    addPanelText(effectText, kTagEffectText, kEffectTextDrop, false);
    addPanelText(lockedText, kTagLockedText, kLockedTextDrop, true);
}

// ------------------------------------------------------------------ paying

void ClassScene::classLevelReleaseBtnEvent(int classNumber, int level) {
    // A refused payment ends here, before anything is stored or shown. Payment comes before
    // storeLevel() because the flush at the end of that method writes both.
    if (!payInCount(SafeNumber::parseInt64(textOf(classLevelData, "release")))) return;
    storeLevel(classNumber, level);
    showLevelReleased(classNumber, level);
}

void ClassScene::classLevelHeartBtnEvent(int price, int classNumber, int level) {
    // While the dialog is busy, a further press must not put a second question.
    if (dialogs().isBusy()) return;
    Sounds::playSE(common::sound::kOpen);
    // Nothing is paid yet: the price, class and level are only noted, for classHeartEvolution() to
    // pick up with the answer.
    heartPurchase_.ask({"a class level", price, {classNumber, level, 0, {}}});
    awaitHeartConfirmation();
    createConfirmDialog(setting("dialog", "heart_confirm").asString(), kClassEvolution);
}

void ClassScene::classHeartEvolution() {
    // Fetched before the check, so answer() is called even when takeHeartConfirmation() returns
    // false.
    const auto asked = heartPurchase_.answer();
    if (!takeHeartConfirmation("classEvolution") || !asked) return;
    common::PurchaseFlow flow = purchaseFlow();
    if (!flow.heartsCover(asked->good, asked->price)) {
        // Clearing the busy state on each refusal lets the dialog take presses again.
        dialogs().setBusy(false);
        return;
    }
    const int classNumber = asked->payload.classNumber;
    const int level = asked->payload.level;
    // The level is read again because the question was put earlier. If level 3 was asked for, an
    // owned level of 3 is refused as owned already and an owned level of 1 as not the next; only 2
    // goes on to the payment.
    const int ownedLevel = StoreKeys::kClassLevel.read(*userDefault, classNumber);
    if (level != ownedLevel + 1) {
        flow.refuse(asked->good, level <= ownedLevel ? "the level is owned already" : "it is not the next level");
        dialogs().setBusy(false);
        return;
    }
    // The dialog is made busy and both pay buttons are hidden before the purchase, so the same
    // level cannot be pressed for again.
    dialogs().setBusy(true);
    if (dialogs().btnAction() != nullptr) dialogs().btnAction()->setVisible(false);
    if (dialogs().btnHeart() != nullptr) dialogs().btnHeart()->setVisible(false);
    // The callback leaves its store argument unused, since storeLevel() writes through
    // userDefault.
    flow.storeThenPay(asked->price, [this, classNumber, level](engine::KeyValueStore&) { storeLevel(classNumber, level); });
    showLevelReleased(classNumber, level);
}

// ------------------------------------------------------------------ the release

void ClassScene::storeLevel(int classNumber, int level) {
    // The level is written before getReleaseCount() is asked, and the flush comes last; a boss
    // flag set after updateFecundity() would miss that flush.
    userDefault->setIntegerForKey(StoreKeys::classLevel(classNumber), level);
    // The boss is written with the last level so that no kill can leave every level owned without it.
    if (level == kLastStoryLevel && getReleaseCount() == kAllLevels) {
        userDefault->setBoolForKey(StoreKeys::kBossBattle, true);
    }
    updateFecundity();  // flushes the level, the payment and the rate together
}

// Shared by both ways of paying and called once the level is stored, so the release count read
// here is the one storeLevel() saw.
void ClassScene::showLevelReleased(int classNumber, int level) {
    if (level == 2) addBatch(kShopTab);  // the class's item can now be bought in the shop
    auto newName = createWithFont(textOf(classLevelData, "name"), kFont, kTextSize);
    classEvolution(newName);
    updateClassIcon(classNumber, level);
    if (level == kLastStoryLevel) {
        // The boss is announced before the last story starts. storeLevel() has already set the
        // flag, so lastCharaRelease() writes the same value again.
        if (getReleaseCount() == kAllLevels) lastCharaRelease();
        scenarioStart(classNumber, kLastStoryLevel);
    }
    // Only class 1 reaching level 2 moves the tutorial, and only until its end has been stored.
    if (!userDefault->getBoolForKey(StoreKeys::kTutorialEnd) && classNumber == kTutorialClass &&
        level == kTutorialLevel) {
        moveTutorialOnToHome();
    }
    ext::GoogleAnalytics::trackEvent("RESULT", named("Class%01d", classNumber).c_str(), named("Lv%01d", level).c_str(), 0);
}

// Each widget is checked separately, so the progress is stored even if a button or the footer is
// absent.
void ClassScene::moveTutorialOnToHome() {
    if (engine::Button* levelTwo = levelButton(kTutorialClass, kTutorialLevel)) levelTwo->removeChildByTag(kTagTutorialArrow);
    if (engine::Widget* footer = tabBar().root()) {
        engine::NodePtr arrow = getArrowAnimation(180.0f);
        arrow->setPosition(kHomeTabArrowAt);
        // An arrow left under the footer is removed first, so that two with the same tag never
        // stand there.
        footer->removeChildByTag(kTagTutorialArrow);
        footer->addChild(arrow, kTagTutorialArrow, kTagTutorialArrow);
    }
    if (engine::Button* home = tabBar().btnHome()) home->setEnabled(true);
    userDefault->setIntegerForKey(StoreKeys::kTutorialProgress, kTutorialHomeStep);
    // Needs its own flush: the one in storeLevel() has already run.
    userDefault->flush();
}

void ClassScene::lastCharaRelease() {
    addBatch(kHomeTab);
    userDefault->setBoolForKey(StoreKeys::kBossBattle, true);
    userDefault->flush();
}
