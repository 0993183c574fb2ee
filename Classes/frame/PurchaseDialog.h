#pragma once
// "Dialog.json", the layout of every purchase dialog (a class level, a door item, a class's
// release, a boost, a defence, a class item, a removal): loaded into a screen's dialog stack with
// the widgets they all use, and the picture of the good on its panel. The screen fills in its own
// texts and pay buttons and then adds the dialog.

#include "platform/sprite_frame.h"

class DialogStack;

class PurchaseDialog final {
public:
    static constexpr const char* kLayout = "Dialog.json";

    // Makes the layout the open dialog of `dialogs`: its panel, title plate, close button and
    // heart button held, the pay buttons forgotten until the caller sets its own. False, with one
    // log line naming `what`, when it cannot be loaded or lacks the panel, the plate or the close
    // button; the dialog open before stays as it was.
    static bool open(DialogStack& dialogs, const char* what);

    // The good's picture, standing `raise` points above the middle of the panel: a black
    // silhouette until it is owned (or shown). Nothing for a frame the sheets lack, which the
    // cache has logged.
    static void addPicture(DialogStack& dialogs, const engine::SpriteFramePtr& frame, bool revealed, float raise);
    // The same centred on its point and never darkened (boosts, removals).
    static void addCentredPicture(DialogStack& dialogs, const engine::SpriteFramePtr& frame, float raise);
};
