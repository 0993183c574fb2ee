// The message dialog, the yes/no confirmation laid over an open dialog, the yes/no dialog by
// kind, and the "not enough" feedback.
//
// Several dialogs may be open at once (a message over a class dialog). Each fade-out removes
// the dialog it was started for, never "the current one", and then points the members at the
// dialog still open, so a stale pointer into a removed dialog never survives. A dialog that has
// started to fade out takes no more presses, but its root keeps swallowing touches until it is
// gone, so nothing below can be pressed through it.

#include "frame/Common.h"

#include <algorithm>
#include <functional>
#include <utility>
#include <vector>

#include "platform/actions.h"
#include "platform/layout_loader.h"
#include "platform/log.h"
#include "platform/notification_center.h"
#include "services/Sounds.h"

namespace {

constexpr const char* kDialogLayout = "DialogNormal.json";
constexpr float kFadeSeconds = 0.1f;
constexpr int kDialogZ = 15;
constexpr int kConfirmZ = 16;
constexpr int kMessageTextSize = 28;
constexpr int kKindTextSize = 30;
constexpr int kKindReincarnation = 7;
constexpr int kSoundOpen = 21;
constexpr int kSoundClose = 22;
constexpr int kSoundNotEnough = 24;
// Tags of the fades on a dialog root: the closing one marks a dialog on its way out.
constexpr int kOpeningFadeTag = 0x2105;
constexpr int kClosingFadeTag = 0x2106;

bool isClosing(const engine::Node& root) { return root.getActionByTag(kClosingFadeTag) != nullptr; }

bool isInside(const engine::Node* node, const engine::Node* root) {
    for (; node != nullptr; node = node->getParent()) {
        if (node == root) return true;
    }
    return false;
}

void disableWidgetsBelow(engine::Node& node) {
    for (const auto& child : node.getChildren()) {
        if (auto* widget = dynamic_cast<engine::Widget*>(child.get())) widget->setEnabled(false);
        disableWidgetsBelow(*child);
    }
}

// A dialog layout hung from the screen's top-left corner, taking every touch on it.
engine::WidgetPtr loadDialogLayout(Common& screen) {
    engine::WidgetPtr root = engine::LayoutLoader::loadFile(kDialogLayout);
    if (!root) {
        engine::logError("dialog: %s cannot be loaded; no dialog shown", kDialogLayout);
        return nullptr;
    }
    screen.positionFillDefference(root.get());
    root->setTouchEnabled(true);
    root->setSwallowTouches(true);
    return root;
}

engine::Node* panelOf(engine::Widget& root) {
    engine::Node* panel = engine::findWidgetByName<engine::ImageView>(&root, "imgDialog");
    return panel != nullptr ? panel : &root;
}

template <class T> T* widgetIn(engine::Widget& root, const char* name) {
    return engine::findWidgetByName<T>(panelOf(root), name);
}

// dialogRoot and its widget members now refer to `root`.
void holdDialog(Common& screen, const engine::WidgetPtr& root) {
    screen.dialogRoot = root;
    screen.imgDialog = engine::findWidgetByName<engine::ImageView>(root.get(), "imgDialog");
    screen.imgLabel = widgetIn<engine::ImageView>(*root, "imgLabel");
    screen.btnClose = widgetIn<engine::Button>(*root, "btnClose");
    screen.btnYes = widgetIn<engine::Button>(*root, "btnYes");
    screen.btnNo = widgetIn<engine::Button>(*root, "btnNo");
    screen.btnOk = widgetIn<engine::Button>(*root, "btnOk");
}

// The newest dialog still open on the screen (and not on its way out), other than `except`.
engine::WidgetPtr openDialogOtherThan(const Common& screen, const engine::Node* except) {
    const auto& children = screen.getChildren();
    for (auto it = children.rbegin(); it != children.rend(); ++it) {
        const engine::Node* node = it->get();
        if (node == except || isClosing(*node)) continue;
        if (node->getTag() != Common::kTagDialog && node->getTag() != Common::kTagChargesDialog) continue;
        if (auto widget = std::dynamic_pointer_cast<engine::Widget>(*it)) return widget;
    }
    return nullptr;
}

template <class T> void forgetIfInside(T*& member, const engine::Node* removed) {
    if (isInside(member, removed)) member = nullptr;
}

// After `removed` left the screen: no member points into it, no purchase stays marked as under
// way, and the members follow the dialog still open, if any.
void forgetDialog(Common& screen, const engine::Node* removed) {
    forgetIfInside(screen.imgDialog, removed);
    forgetIfInside(screen.imgLabel, removed);
    forgetIfInside(screen.btnClose, removed);
    forgetIfInside(screen.btnYes, removed);
    forgetIfInside(screen.btnNo, removed);
    forgetIfInside(screen.btnOk, removed);
    forgetIfInside(screen.btnAction, removed);
    forgetIfInside(screen.btnBuy, removed);
    forgetIfInside(screen.btnHeart, removed);
    forgetIfInside(screen.btnTwitter, removed);
    forgetIfInside(screen.btnFacebook, removed);
    screen.isDialogBusy = false;
    if (screen.dialogRoot.get() != removed) return;
    screen.dialogRoot.reset();
    if (auto stillOpen = openDialogOtherThan(screen, removed)) holdDialog(screen, stillOpen);
}

void removeDialog(Common& screen, engine::Node* root) {
    engine::NodePtr hold = root->getSharedPtr();  // alive through its exit events and the bookkeeping
    root->removeFromParent(true);
    forgetDialog(screen, root);
}

// Fades `root` out; from the first frame on, nothing in it takes a press. `onFaded` gets the
// node the fade ran on, the one it was started for.
void fadeOut(engine::Widget& root, std::function<void(engine::Node*)> onFaded) {
    root.stopActionByTag(kOpeningFadeTag);
    disableWidgetsBelow(root);
    auto fade = engine::Sequence::create({engine::FadeOut::create(kFadeSeconds), engine::CallFuncN::create(std::move(onFaded))});
    fade->setTag(kClosingFadeTag);
    root.runAction(fade);
}

void fadeIn(engine::Node& root) {
    root.setOpacity(0);
    auto fade = engine::Sequence::create({engine::FadeIn::create(kFadeSeconds), engine::CallFunc::create([] {})});
    fade->setTag(kOpeningFadeTag);
    root.runAction(fade);
}

// Fades the dialog out, removes it, then runs `afterRemoval`. False when it is already closing.
bool closeDialog(Common& screen, engine::Widget& root, std::function<void()> afterRemoval) {
    if (isClosing(root)) {
        engine::logInfo("dialog: already closing; the second close is ignored");
        return false;
    }
    fadeOut(root, [&screen, afterRemoval = std::move(afterRemoval)](engine::Node* faded) {
        removeDialog(screen, faded);
        if (afterRemoval) afterRemoval();
    });
    return true;
}

struct TextPlacement {
    int size;
    float widthMargin;  // the text wraps at the panel's width less this
    bool fixedLineHeight;
    engine::Vec2 anchor;
    float raise;  // above the panel's centre
};
constexpr TextPlacement kMessageText{kMessageTextSize, 100.0f, true, engine::Vec2(0.5f, 0.5f), 20.0f};
constexpr float kUnderPlateGap = 12.0f;
constexpr TextPlacement kKindText{kKindTextSize, 50.0f, false, engine::Vec2(0.5f, 0.0f), 50.0f};

void addPanelText(Common& screen, engine::Node* panel, const std::string& text, const TextPlacement& placement) {
    if (panel == nullptr) {
        engine::logWarning("dialog: %s has no imgDialog; its text is left out", kDialogLayout);
        return;
    }
    auto label = screen.createWithFont(text, Common::kFont, placement.size);
    if (!label) return;
    const engine::Size panelSize = panel->getContentSize();
    label->setHorizontalAlignment(engine::TextHAlignment::CENTER);
    label->setColor(engine::Color3B::black());
    label->setMaxLineWidth(panelSize.width - placement.widthMargin);
    if (placement.fixedLineHeight) label->setLineHeight(static_cast<float>(screen.getLineHeight(static_cast<float>(placement.size))));
    label->setAnchorPoint(placement.anchor);
    float y = panelSize.height / 2 + placement.raise;
    // A text standing on its anchor grows upwards; one taller than the room under the title plate
    // comes down by its real height, so that it never covers the plate.
    if (placement.anchor.y == 0.0f && screen.imgLabel != nullptr && screen.imgLabel->getParent() == panel) {
        const float height = label->getContentSize().height * label->getScaleY();
        y = std::min(y, screen.imgLabel->getBoundingBox().minY() - kUnderPlateGap - height);
    }
    label->setPosition(panelSize.width / 2, y);
    panel->addChild(label);
}

void hideButton(engine::Button* button) {
    if (button != nullptr) button->setVisible(false);
}

// What the confirmation's yes does to the open dialog's buttons before it posts the name.
void disableButtonsFor(Common& screen, const std::string& actionName) {
    const bool disablesAction = actionName == "classEvolution" || actionName == "getItem";
    const bool keepsHeart = actionName == "useCharges" || actionName == "getBoost" || actionName == "defenseHeart";
    if (disablesAction && screen.btnAction != nullptr) screen.btnAction->setEnabled(false);
    if (!keepsHeart && screen.btnHeart != nullptr) screen.btnHeart->setEnabled(false);
}

// A dialog that has left the screen by another way is forgotten, never faded again.
bool dialogRootOnScreen(Common& screen) {
    if (!screen.dialogRoot) return false;
    if (screen.dialogRoot->getParent() == &screen) return true;
    engine::logInfo("hideDialog: the dialog is no longer on the screen");
    forgetDialog(screen, screen.dialogRoot.get());
    return false;
}

}  // namespace

void Common::showDialog() {
    if (!dialogRoot) {
        engine::logWarning("showDialog: no dialog to show");
        return;
    }
    if (isClosing(*dialogRoot)) return;
    fadeIn(*dialogRoot);
}

void Common::hideDialog() {
    chargesDialogNo = 0;
    if (!dialogRoot) {
        engine::logInfo("hideDialog: no dialog is open");
        return;
    }
    if (!dialogRootOnScreen(*this)) return;
    closeDialog(*this, *dialogRoot, nullptr);
}

void Common::hideDialog(const std::string& text) {
    if (!dialogRootOnScreen(*this)) {
        engine::logInfo("hideDialog: no dialog is open; the message opens at once");
        createNormalDialog(text);
        return;
    }
    if (!closeDialog(*this, *dialogRoot, [this, text] { createNormalDialog(text); })) createNormalDialog(text);
}

void Common::createNormalDialog(const std::string& text) {
    engine::WidgetPtr root = loadDialogLayout(*this);
    if (!root) return;
    holdDialog(*this, root);
    hideButton(btnYes);
    hideButton(btnNo);
    addPanelText(*this, imgDialog, text, kMessageText);

    engine::Widget* own = root.get();  // the button lives inside it, so it outlives every press
    engine::Button* close = btnClose;
    onTouchEnded(close, [this, own, close] {
        Sounds::playSE(kSoundClose);
        close->setEnabled(false);
        if (dialogRoot.get() == own) {
            hideDialog();
        } else {
            chargesDialogNo = 0;
            closeDialog(*this, *own, nullptr);
        }
    });

    addChild(root, kDialogZ, kTagDialog);
    showDialog();
}

void Common::createConfirmDialog(const std::string& text, const std::string& actionName) {
    askConfirmation(text, actionName, nullptr);
}

bool Common::askConfirmation(const std::string& text, const std::string& actionName, std::function<void()> onNo) {
    if (confirmRoot_ && confirmRoot_->getParent() != nullptr) {
        engine::logInfo("confirmation \"%s\": one is already open; ignored", actionName.c_str());
        return false;
    }
    engine::WidgetPtr layer = loadDialogLayout(*this);
    if (!layer) return false;
    hideButton(widgetIn<engine::Button>(*layer, "btnClose"));
    auto* yes = widgetIn<engine::Button>(*layer, "btnYes");
    auto* no = widgetIn<engine::Button>(*layer, "btnNo");
    addPanelText(*this, engine::findWidgetByName<engine::ImageView>(layer.get(), "imgDialog"), text, kMessageText);

    // Removes the layer it ran on; confirmRoot_ is cleared first so that an observer of the
    // posted name may open the next confirmation.
    auto removeLayer = [this](engine::Node* faded) {
        engine::NodePtr hold = faded->getSharedPtr();
        faded->removeFromParent(true);
        if (confirmRoot_.get() == faded) confirmRoot_.reset();
    };
    engine::Widget* own = layer.get();
    onTouchEnded(yes, [this, own, yes, actionName, removeLayer] {
        Sounds::playSE(kSoundClose);
        yes->setEnabled(false);
        if (isClosing(*own)) return;
        fadeOut(*own, [this, actionName, removeLayer](engine::Node* faded) {
            disableButtonsFor(*this, actionName);
            removeLayer(faded);
            engine::NotificationCenter::getInstance()->postNotification(actionName);
        });
    });
    onTouchEnded(no, [own, no, removeLayer, onNo = std::move(onNo)] {
        Sounds::playSE(kSoundClose);
        no->setEnabled(false);
        if (isClosing(*own)) return;
        fadeOut(*own, [removeLayer, onNo](engine::Node* faded) {
            removeLayer(faded);
            if (onNo) onNo();
        });
    });

    addChild(layer, kConfirmZ, kTagConfirm);
    confirmRoot_ = layer;
    fadeIn(*layer);
    return true;
}

void Common::createDialog(int kind, const std::string& text) {
    if (engine::Node* open = getChildByTag(kTagDialog)) removeDialog(*this, open);
    engine::WidgetPtr root = loadDialogLayout(*this);
    if (!root) return;
    holdDialog(*this, root);
    hideButton(btnClose);

    engine::Button* yes = btnYes;
    engine::Button* no = btnNo;
    if (kind == kKindReincarnation) {
        onTouchEnded(yes, [this, yes] {
            Sounds::playSE(kSoundOpen);
            yes->setEnabled(false);
            isDialogBusy = false;
            hideDialog();
            reincarnation();
        });
    } else {
        engine::logWarning("dialog kind %d has no yes action", kind);
    }
    addPanelText(*this, imgDialog, text, kKindText);
    onTouchEnded(no, [this, no] {
        Sounds::playSE(kSoundClose);
        no->setEnabled(false);
        isDialogBusy = false;
        hideDialog();
    });

    addChild(root, kDialogZ, kTagDialog);
    showDialog();
}

void Common::canNotReleased() {
    if (!hasOpenDialog()) return;
    Sounds::playSE(kSoundNotEnough);
    auto shake = engine::Sequence::create({
        engine::MoveBy::create(0.08f, engine::Vec2(25.0f, 0.0f)),
        engine::MoveBy::create(0.16f, engine::Vec2(-50.0f, 0.0f)),
        engine::MoveBy::create(0.08f, engine::Vec2(25.0f, 0.0f)),
        engine::CallFuncN::create([this](engine::Node* panel) {
            if (engine::Node* price = panel->getChildByTag(kTagPriceText)) price->setColor(engine::Color3B::black());
            isDialogBusy = false;
        }),
    });
    imgDialog->runAction(shake);
    if (engine::Node* price = imgDialog->getChildByTag(kTagPriceText)) price->setColor(engine::Color3B{255, 0, 0});
}

// ------------------------------------------------------------------ shop and its goods

void Common::adoptDialog(const engine::WidgetPtr& root, engine::ImageView* panel) {
    positionFillDefference(root.get());
    // Nothing below the dialog can be pressed while it is open.
    root->setTouchEnabled(true);
    root->setSwallowTouches(true);
    dialogRoot = root;
    imgDialog = panel;
    imgLabel = nullptr;
    btnClose = nullptr;
    btnYes = nullptr;
    btnNo = nullptr;
    btnOk = nullptr;
}

void Common::removeDialogsOfScreen() {
    std::vector<engine::Node*> open;
    for (const auto& child : getChildren()) {
        if (child->getTag() == kTagDialog || child->getTag() == kTagChargesDialog) open.push_back(child.get());
    }
    for (engine::Node* root : open) removeDialog(*this, root);
}

bool Common::isDialogOpen(const engine::Node* root) const {
    if (root == nullptr || root->getParent() != this || isClosing(*root)) return false;
    return root->getTag() == kTagDialog || root->getTag() == kTagChargesDialog;
}
