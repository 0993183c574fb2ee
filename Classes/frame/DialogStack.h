#pragma once
// The dialogs of one screen: the open dialog and its widgets, the yes/no question laid over it,
// the busy flag that keeps a second press from starting a second purchase, and the fades that
// open and close them. The screen owns its stack; its dialog operations hand their work to it.
//
// Several dialogs may be open at once (a message over a class dialog). Each fade-out removes
// the dialog it was started for, never "the current one", and then points the widgets at the
// dialog still open, so a stale pointer into a removed dialog never survives. A dialog that has
// started to fade out takes no more presses, but its root keeps swallowing touches until it is
// gone, so nothing below can be pressed through it.

#include <functional>
#include <string>

#include "platform/widgets.h"

class Common;

// A purchase question's action: the name its yes posts and which buttons of the dialog beneath
// the yes takes away first (the screen that asked observes the name and carries the action out).
struct ConfirmedAction {
    const char* name;
    bool disablesAction;
    bool disablesHeart;
};

class DialogStack final {
public:
    explicit DialogStack(Common& screen);
    DialogStack(const DialogStack&) = delete;
    DialogStack& operator=(const DialogStack&) = delete;

    // --- the open dialog: the one built last, until it is closed ---
    const engine::WidgetPtr& root() const { return root_; }
    engine::ImageView* imgDialog() const { return panel_; }
    engine::ImageView* imgLabel() const { return plate_; }
    engine::Button* btnClose() const { return close_; }
    engine::Button* btnYes() const { return yes_; }
    engine::Button* btnNo() const { return no_; }
    engine::Button* btnOk() const { return ok_; }
    // Its pay-or-use, buy and heart-price buttons, set by the dialog that has them.
    engine::Button* btnAction() const { return action_; }
    engine::Button* btnBuy() const { return buy_; }
    engine::Button* btnHeart() const { return heart_; }
    // Only the root: the caller places it and sets the widgets it has.
    void setRoot(const engine::WidgetPtr& root) { root_ = root; }
    void setImgDialog(engine::ImageView* panel) { panel_ = panel; }
    void setImgLabel(engine::ImageView* plate) { plate_ = plate; }
    void setBtnClose(engine::Button* button) { close_ = button; }
    void setBtnOk(engine::Button* button) { ok_ = button; }
    void setBtnAction(engine::Button* button) { action_ = button; }
    void setBtnBuy(engine::Button* button) { buy_ = button; }
    void setBtnHeart(engine::Button* button) { heart_ = button; }

    // A release or purchase of the open dialog is under way: its pay buttons ignore presses.
    bool isBusy() const { return busy_; }
    void setBusy(bool busy) { busy_ = busy; }
    // The charges item of the shop's open charges dialog, 0 for none; a plain close clears it.
    int chargesDialogNo() const { return chargesNo_; }
    void setChargesDialogNo(int kind) { chargesNo_ = kind; }

    // --- opening ---
    // "DialogNormal.json" hung from the screen's top-left corner, taking every touch on it; null,
    // with one log line, when it cannot be loaded.
    engine::WidgetPtr loadNormalLayout() const;
    // `root` becomes the open dialog, its widgets found by name.
    void hold(const engine::WidgetPtr& root);
    // Makes `root` the open dialog: placed for the window, modal, held with its panel; the other
    // widgets are forgotten until the caller sets its own.
    void adopt(const engine::WidgetPtr& root, engine::ImageView* panel);
    // Adds the open dialog to the screen with its z and tag and fades it in.
    void addAndShow(int z, int tag);
    // Fades the open dialog in.
    void show();

    // --- closing ---
    // Clears the charges item and fades `dialog` out and removes it (the open one when null).
    void hide(engine::Widget* dialog = nullptr);
    // Fades the open dialog out, removes it, then runs `next` (at once when none is open).
    void hideThen(std::function<void()> next);
    // Fades `dialog` out, removes it, then runs `afterRemoval`. False when it is already closing.
    bool close(engine::Widget& dialog, std::function<void()> afterRemoval);
    // Removes at once every dialog of the screen, under either dialog tag, as a close would.
    void closeAll();
    // Removes `dialog` at once and forgets every widget inside it.
    void remove(engine::Node* dialog);

    // --- asking ---
    // Lays a yes/no question over the open dialog; `onYes` or `onNo` runs once the answer's fade
    // has removed it. False when none opened (one is open already, or the layout is missing).
    bool confirm(const std::string& text, std::function<void()> onYes, std::function<void()> onNo);
    // confirm, whose yes takes the action's buttons from the dialog beneath and posts its name.
    bool confirmAction(const std::string& text, const ConfirmedAction& action, std::function<void()> onNo);
    bool confirmationOpen() const;

    // --- looking ---
    // Whether `dialog` is one of this screen's dialogs still open and not on its way out.
    bool isOpen(const engine::Node* dialog) const;
    // A panel is held and a dialog is open under the dialog tag.
    bool hasOpenPanel() const;
    // The "not enough" feedback on the open dialog: the panel shakes, its price turns red and
    // back, and the busy flag is cleared at the end.
    void shakeNotEnough();

    // Message dialog text: centred, wrapping, in the game's font.
    void addMessageText(engine::Node* panel, const std::string& text) const;
    void addQuestionText(engine::Node* panel, const std::string& text) const;

private:
    engine::WidgetPtr openDialogOtherThan(const engine::Node* except) const;
    void forget(const engine::Node* removed);
    bool rootOnScreen();

    Common& screen_;
    engine::WidgetPtr root_;
    engine::ImageView* panel_ = nullptr;
    engine::ImageView* plate_ = nullptr;
    engine::Button* close_ = nullptr;
    engine::Button* yes_ = nullptr;
    engine::Button* no_ = nullptr;
    engine::Button* ok_ = nullptr;
    engine::Button* action_ = nullptr;
    engine::Button* buy_ = nullptr;
    engine::Button* heart_ = nullptr;
    engine::WidgetPtr confirm_;
    bool busy_ = false;
    int chargesNo_ = 0;
};
