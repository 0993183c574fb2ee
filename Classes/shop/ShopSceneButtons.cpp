// The shop's buttons: their looks follow the stored state (a boost running, removals bought,
// the defence limit reached, class items owned) and each opens the dialog of its good. A later
// handler replaces a button's earlier one, so the states can be set again every boost second.

#include "shop/ShopScene.h"

#include <string>

#include "platform/label.h"
#include "platform/log.h"
#include "platform/sprite.h"
#include "platform/store.h"
#include "services/GameConstants.h"
#include "services/PointManager.h"
#include "services/Sounds.h"
#include "services/StoreKeys.h"

namespace {

using common::StoreKeys;

// The boost buttons are btnItem01 and btnItem02 of layoutBoost. The same layout holds the removals
// as btnItem03 and btnItem04, so a higher number here would let setBoostButtons take those over as
// well.
constexpr int kBoostItems = 2;
// Has to agree with the constant of the same name in ShopSceneClassItems.cpp: setBtnEvent works
// out the class from line and button with it, and updateItemIcon works back from class to button.
constexpr int kButtonsPerLine = 4;
constexpr int kIconZ = 1;
constexpr int kMaxMarkSize = 40;
constexpr int kMaxMarkZ = 2;
// The kinds handed to createDeleteDialog do not follow the button names: the ad removal is kind 3
// on btnItem04, the enemy removal kind 4 on btnItem03.
constexpr int kAdRemoval = 3;
constexpr int kEnemyRemoval = 4;
const engine::Color3B kWhite{255, 255, 255};
const engine::Color3B kGrey{100, 100, 100};

// A null parent gives null, so callers can pass a layout that failed to load and test just the
// button.
engine::Button* buttonIn(engine::Node* parent, const std::string& name) {
    return parent != nullptr ? engine::findWidgetByName<engine::Button>(parent, name) : nullptr;
}

// 1 gives "btnItem01". Charges and boosts share these names, so the layout passed to buttonIn
// decides which button is meant.
std::string itemButtonName(int i) { return StoreKeys::indexed("btnItem%02d", i); }

void setChildVisible(engine::Node* parent, const char* name, bool visible) {
    if (engine::Node* child = parent != nullptr ? parent->getChildByName(name) : nullptr) child->setVisible(visible);
}

}  // namespace

// A store without the key reads as 0, which is no boost; any other number counts as running.
bool ShopScene::boostRuns() const { return userDefault->getIntegerForKey(StoreKeys::kIsBoost, 0) != 0; }

// The boost flag is read once and handed on, so the share button and the boost buttons cannot
// disagree within one pass. Class items are not part of this pass; setBtnEvent sets them line by
// line.
void ShopScene::setItemBtnEvent(void*) {
    const bool running = boostRuns();
    setShareButton(running);
    setBoostButtons(running);
    setChargesButtons();
    setRemovalButton("btnItem04", StoreKeys::kAdDelete, kAdRemoval);
    setRemovalButton("btnItem03", StoreKeys::kEnemyDelete, kEnemyRemoval);
    setDefenseButtons();
}

// Needs both widgets: with either one missing, neither is changed. While a boost runs, the
// children of imgBoost are left alone, so a countdown shown there survives the repeated calls.
void ShopScene::setShareButton(bool running) {
    if (btnShare == nullptr || imgBoost == nullptr) return;
    if (running) {
        imgBoost->setVisible(true);
        btnShare->setEnabled(false);
        return;
    }
    // The share boost's countdown goes with it.
    imgBoost->removeAllChildren();
    imgBoost->setVisible(false);
    btnShare->setEnabled(true);
    onTouchEnded(btnShare, [this] {
        Sounds::playSE(common::sound::kOpen);
        createShareDialog();
    });
}

// One flag stands for every boost, so a running boost locks both buttons, whichever was bought.
// Colour and enabled state stay on a button until set again, which is why the idle branch sets
// both back.
void ShopScene::setBoostButtons(bool running) {
    for (int boost = 1; boost <= kBoostItems; ++boost) {
        engine::Button* button = buttonIn(layoutBoost(), itemButtonName(boost));
        if (button == nullptr) continue;
        if (running) {
            button->setColor(kGrey);
            button->setEnabled(false);
            continue;
        }
        button->setColor(kWhite);
        button->setEnabled(true);
        onTouchEnded(button, [this, boost] {
            Sounds::playSE(common::sound::kOpen);
            createBoostDialog(boost);
        });
    }
}

// Neither a running boost nor an empty stock locks these buttons: the charges dialog greys out its
// own use button when none is held, and it is also the way to the purchase view.
void ShopScene::setChargesButtons() {
    for (int kind = 1; kind <= common::PointManager::kChargeKinds; ++kind) {
        engine::Button* button = buttonIn(layoutItem(), itemButtonName(kind));
        if (button == nullptr) continue;
        button->setColor(kWhite);
        button->setEnabled(true);
        onTouchEnded(button, [this, kind] {
            Sounds::playSE(common::sound::kOpen);
            createChargesDialog(kind);
        });
    }
}

// A bought removal returns before a handler is set. The sold-out look is only switched on here,
// never off, so a button not yet bought keeps the look of its layout.
void ShopScene::setRemovalButton(const char* buttonName, const char* storeKey, int kind) {
    engine::Button* button = buttonIn(layoutBoost(), buttonName);
    if (button == nullptr) return;
    if (userDefault->getBoolForKey(storeKey)) {
        button->setEnabled(false);
        setChildVisible(button, "imgSoldOut", true);
        return;
    }
    onTouchEnded(button, [this, kind] {
        Sounds::playSE(common::sound::kOpen);
        createDeleteDialog(kind);
    });
}

void ShopScene::setDefenseButtons() {
    engine::Node* defense = layoutDefense();
    if (engine::Button* held = buttonIn(defense, "btnDefense")) {
        onTouchEnded(held, [this] {
            Sounds::playSE(common::sound::kOpen);
            createDefenseDialog(1);
        });
    }
    engine::Button* limit = buttonIn(defense, "btnDefenseLimit");
    if (limit == nullptr) return;
    const int limitSetting = section("item").at("defense").at("2").at("limit").asInt();
    // Compared with >=, so a stored count above the setting locks the button too: with a limit of
    // 5, a count of 4 leaves it open, while 5 and 6 lock it.
    if (StoreKeys::kDefenseMax.readCount(*userDefault) >= limitSetting) markDefenseLimitReached(*limit);
    onTouchEnded(limit, [this] {
        Sounds::playSE(common::sound::kOpen);
        createDefenseDialog(2);
    });
}

void ShopScene::markDefenseLimitReached(engine::Button& limitButton) {
    limitButton.setEnabled(false);
    limitButton.setColor(kGrey);
    engine::Node* defense = layoutDefense();
    // Marked once: this runs every second of a boost.
    if (defense == nullptr || defense->getChildByName(kMaxMarkName) != nullptr) return;
    // The mark hangs on the layout but takes the button's position unchanged, which fits as long
    // as the button is a direct child of layoutDefense. The anchor (1, 0.5) puts the middle of the
    // mark's right edge on that point.
    auto mark = makeLabel("MAX", kMaxMarkSize, engine::Vec2(1.0f, 0.5f), limitButton.getPosition(),
                          limitButton.getContentSize().width);
    if (!mark) return;
    // The check above finds the mark by this name; without it, each further call would add another
    // label.
    mark->setName(kMaxMarkName);
    defense->addChild(mark, kMaxMarkZ, kTagDefenseLimit);
}

// ------------------------------------------------------------------ class items

void ShopScene::setBtnEvent(int line) {
    engine::Node* lineRoot = scrollMain != nullptr ? scrollMain->getChildByTag(kTagLineBase + line) : nullptr;
    engine::Node* buttons = lineRoot != nullptr ? engine::findWidgetByName(lineRoot, "layoutClass") : nullptr;
    if (buttons == nullptr) {
        engine::logWarning("shop: class-item line %d has no layoutClass", line);
        return;
    }
    for (int k = 1; k <= kButtonsPerLine; ++k) {
        engine::Button* button = buttonIn(buttons, StoreKeys::indexed("btnClass%02d", k));
        const int classNumber = kButtonsPerLine * line + k;
        if (button == nullptr) continue;
        if (classNumber > common::kClassCount) {
            button->setVisible(false);
            continue;
        }
        // With a class count of 0 the button keeps the look from its layout and gets no handler
        // here.
        if (StoreKeys::kClassCount.readCount(*userDefault, classNumber) == 0) continue;
        // setClassItemLook only adds children, so without this a second call would stack icons and
        // badges.
        button->removeAllChildren();
        setClassItemLook(*button, classNumber, userDefault->getBoolForKey(StoreKeys::classItem(classNumber), false),
                         StoreKeys::kClassLevel.read(*userDefault, classNumber));
        onTouchEnded(button, [this, classNumber, line] {
            Sounds::playSE(common::sound::kOpen);
            engine::logInfo("class%d:%d", classNumber, line);
            createItemDialog(classNumber, line);
        });
    }
}

// Owned: the icon in colour with the OK badge; buyable (level 2 on): the icon's black silhouette;
// locked (level 1): the lock icon with the lock badge on the box the line file gives.
void ShopScene::setClassItemLook(engine::Button& button, int classNumber, bool itemOwned, int level) {
    const engine::Size size = button.getContentSize();
    // Ownership goes before level: an owned item is never shown as locked, even at level 1. The 2
    // has to match kBuyableLevel in ShopSceneClassItems.cpp, or button and dialog would disagree.
    const bool locked = !itemOwned && level < 2;
    const std::string iconName = StoreKeys::indexed(locked ? "%02ditem_lock.png" : "%02ditem.png", classNumber);
    if (auto icon = engine::Sprite::createWithSpriteFrameName(iconName)) {
        icon->setAnchorPoint(engine::Vec2(0.5f, 0.5f));
        icon->setPosition(size.width / 2, size.height / 2);
        // The tint multiplies the picture's colours, so black leaves just its outline.
        // updateItemIcon turns the same sprite white after a purchase, finding it by
        // kTagButtonIcon.
        if (!itemOwned && !locked) icon->setColor(engine::Color3B::black());
        button.addChild(icon, kIconZ, kTagButtonIcon);
    }
    if (itemOwned || locked) {
        if (auto badge = engine::Sprite::createWithSpriteFrameName(itemOwned ? "ok_batch.png" : "box_lock_batch.png")) {
            badge->setAnchorPoint(engine::Vec2(1.0f, 1.0f));
            badge->setPosition(size.width, size.height);
            button.addChild(badge, kIconZ, kTagButtonBadge);
        }
    }
    // A buyable button already gets the open box here, so updateItemIcon has no box to change when
    // the item is bought. PLIST means the picture is a frame of a loaded sprite sheet.
    if (!locked) button.loadTextureNormal("box_on.png", engine::Widget::TextureResType::PLIST);
}
