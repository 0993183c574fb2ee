// The tutorial's message dialogs with their OK button, and the pointing arrow that shows where to
// tap next. What each OK does moves the tutorial on; the other steps are moved by the screens and
// the story player, all through "tutorial_progress".

#include "frame/Common.h"

#include <cstdint>
#include <string>

#include "ads/GoogleAnalytics.h"
#include "platform/actions.h"
#include "platform/armature.h"
#include "platform/layout_loader.h"
#include "platform/log.h"
#include "platform/sprite.h"
#include "platform/sprite_frame.h"
#include "platform/store.h"
#include "services/GameConstants.h"
#include "services/SafeNumber.h"
#include "services/Sounds.h"
#include "services/StoreKeys.h"

namespace {

using common::SafeNumber;
using common::StoreKeys;

constexpr const char* kLayoutFile = "DialogTutorial.json";
constexpr const char* kArrowSheet = "animation/ArrowAnimation0.plist";
constexpr const char* kArrowFile = "animation/ArrowAnimation.ExportJson";
constexpr const char* kArrowArmature = "ArrowAnimation";
constexpr const char* kItemPicture = "upitem01_on.png";

constexpr int kPictureZ = 2;
constexpr int kTextSize = 25;
constexpr float kTextMargin = 125.0f;
constexpr float kNextDialogDelay = 0.5f;
constexpr float kScreenshotDelay = 0.5f;
constexpr const char* kScreenshotKey = "tutorialScreenShot";

// The dialogs by number: 1 to 5 lead through the tutorial, 10 follows the ending.
constexpr int kDialogCallToRelease = 1;
constexpr int kDialogPicture = 2;
constexpr int kDialogBeforeClasses = 3;
constexpr int kDialogToClasses = 4;
constexpr int kDialogBonus = 5;
constexpr int kDialogAfterEnding = 10;

// Where each dialog's text hangs from, above the panel's centre.
float textRaise(int number) {
    if (number == kDialogPicture) return 15.0f;
    if (number == kDialogAfterEnding) return 210.0f;
    return 120.0f;
}

void storeProgress(engine::KeyValueStore& store, int step) {
    store.setIntegerForKey(StoreKeys::kTutorialProgress, step);
    store.flush();
}

// At most one arrow at a time under a parent: a new one takes the place of the old.
void pointInto(Common& screen, engine::Node* parent, float rotation, engine::Vec2 at) {
    if (parent == nullptr) {
        engine::logWarning("tutorial: the node the arrow points into is missing; no arrow shown");
        return;
    }
    parent->removeChildByTag(Common::kTagTutorialArrow);
    engine::NodePtr arrow = screen.getArrowAnimation(rotation);
    arrow->setPosition(at);
    parent->addChild(arrow, Common::kTagTutorialArrow, Common::kTagTutorialArrow);
}

void addToCount(engine::KeyValueStore& store, const char* key, int64_t amount) {
    const int64_t count = SafeNumber::storedCount(store.getStringForKey(key, "0"), key);
    store.setStringForKey(key, SafeNumber::integerText(SafeNumber::addSaturating(count, amount)));
}

void enable(engine::Button* button) {
    if (button != nullptr) button->setEnabled(true);
}

// What the OK of dialog `number` moves on, once the dialog has started to close.
void onTutorialOk(Common& screen, int number) {
    engine::KeyValueStore& store = *screen.userDefault;
    switch (number) {
        case kDialogCallToRelease:
            storeProgress(store, 2);
            pointInto(screen, engine::findWidgetByName<engine::ImageView>(screen.scrollMain, "imgSquare"), 180.0f, engine::Vec2(588.0f, -15.0f));
            break;
        case kDialogBeforeClasses:
            // The screen's own action: a screen replaced meanwhile opens nothing.
            screen.runAction(engine::Sequence::create(
                {engine::DelayTime::create(kNextDialogDelay),
                 engine::CallFunc::create([&screen] { screen.createTutorialDialog(kDialogToClasses); })}));
            break;
        case kDialogToClasses:
            storeProgress(store, 5);
            pointInto(screen, screen.tabBar().root(), 180.0f, engine::Vec2(195.0f, 170.0f));
            screen.releaseClass = 0;
            enable(screen.tabBar().btnChara());
            break;
        case kDialogBonus: {
            const int64_t bonus = screen.setting("common", "TUTORIAL_BONUS").asInt64();
            addToCount(store, StoreKeys::kCurrentCount, bonus);
            addToCount(store, StoreKeys::kTotalCount, bonus);
            store.flush();
            for (int tab = 1; tab <= TabBar::kTabCount; ++tab) enable(screen.tabBar().tabButton(tab));
            screen.scheduleOnce([&screen](float dt) { screen.saveScreenShot(dt); }, kScreenshotDelay, kScreenshotKey);
            ext::GoogleAnalytics::trackEvent("RESULT", "END", "チュートリアル", 0);
            break;
        }
        default:
            break;
    }
}

}  // namespace

void Common::createTutorialDialog(int number) {
    engine::WidgetPtr root = engine::LayoutLoader::loadFile(kLayoutFile);
    if (!root) {
        engine::logError("tutorial: %s cannot be loaded; dialog %d not shown", kLayoutFile, number);
        return;
    }
    auto* panel = engine::findWidgetByName<engine::ImageView>(root.get(), "imgDialog");
    auto* ok = panel != nullptr ? engine::findWidgetByName<engine::Button>(panel, "btnOk") : nullptr;
    if (ok == nullptr) {
        engine::logError("tutorial: %s lacks imgDialog or btnOk; dialog %d not shown", kLayoutFile, number);
        return;
    }
    // The dialog members follow the dialog built last; this one has only its panel and OK.
    dialogs().adopt(root, panel);
    dialogs().setBtnOk(ok);

    const engine::Size size = panel->getContentSize();
    const std::string key = "dialog_text" + std::to_string(number);
    auto label = createWithFont(setting("tutorial", key.c_str()).asString(), kFont, kTextSize);
    if (label) {
        label->setMaxLineWidth(size.width - kTextMargin);
        label->setHorizontalAlignment(engine::TextHAlignment::CENTER);
        label->setColor(engine::Color3B::black());
        label->setLineHeight(static_cast<float>(getLineHeight(static_cast<float>(kTextSize))));
        label->setAnchorPoint(engine::Vec2(0.5f, 1.0f));
        label->setPosition(size.width / 2, size.height / 2 + textRaise(number));
        panel->addChild(label);
    }
    if (number == kDialogPicture) {
        if (auto picture = engine::Sprite::createWithSpriteFrameName(kItemPicture)) {
            picture->setAnchorPoint(engine::Vec2(0.5f, 0.0f));
            picture->setPosition(size.width / 2, size.height / 2 + 20.0f);
            panel->addChild(picture, kPictureZ, kTagDialogPicture);
        }
    }

    engine::Widget* own = root.get();  // the button lives inside it, so it outlives every press
    onTouchEnded(ok, [this, own, ok, number] {
        Sounds::playSE(common::sound::kClose);
        ok->setEnabled(false);
        // This one closes even when a dialog opened over it is the open one now.
        dialogs().hide(own);
        onTutorialOk(*this, number);
    });

    addChild(root, kDialogZ, kTagDialog);
    showDialog();
}

engine::NodePtr Common::getArrowAnimation(float rotation) {
    engine::SpriteFrameCache::getInstance()->addSpriteFramesWithFile(kArrowSheet);
    engine::ArmatureDataManager::getInstance()->addArmatureFileInfo(kArrowFile);
    engine::ArmaturePtr arrow = engine::Armature::create(kArrowArmature);
    if (!arrow) {
        // An empty node in its place: the caller adds it as usual and the tutorial goes on.
        engine::logError("tutorial: armature %s is missing; the arrow is left out", kArrowArmature);
        auto none = engine::Node::create();
        none->setRotation(rotation);
        return none;
    }
    arrow->getAnimation()->playWithIndex(0, 1);
    arrow->getAnimation()->setMovementEventCallFunc([](engine::Armature*, engine::MovementEventType, const std::string&) {});
    arrow->setAnchorPoint(engine::Vec2(0.5f, 0.5f));
    arrow->setRotation(rotation);
    return arrow;
}
