// The classes screen: its layout, the headings, the wall button, the door item buttons and the
// class level buttons, each in the look of its state.

#include "collection/ClassScene.h"

#include <cstdint>
#include <cstdio>
#include <string>

#include "ads/AdManager.h"
#include "platform/director.h"
#include "platform/layout_loader.h"
#include "platform/log.h"
#include "platform/notification_center.h"
#include "platform/sprite.h"
#include "platform/store.h"
#include "platform/widgets.h"
#include "services/GameConstants.h"
#include "services/SafeNumber.h"
#include "services/Sounds.h"
#include "services/StoreKeys.h"

namespace {

using common::SafeNumber;
using common::StoreKeys;

// The layout's positions are meant for a window of this height. setupScreen turns the difference
// from the real window, less the banner height, into one offset that shifts the header, the door
// block and the rows alike.
constexpr float kDesignHeight = 1136.0f;
constexpr float kHeaderBlockY = 2798.0f;
constexpr float kDoorBlockY = 2318.0f;
// The scroll height without class rows. At a window height of 1136 and no banner the offset is 0,
// and eleven loaded rows make 1010 + 11 * 193 = 3133.
constexpr float kInnerBase = 1010.0f;
constexpr int kRowHeight = 193;
constexpr float kInnerWidth = 640.0f;
constexpr int kHeadingSize = 23;
constexpr float kHeadingY = 60.0f;
constexpr int kHeadingZ = 2;
constexpr int kIconZ = 1;
constexpr int kRowZ = 1;
constexpr float kArrowRotation = 180.0f;
constexpr float kArrowY = 220.0f;
// The stored tutorial progress at which the arrow points to a buyable level.
constexpr int kTutorialClassesStep = 5;

constexpr const char* kOwnedBadge = "ok_batch.png";
constexpr const char* kLockedBadge = "box_lock_batch.png";
constexpr const char* kOpenFace = "box_on.png";

// Builds picture, widget and settings names from numbers. A format with a single placeholder
// ignores b, and snprintf cuts a result longer than 63 characters instead of overrunning the
// buffer.
std::string named(const char* format, int a, int b = 0) {
    char name[64];
    std::snprintf(name, sizeof name, format, a, b);
    return name;
}

// What a buy button shows: owned in colour with its badge, buyable as a black silhouette, locked
// as a lock with the lock badge on the layout's own face.
enum class Look { Owned, Buyable, Locked };

// Frame names for one button. The lock icon may stay empty where the Locked look cannot occur, as
// for the reincarnation items.
struct LookPictures {
    std::string icon;
    std::string lockIcon;
};

// Puts a badge with its top right corner in the button's own, and an icon in the middle. When the
// frame is missing it returns before the removal, so the piece already under that tag stays.
void addButtonPiece(engine::Button& button, const std::string& frame, int tag, bool isBadge, bool black) {
    auto piece = engine::Sprite::createWithSpriteFrameName(frame);
    if (!piece) return;  // the cache has logged the missing picture
    const engine::Size size = button.getContentSize();
    if (isBadge) {
        piece->setAnchorPoint(engine::Vec2(1.0f, 1.0f));
        piece->setPosition(size.width, size.height);
    } else {
        piece->setAnchorPoint(engine::Vec2(0.5f, 0.5f));
        piece->setPosition(size.width / 2, size.height / 2);
    }
    if (black) piece->setColor(engine::Color3B::black());
    button.removeChildByTag(tag);  // a piece takes the place of the one before, never stacks on it
    button.addChild(piece, kIconZ, tag);
}

// Can be called again on a button that already has a look: pieces are replaced by tag. The Locked
// case leaves the current face alone, so it counts on a button that still has the layout's
// picture.
void showLook(engine::Button& button, Look look, const LookPictures& pictures) {
    if (look != Look::Locked) button.loadTextureNormal(kOpenFace, engine::Widget::TextureResType::PLIST);
    switch (look) {
        case Look::Owned:
            addButtonPiece(button, pictures.icon, Common::kTagButtonIcon, false, false);
            addButtonPiece(button, kOwnedBadge, Common::kTagButtonBadge, true, false);
            break;
        case Look::Buyable:
            addButtonPiece(button, pictures.icon, Common::kTagButtonIcon, false, true);
            // A button that was locked before still carries the lock badge, and the Buyable look
            // has none to put in its place.
            button.removeChildByTag(Common::kTagButtonBadge);
            break;
        case Look::Locked:
            addButtonPiece(button, pictures.lockIcon, Common::kTagButtonIcon, false, false);
            addButtonPiece(button, kLockedBadge, Common::kTagButtonBadge, true, false);
            break;
    }
}

// Item 3 gives "03upitem.png" and "03upitem_lock.png".
LookPictures doorItemPictures(int item) {
    return {named("%02dupitem.png", item), named("%02dupitem_lock.png", item)};
}
// Class 2, level 3 gives "02_lv3_on_icon.png" and "02_lv3_lock_icon.png".
LookPictures levelPictures(int classNumber, int level) {
    return {named("%02d_lv%d_on_icon.png", classNumber, level), named("%02d_lv%d_lock_icon.png", classNumber, level)};
}

// An unlock value of the settings; an absent one counts as 0.
int unlockOf(const engine::Value& entry) {
    const engine::Value& unlock = entry.at("unlock");
    return unlock.isNull() ? 0 : unlock.asInt();
}

// Logs the failure itself, so callers need only test for null: setupScreen gives up, while addRows
// skips the row.
engine::WidgetPtr loadLayout(const char* file) {
    engine::WidgetPtr root = engine::LayoutLoader::loadFile(file);
    if (!root) engine::logError("classes screen: %s cannot be loaded", file);
    return root;
}

}  // namespace

engine::ScenePtr ClassScene::createScene(const ScreenContext& context) {
    return Common::createSceneWith<ClassScene>("ClassScene", context);
}

std::shared_ptr<ClassScene> ClassScene::create(const ScreenContext& context) {
    return Common::createScreen<ClassScene>("ClassScene", context);
}

// The observers ignore the posted pointer. What was asked is kept in this screen's pending
// purchase, which the handler reads when the confirmation arrives.
ClassScene::ClassScene(const ScreenContext& context) : Common(context) {
    auto* centre = engine::NotificationCenter::getInstance();
    centre->addObserver(this, kClassEvolution.name, [this](void*) { classHeartEvolution(); });
    centre->addObserver(this, kProductionEvolution.name, [this](void*) { productionEvolution(); });
}

// ------------------------------------------------------------------ construction

bool ClassScene::setupScreen() {
    createTabBar(2);
    // The stored banner height counts only while the ad removal flag is set; otherwise 0 goes into
    // the offset.
    const int banner =
        userDefault->getBoolForKey(StoreKeys::kAdDelete) ? userDefault->getIntegerForKey(StoreKeys::kBannerHeight) : 0;

    engine::WidgetPtr root = loadLayout("Class.json");
    if (!root) return false;
    // A bare pointer into the tree: the local root keeps the widgets alive until addChild hands
    // them to the screen further down.
    classRoot = root.get();
    positionFillDefference(classRoot);
    engine::Widget* bg = engine::findWidgetByName(classRoot, "bg");
    scrollMain = bg != nullptr ? engine::findWidgetByName<engine::ScrollView>(bg, "scrollMain") : nullptr;
    if (scrollMain == nullptr) {
        engine::logError("Class.json: no scroll view \"bg\" > \"scrollMain\"");
        return false;
    }

    const float windowHeight = engine::Director::getInstance()->getWinSize().height;
    // For a window 1386 high without a banner this is 1136 - 1386 = -250, so each block sits 250
    // lower and the scroll height starts at 760 instead of 1010.
    const float offset = kDesignHeight - windowHeight - static_cast<float>(banner);
    engine::WidgetPtr header = loadLayout("ClassHeader.json");
    // The cast gives null both when the file fails to load and when its root widget is not a
    // Layout; either way the setup ends below.
    auto production = std::dynamic_pointer_cast<engine::Layout>(loadLayout("ClassProduction.json"));
    if (!header || !production) return false;
    classHeaderRoot = header.get();
    header->setPosition(0.0f, kHeaderBlockY + offset);
    scrollMain->addChild(header, 0, engine::Node::kInvalidTag);
    productionLayout = production.get();
    production->setPosition(0.0f, kDoorBlockY + offset);
    scrollMain->addChild(production, 0, engine::Node::kInvalidTag);

    // Both calls search the header and door blocks through classHeaderRoot and productionLayout,
    // so those members must be set by now.
    setBtnEvent();
    setHeadingLabel();
    int inner = static_cast<int>(kInnerBase + offset);  // the fraction is dropped
    addChild(root, kClassRootZ, kTagClassRoot);
    addRows(offset, inner);
    engine::logInfo("classLine:%d", inner);
    // Has to follow addRows, which adds the height of each loaded row to inner.
    scrollMain->setInnerContainerSize(engine::Size(kInnerWidth, static_cast<float>(inner)));
    return true;
}

// Places the rows from the top down, as y grows upwards: class 1 is at 11 * 193 = 2123 plus the
// offset and class 11 at 193 plus the offset. A row that fails to load adds no height, but the
// others keep their places.
void ClassScene::addRows(float offset, int& innerHeight) {
    for (int c = 1; c <= common::kClassCount; ++c) {
        engine::WidgetPtr row = loadLayout("ClassLine.json");
        if (!row) continue;
        row->setPosition(0.0f, static_cast<float>((12 - c) * kRowHeight) + offset);
        // The tag must be on the row before setBtnEvent(c) runs, because levelButton finds the row
        // by it.
        scrollMain->addChild(row, kRowZ, kTagLineBase + c);
        setBtnEvent(c);
        innerHeight += kRowHeight;
    }
}

void ClassScene::onScreenShown() { Common::onScreenShown(); }

// Heading 1 goes on the header block and heading 2 on the door block, with texts from the settings
// "heading01" and "heading02". A missing plate or label skips that heading alone, and a repeated
// call replaces the old label.
void ClassScene::setHeadingLabel() {
    for (int k = 1; k <= 2; ++k) {
        engine::Widget* block = k == 1 ? classHeaderRoot : productionLayout;
        engine::Widget* plate = block != nullptr ? engine::findWidgetByName(block, "heading") : nullptr;
        if (plate == nullptr) {
            engine::logError("classes screen: heading %d has no \"heading\" plate", k);
            continue;
        }
        const std::string key = named("heading%02d", k);
        auto label = createWithFont(setting("classes", key.c_str()).asString(), kFont, kHeadingSize);
        if (!label) continue;
        const float width = plate->getContentSize().width;
        label->setAnchorPoint(engine::Vec2(0.5f, 0.5f));
        label->setPosition(width / 2, kHeadingY);
        label->setAlignment(engine::TextHAlignment::CENTER);
        label->setColor(engine::Color3B::black());
        label->setWidth(width);
        plate->removeChildByTag(kTagHeading);
        plate->addChild(label, kHeadingZ, kTagHeading);
    }
}

// ------------------------------------------------------------------ wall and door items

void ClassScene::setBtnEvent() {
    btnWall = classHeaderRoot != nullptr ? engine::findWidgetByName<engine::Button>(classHeaderRoot, "btnWall") : nullptr;
    if (btnWall != nullptr) {
        // With ads removed the wall button is centred across the window; otherwise it keeps the
        // layout's place.
        if (userDefault->getBoolForKey(StoreKeys::kAdDelete)) {
            btnWall->setAnchorPoint(engine::Vec2(0.5f, 0.5f));
            btnWall->setPositionX(engine::Director::getInstance()->getWinSize().width / 2);
        }
        onTouchEnded(btnWall, [this] { wallBtnEvent(); });
    } else {
        engine::logError("ClassHeader.json: no \"btnWall\"");
    }
    for (int row = 1; row <= 2; ++row) {
        for (int column = 1; column <= kBuyableDoorItems; ++column) setDoorItemButton(row, column);
    }
}

// Row 2, column 3 is looked up as "btnProduction03" inside "layoutProduction02". The column names
// repeat in both rows, so the row's layout has to be found first.
engine::Button* ClassScene::doorItemButton(int row, int column) const {
    if (productionLayout == nullptr) return nullptr;
    engine::Widget* layout = engine::findWidgetByName(productionLayout, named("layoutProduction%02d", row));
    return layout != nullptr ? engine::findWidgetByName<engine::Button>(layout, named("btnProduction%02d", column)) : nullptr;
}

void ClassScene::setDoorItemButton(int row, int column) {
    engine::Button* button = doorItemButton(row, column);
    // Numbers the items through both rows: row 1 holds 1 to 4, and row 2, column 3 is 3 + 4 * 1 =
    // 7.
    const int item = column + kBuyableDoorItems * (row - 1);
    if (button == nullptr) {
        engine::logError("ClassProduction.json: no button for door item %d", item);
        return;
    }
    const bool tutorialEnded = userDefault->getBoolForKey(StoreKeys::kTutorialEnd);
    if (row == 2) {
        // The second row belongs to reincarnation: an item there is owned or shows the layout's face.
        if (StoreKeys::kReincarnation.readCount(*userDefault) < column) return;
        showLook(*button, Look::Owned, {named("%02dupitem_a.png", column), ""});
        onTouchEnded(button, [this, item] { productionItemBtnEvent(item); });
        if (!tutorialEnded) button->setEnabled(false);
        return;
    }
    // The tap count is stored as text and read as 64 bits, so it can go beyond the range of an
    // int; the unlock value is widened to match.
    const int64_t taps = SafeNumber::parseInt64(userDefault->getStringForKey(StoreKeys::kTapCount, "0"));
    const int doorLevel = StoreKeys::kFecundityLevel.read(*userDefault);
    const int64_t unlock = unlockOf(section("production").at(std::to_string(item)));
    // Ownership is tested first, so an owned item stays owned whatever the tap count. Earlier
    // items are not required: at door level 1 with enough taps for item 3, it is buyable although
    // item 2 is not owned.
    const Look look = column <= doorLevel ? Look::Owned : (taps >= unlock ? Look::Buyable : Look::Locked);
    showLook(*button, look, doorItemPictures(column));
    onTouchEnded(button, [this, item] { productionItemBtnEvent(item); });
    // Until the tutorial ends, first-row items that are not owned cannot be pressed, even when the
    // taps would allow a purchase.
    if (!tutorialEnded && look != Look::Owned) button->setEnabled(false);
}

void ClassScene::wallBtnEvent() {
    Sounds::playSE(common::sound::kOpen);
    Ads::AdManager::showWall(Ads::AdManager::kWallAdfurikun);
}

// The dialog reads the taps and the door level anew, so what it offers does not depend on the look
// the button got when the screen was built.
void ClassScene::productionItemBtnEvent(int item) {
    Sounds::playSE(common::sound::kOpen);
    createProductionDialog(item);
}

// Changes the look and leaves the touch handler from setDoorItemButton in place. Items 5 to 8 are
// turned away because their buttons are in the second row.
void ClassScene::updateProductionIcon(int item) {
    engine::Button* button = item >= 1 && item <= kBuyableDoorItems ? doorItemButton(1, item) : nullptr;
    if (button == nullptr) {
        engine::logWarning("classes screen: door item %d has no first-row button to mark", item);
        return;
    }
    showLook(*button, Look::Owned, doorItemPictures(item));
}

// ------------------------------------------------------------------ class levels

engine::Button* ClassScene::levelButton(int classNumber, int level) const {
    engine::Node* row = scrollMain != nullptr ? scrollMain->getChildByTag(kTagLineBase + classNumber) : nullptr;
    auto* rowWidget = dynamic_cast<engine::Widget*>(row);
    engine::Widget* layout = rowWidget != nullptr ? engine::findWidgetByName(rowWidget, "layoutClass") : nullptr;
    return layout != nullptr ? engine::findWidgetByName<engine::Button>(layout, named("btnClass%02d", level)) : nullptr;
}

// The units and the owned level are read once here and shared by all the level buttons of the row.
// Without units no handler is attached either.
void ClassScene::setBtnEvent(int classNumber) {
    const int units = StoreKeys::kClassCount.readCount(*userDefault, classNumber);
    const int ownedLevel = StoreKeys::kClassLevel.read(*userDefault, classNumber);
    if (units < 1) return;
    for (int level = 1; level <= common::kClassLevelCount; ++level) setLevelButton(classNumber, level, units, ownedLevel);
}

void ClassScene::setLevelButton(int classNumber, int level, int units, int ownedLevel) {
    engine::Button* button = levelButton(classNumber, level);
    if (button == nullptr) {
        engine::logError("ClassLine.json: row %d has no level button %d", classNumber, level);
        return;
    }
    const int unlock = unlockOf(section("classes").at(std::to_string(classNumber)).at(std::to_string(level)));
    // Levels are bought in order. With level 1 owned and 30 units, level 2 is buyable if its
    // unlock is 25, but level 3 stays locked even if 30 units would cover it.
    const bool next = level == ownedLevel + 1 && units >= unlock;
    const Look look = level <= ownedLevel ? Look::Owned : (next ? Look::Buyable : Look::Locked);
    // Clears whatever the layout placed on the button, as well as earlier pieces, before the look
    // is drawn.
    button->removeAllChildren();
    showLook(*button, look, levelPictures(classNumber, level));
    onTouchEnded(button, [this, classNumber, level] { classLevelBtnEvent(classNumber, level); });
    const bool tutorialEnded = userDefault->getBoolForKey(StoreKeys::kTutorialEnd);
    // During the tutorial a buyable level stays pressable, unlike a door item, since the arrow
    // below may ask the player to press it.
    if (!tutorialEnded && look == Look::Locked) button->setEnabled(false);
    if (!tutorialEnded && next && userDefault->getIntegerForKey(StoreKeys::kTutorialProgress) == kTutorialClassesStep) {
        pointTutorialArrowAt(*button);
    }
}

// The arrow is the button's child, so its position is in the button's coordinates and it scrolls
// with the row. An arrow already there is removed first.
void ClassScene::pointTutorialArrowAt(engine::Button& button) {
    engine::NodePtr arrow = getArrowAnimation(kArrowRotation);
    arrow->setPosition(button.getContentSize().width / 2, kArrowY);
    button.removeChildByTag(kTagTutorialArrow);
    button.addChild(arrow, kTagTutorialArrow, kTagTutorialArrow);
}

void ClassScene::classLevelBtnEvent(int classNumber, int level) {
    Sounds::playSE(common::sound::kOpen);
    engine::logInfo("class%d:%d", classNumber, level);
    createClassListDialog(classNumber, level);
}

void ClassScene::updateClassIcon(int classNumber, int level) {
    engine::Button* button = levelButton(classNumber, level);
    if (button == nullptr) {
        engine::logWarning("classes screen: class %d has no level button %d to mark", classNumber, level);
        return;
    }
    showLook(*button, Look::Owned, levelPictures(classNumber, level));
    // The last level has no successor, so the settings must not be asked for one.
    if (level >= common::kClassLevelCount) return;
    const int unlock = unlockOf(section("classes").at(std::to_string(classNumber)).at(std::to_string(level + 1)));
    const int units = StoreKeys::kClassCount.readCount(*userDefault, classNumber);
    engine::Button* next = levelButton(classNumber, level + 1);
    // With too few units the next level keeps its locked look.
    if (next == nullptr || units < unlock) return;
    // Takes off the lock icon and badge; the touch handler that setLevelButton attached is not
    // replaced.
    next->removeAllChildren();
    showLook(*next, Look::Buyable, levelPictures(classNumber, level + 1));
}
