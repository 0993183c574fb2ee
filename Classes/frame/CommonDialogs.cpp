// The message dialog, the yes/no confirmation laid over an open dialog, the yes/no dialog by
// kind, and the "not enough" feedback: the screen's dialog stack does the work.

#include "frame/Common.h"

#include <utility>

#include "platform/log.h"
#include "services/GameConstants.h"
#include "services/Sounds.h"

namespace {

// The one kind createDialog gives a yes action; callers pass the same number.
constexpr int kKindReincarnation = 7;

void hideButton(engine::Button* button) {
    if (button != nullptr) button->setVisible(false);
}

}  // namespace

void Common::showDialog() { dialogs_.show(); }

void Common::hideDialog() { dialogs_.hide(); }

void Common::hideDialog(const std::string& text) {
    // The text is captured by value because the callback may run after the caller's string is
    // gone.
    dialogs_.hideThen([this, text] { createNormalDialog(text); });
}

// Shows a message with only the close button, by hiding yes and no in the layout shared with
// createDialog. If the layout cannot be loaded, nothing is shown.
void Common::createNormalDialog(const std::string& text) {
    engine::WidgetPtr root = dialogs_.loadNormalLayout();
    if (!root) return;
    dialogs_.hold(root);
    hideButton(dialogs_.btnYes());
    hideButton(dialogs_.btnNo());
    dialogs_.addMessageText(dialogs_.imgDialog(), text);

    engine::Widget* own = root.get();  // the button lives inside it, so it outlives every press
    engine::Button* close = dialogs_.btnClose();
    onTouchEnded(close, [this, own, close] {
        Sounds::playSE(common::sound::kClose);
        // Disabled at once, so a second tap during the hiding does not start it again; passing the
        // dialog's own root ties the press to this dialog.
        close->setEnabled(false);
        dialogs_.hide(own);
    });
    dialogs_.addAndShow(kDialogZ, kTagDialog);
}

void Common::createConfirmDialog(const std::string& text, const ConfirmedAction& action) {
    dialogs_.confirmAction(text, action, nullptr);
}

void Common::createDialog(int kind, const std::string& text) {
    // A dialog already on the screen is taken off first, so the new one does not share kTagDialog
    // with it.
    if (engine::Node* open = getChildByTag(kTagDialog)) dialogs_.remove(open);
    engine::WidgetPtr root = dialogs_.loadNormalLayout();
    if (!root) return;
    dialogs_.hold(root);
    hideButton(dialogs_.btnClose());

    engine::Button* yes = dialogs_.btnYes();
    engine::Button* no = dialogs_.btnNo();
    if (kind == kKindReincarnation) {
        onTouchEnded(yes, [this, yes] {
            Sounds::playSE(common::sound::kOpen);
            yes->setEnabled(false);
            // The busy flag is released and the dialog told to hide before the new game begins,
            // since reincarnation goes on to the main screen.
            dialogs_.setBusy(false);
            hideDialog();
            reincarnation();
        });
    } else {
        engine::logWarning("dialog kind %d has no yes action", kind);
    }
    dialogs_.addQuestionText(dialogs_.imgDialog(), text);
    // Declining closes the dialog the same way as yes does, but starts nothing.
    onTouchEnded(no, [this, no] {
        Sounds::playSE(common::sound::kClose);
        no->setEnabled(false);
        dialogs_.setBusy(false);
        hideDialog();
    });
    dialogs_.addAndShow(kDialogZ, kTagDialog);
}

void Common::canNotReleased() { dialogs_.shakeNotEnough(); }
