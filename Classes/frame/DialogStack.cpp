/*
 * Keeps track of which dialog of a screen is on top and moves it through load, fade-in, fade-out
 * and removal. A dialog becomes root_ through hold, adopt or the setter, addAndShow puts it on the
 * screen, and hide or hideThen lead to close, whose fade ends in remove and then forget. forget
 * nulls the raw widget pointers and holds the next open dialog. Closing is not a stored flag: a
 * running action tagged kClosingFadeTag marks it. The yes/no question lives apart in confirm_,
 * with its own fade and removal, so that asking leaves root_ and its widgets untouched.
 */
#include "frame/DialogStack.h"

#include <algorithm>
#include <utility>
#include <vector>

#include "frame/Common.h"
#include "platform/actions.h"
#include "platform/layout_loader.h"
#include "platform/log.h"
#include "platform/notification_center.h"
#include "services/GameConstants.h"
#include "services/Sounds.h"

namespace {

constexpr const char* kNormalLayout = "DialogNormal.json";
constexpr float kFadeSeconds = 0.1f;
constexpr int kMessageTextSize = 28;
// Tags of the fades on a dialog root: the closing one marks a dialog on its way out.
constexpr int kOpeningFadeTag = 0x2105;
constexpr int kClosingFadeTag = 0x2106;

bool isClosing(const engine::Node& root) { return root.getActionByTag(kClosingFadeTag) != nullptr; }

bool isDialogTag(int tag) { return tag == Common::kTagDialog || tag == Common::kTagChargesDialog; }

// Walks up the parents and counts `root` itself as inside. A null node gives false, so an unset
// member passes through forgetIfInside unchanged.
bool isInside(const engine::Node* node, const engine::Node* root) {
    for (; node != nullptr; node = node->getParent()) {
        if (node == root) return true;
    }
    return false;
}

// Reads the member's parent chain, so the widget must still be alive: call it before the last
// reference to the removed dialog is dropped.
template <class T> void forgetIfInside(T*& member, const engine::Node* removed) {
    if (isInside(member, removed)) member = nullptr;
}

// Starts with the children and leaves `node` itself enabled. fadeOut relies on this: a root that
// was disabled too could no longer swallow touches during its fade.
void disableWidgetsBelow(engine::Node& node) {
    for (const auto& child : node.getChildren()) {
        if (auto* widget = dynamic_cast<engine::Widget*>(child.get())) widget->setEnabled(false);
        disableWidgetsBelow(*child);
    }
}

// Falls back to the root when the layout has no imgDialog, so that a lookup by name still covers
// the whole layout.
engine::Node* panelOf(engine::Widget& root) {
    engine::Node* panel = engine::findWidgetByName<engine::ImageView>(&root, "imgDialog");
    return panel != nullptr ? panel : &root;
}

template <class T> T* widgetIn(engine::Widget& root, const char* name) {
    return engine::findWidgetByName<T>(panelOf(root), name);
}

// Accepts a null widget, so a layout without some button needs no check at the call. Acts on ENDED
// alone: a touch that begins, moves or is cancelled does not run the handler.
void onTouchEnded(engine::Widget* widget, std::function<void()> handler) {
    if (widget == nullptr) return;
    widget->addTouchEventListener([handler = std::move(handler)](engine::Widget*, engine::Widget::TouchEventType type) {
        if (type == engine::Widget::TouchEventType::ENDED && handler) handler();
    });
}

// Fades `root` out; from the first frame on, nothing in it takes a press. `onFaded` gets the
// node the fade ran on, the one it was started for.
void fadeOut(engine::Widget& root, std::function<void(engine::Node*)> onFaded) {
    // An opening fade still running would go on raising the opacity while the closing one lowers
    // it.
    root.stopActionByTag(kOpeningFadeTag);
    disableWidgetsBelow(root);
    auto fade = engine::Sequence::create({engine::FadeOut::create(kFadeSeconds), engine::CallFuncN::create(std::move(onFaded))});
    // The tag sits on the whole sequence, not on the FadeOut alone, so isClosing holds from
    // runAction until the sequence with its callback is over.
    fade->setTag(kClosingFadeTag);
    root.runAction(fade);
}

void fadeIn(engine::Node& root) {
    root.setOpacity(0);
    auto fade = engine::Sequence::create({engine::FadeIn::create(kFadeSeconds), engine::CallFunc::create([] {})});
    fade->setTag(kOpeningFadeTag);
    root.runAction(fade);
}

void hideButton(engine::Button* button) {
    if (button != nullptr) button->setVisible(false);
}

}  // namespace

DialogStack::DialogStack(Common& screen) : screen_(screen) {}

// Only loads and places the layout; root_ stays as it is. A caller that wants it as the open
// dialog must hand it to hold, while confirm keeps it to itself.
engine::WidgetPtr DialogStack::loadNormalLayout() const {
    engine::WidgetPtr root = engine::LayoutLoader::loadFile(kNormalLayout);
    if (!root) {
        engine::logError("dialog: %s cannot be loaded; no dialog shown", kNormalLayout);
        return nullptr;
    }
    screen_.positionFillDefference(root.get());
    root->setTouchEnabled(true);
    root->setSwallowTouches(true);
    return root;
}

// Also called by forget to return to the dialog beneath. panel_ is searched directly, without
// panelOf's fallback, so it stays null for a layout without imgDialog, and hasOpenPanel then says
// no.
void DialogStack::hold(const engine::WidgetPtr& root) {
    root_ = root;
    panel_ = engine::findWidgetByName<engine::ImageView>(root.get(), "imgDialog");
    plate_ = widgetIn<engine::ImageView>(*root, "imgLabel");
    close_ = widgetIn<engine::Button>(*root, "btnClose");
    yes_ = widgetIn<engine::Button>(*root, "btnYes");
    no_ = widgetIn<engine::Button>(*root, "btnNo");
    ok_ = widgetIn<engine::Button>(*root, "btnOk");
}

void DialogStack::adopt(const engine::WidgetPtr& root, engine::ImageView* panel) {
    screen_.positionFillDefference(root.get());
    // Nothing below the dialog can be pressed while it is open.
    root->setTouchEnabled(true);
    root->setSwallowTouches(true);
    root_ = root;
    panel_ = panel;
    plate_ = nullptr;
    close_ = nullptr;
    yes_ = nullptr;
    no_ = nullptr;
    ok_ = nullptr;
}

void DialogStack::addAndShow(int z, int tag) {
    // With no root this does nothing, so a caller whose layout failed to load gets no half-opened
    // dialog.
    if (!root_) return;
    screen_.addChild(root_, z, tag);
    show();
}

void DialogStack::show() {
    if (!root_) {
        engine::logWarning("showDialog: no dialog to show");
        return;
    }
    // Fading in now would reset the opacity and run against the closing fade, which removes the
    // dialog at its end anyway.
    if (isClosing(*root_)) return;
    fadeIn(*root_);
}

// Searches the children from the last to the first, so of several open dialogs the one latest in
// the list wins. Dialogs on their way out are passed over: holding one would point the members at
// widgets about to go.
engine::WidgetPtr DialogStack::openDialogOtherThan(const engine::Node* except) const {
    const auto& children = screen_.getChildren();
    for (auto it = children.rbegin(); it != children.rend(); ++it) {
        const engine::Node* node = it->get();
        if (node == except || isClosing(*node) || !isDialogTag(node->getTag())) continue;
        if (auto widget = std::dynamic_pointer_cast<engine::Widget>(*it)) return widget;
    }
    return nullptr;
}

// After `removed` left the screen: no widget points into it, no purchase stays marked as under
// way, and the widgets follow the dialog still open, if any.
void DialogStack::forget(const engine::Node* removed) {
    forgetIfInside(panel_, removed);
    forgetIfInside(plate_, removed);
    forgetIfInside(close_, removed);
    forgetIfInside(yes_, removed);
    forgetIfInside(no_, removed);
    forgetIfInside(ok_, removed);
    forgetIfInside(action_, removed);
    forgetIfInside(buy_, removed);
    forgetIfInside(heart_, removed);
    // Cleared whichever dialog left, even one that was not root_; otherwise a purchase cut short
    // by the removal would leave the pay buttons ignoring presses.
    busy_ = false;
    // When a dialog other than the open one goes, for example a class dialog beneath a message,
    // root_ and its widgets still belong to the message and stay.
    if (root_.get() != removed) return;
    // This may drop the last reference, so the pointers had to be checked above, and from here on
    // `removed` serves only as an address to compare with.
    root_.reset();
    if (auto stillOpen = openDialogOtherThan(removed)) hold(stillOpen);
}

void DialogStack::remove(engine::Node* dialog) {
    engine::NodePtr keep = dialog->getSharedPtr();  // alive through its exit events and the bookkeeping
    dialog->removeFromParent(true);
    forget(dialog);
}

// On false `afterRemoval` is dropped, not queued behind the running fade; a caller that needs it
// must run it itself, as hideThen does.
bool DialogStack::close(engine::Widget& dialog, std::function<void()> afterRemoval) {
    if (isClosing(dialog)) {
        engine::logInfo("dialog: already closing; the second close is ignored");
        return false;
    }
    // remove comes first, so that `afterRemoval` already finds the members on the dialog beneath
    // and can open a new dialog without forget undoing it.
    fadeOut(dialog, [this, afterRemoval = std::move(afterRemoval)](engine::Node* faded) {
        remove(faded);
        if (afterRemoval) afterRemoval();
    });
    return true;
}

// A dialog that has left the screen by another way is forgotten, never faded again.
bool DialogStack::rootOnScreen() {
    if (!root_) return false;
    if (root_->getParent() == &screen_) return true;
    engine::logInfo("hideDialog: the dialog is no longer on the screen");
    // forget may hold another open dialog here. The answer is still false, so hide does not go on
    // to close a dialog it was not asked to close.
    forget(root_.get());
    return false;
}

void DialogStack::hide(engine::Widget* dialog) {
    chargesNo_ = 0;
    // A dialog other than the open one is faded if it is on this screen, and otherwise just
    // forgotten; root_ is not closed in its place.
    if (dialog != nullptr && dialog != root_.get()) {
        if (dialog->getParent() == &screen_) {
            close(*dialog, nullptr);
        } else {
            forget(dialog);
        }
        return;
    }
    if (!root_) {
        engine::logInfo("hideDialog: no dialog is open");
        return;
    }
    if (!rootOnScreen()) return;
    close(*root_, nullptr);
}

// Leaves chargesNo_ as it is, unlike hide, so `next` can still read which charges item was open.
void DialogStack::hideThen(std::function<void()> next) {
    if (!rootOnScreen()) {
        engine::logInfo("hideDialog: no dialog is open; the message opens at once");
        if (next) next();
        return;
    }
    // `next` is passed as a copy because it may be needed again here: if the dialog is already
    // closing, its fade knows nothing of `next`, which then runs at once.
    if (!close(*root_, next) && next) next();
}

void DialogStack::closeAll() {
    // Gathered first, because remove takes children out of the very list the loop walks.
    std::vector<engine::Node*> open;
    for (const auto& child : screen_.getChildren()) {
        if (isDialogTag(child->getTag())) open.push_back(child.get());
    }
    for (engine::Node* dialog : open) remove(dialog);
}

bool DialogStack::confirm(const std::string& text, std::function<void()> onYes, std::function<void()> onNo) {
    if (confirmationOpen()) {
        engine::logInfo("confirmation: one is already open; ignored");
        return false;
    }
    engine::WidgetPtr layer = loadNormalLayout();
    if (!layer) return false;
    hideButton(widgetIn<engine::Button>(*layer, "btnClose"));
    auto* yes = widgetIn<engine::Button>(*layer, "btnYes");
    auto* no = widgetIn<engine::Button>(*layer, "btnNo");
    addMessageText(engine::findWidgetByName<engine::ImageView>(layer.get(), "imgDialog"), text);

    // Removes the layer it ran on, then answers; the layer is forgotten first so that the
    // answer may open the next question.
    auto answerOnRemoval = [this](std::function<void()> answer) {
        return [this, answer = std::move(answer)](engine::Node* faded) {
            // Holds the layer while its own fade callback runs; removing it and resetting confirm_
            // could otherwise destroy it midway.
            engine::NodePtr keep = faded->getSharedPtr();
            faded->removeFromParent(true);
            // confirm_ may name a newer question by now, since confirmationOpen lets one open as
            // soon as the old layer has no parent.
            if (confirm_.get() == faded) confirm_.reset();
            if (answer) answer();
        };
    };
    // A plain pointer on purpose: the handlers belong to buttons inside the layer, and a shared
    // pointer in them would make the layer own itself and never be freed.
    engine::Widget* own = layer.get();
    auto pressed = [own](engine::Button* button, std::function<void(engine::Node*)> onFaded) {
        onTouchEnded(button, [own, button, onFaded = std::move(onFaded)] {
            Sounds::playSE(common::sound::kClose);
            button->setEnabled(false);
            // If yes and no are released together, the first starts the fade and the second stops
            // here, so one answer runs.
            if (isClosing(*own)) return;
            fadeOut(*own, onFaded);
        });
    };
    pressed(yes, answerOnRemoval(std::move(onYes)));
    pressed(no, answerOnRemoval(std::move(onNo)));

    screen_.addChild(layer, Common::kConfirmZ, Common::kTagConfirm);
    confirm_ = layer;
    fadeIn(*layer);
    return true;
}

bool DialogStack::confirmAction(const std::string& text, const ConfirmedAction& action, std::function<void()> onNo) {
    // Copied into a string because the lambda runs after the fade, when the caller's `action` may
    // be gone. A null name becomes an empty one.
    const std::string name = action.name != nullptr ? action.name : "";
    auto onYes = [this, name, disablesAction = action.disablesAction, disablesHeart = action.disablesHeart] {
        // action_ and heart_ are read when the answer comes, not when the question opens: if the
        // dialog beneath has gone meanwhile, forget has nulled them. The buttons are disabled
        // before the notice is posted, so its observers find them already off.
        if (disablesAction && action_ != nullptr) action_->setEnabled(false);
        if (disablesHeart && heart_ != nullptr) heart_->setEnabled(false);
        engine::NotificationCenter::getInstance()->postNotification(name);
    };
    // confirm makes the same check; this one comes first so that the log can give the action's
    // name.
    if (confirmationOpen()) {
        engine::logInfo("confirmation \"%s\": one is already open; ignored", name.c_str());
        return false;
    }
    return confirm(text, std::move(onYes), std::move(onNo));
}

// The parent is checked as well, so a layer taken off the screen without an answer does not block
// later questions.
bool DialogStack::confirmationOpen() const { return confirm_ && confirm_->getParent() != nullptr; }

bool DialogStack::isOpen(const engine::Node* dialog) const {
    if (dialog == nullptr || dialog->getParent() != &screen_ || isClosing(*dialog)) return false;
    return isDialogTag(dialog->getTag());
}

bool DialogStack::hasOpenPanel() const {
    return panel_ != nullptr && screen_.getChildByTag(Common::kTagDialog) != nullptr;
}

void DialogStack::shakeNotEnough() {
    if (!hasOpenPanel()) return;
    Sounds::playSE(common::sound::kNotEnough);
    // The moves add up to zero (25 - 50 + 25), so the panel ends where it began after 0.08 + 0.16
    // + 0.08 = 0.32 seconds. If the dialog is removed before that, forget clears busy_ instead of
    // the last step.
    auto shake = engine::Sequence::create({
        engine::MoveBy::create(0.08f, engine::Vec2(25.0f, 0.0f)),
        engine::MoveBy::create(0.16f, engine::Vec2(-50.0f, 0.0f)),
        engine::MoveBy::create(0.08f, engine::Vec2(25.0f, 0.0f)),
        engine::CallFuncN::create([this](engine::Node* panel) {
            if (engine::Node* price = panel->getChildByTag(Common::kTagPriceText)) price->setColor(engine::Color3B::black());
            busy_ = false;
        }),
    });
    panel_->runAction(shake);
    if (engine::Node* price = panel_->getChildByTag(Common::kTagPriceText)) price->setColor(engine::Color3B{255, 0, 0});
}

namespace {

struct TextPlacement {
    int size;
    float widthMargin;  // the text wraps at the panel's width less this
    // True takes the line height from the screen's getLineHeight for this size; false leaves the
    // label's own.
    bool fixedLineHeight;
    engine::Vec2 anchor;
    float raise;  // above the panel's centre
};
constexpr TextPlacement kMessageText{kMessageTextSize, 100.0f, true, engine::Vec2(0.5f, 0.5f), 20.0f};
constexpr float kUnderPlateGap = 12.0f;
constexpr TextPlacement kQuestionText{30, 50.0f, false, engine::Vec2(0.5f, 0.0f), 50.0f};

void addPanelText(Common& screen, engine::Node* panel, const std::string& text, const TextPlacement& placement) {
    if (panel == nullptr) {
        engine::logWarning("dialog: %s has no imgDialog; its text is left out", kNormalLayout);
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
    const engine::Node* plate = engine::findWidgetByName(panel, "imgLabel");
    // The bounding box is in the coordinates of the plate's parent, so it can be compared with y
    // only when that parent is the panel. Message text is anchored at its middle and skips this
    // step.
    if (placement.anchor.y == 0.0f && plate != nullptr && plate->getParent() == panel) {
        const float height = label->getContentSize().height * label->getScaleY();
        // With a panel 400 high, a question starts at y = 200 + 50 = 250. If the plate's lower
        // edge is at 300 and the text is 100 high, y becomes 300 - 12 - 100 = 188, and the text
        // ends at 288, 12 below the plate.
        y = std::min(y, plate->getBoundingBox().minY() - kUnderPlateGap - height);
    }
    label->setPosition(panelSize.width / 2, y);
    panel->addChild(label);
}

}  // namespace

void DialogStack::addMessageText(engine::Node* panel, const std::string& text) const {
    addPanelText(screen_, panel, text, kMessageText);
}

void DialogStack::addQuestionText(engine::Node* panel, const std::string& text) const {
    addPanelText(screen_, panel, text, kQuestionText);
}
