// The production rate, prices and payments of the screen base, and the release effect shown in
// the open dialog after a purchase.

#include "frame/Common.h"

#include "platform/actions.h"
#include "platform/log.h"
#include "services/Economy.h"
#include "services/GameConstants.h"
#include "services/Sounds.h"

namespace {
}

// Answers the screen's questions about rate, prices and payments, and plays the effect of a class
// release in the open dialog. Each economy call builds a short-lived common::Economy over the
// screen's store and settings table, so no economic state is kept here between calls.
// classEvolution stands apart: it changes only dialog nodes and the busy flag, and pays and stores
// nothing.
void Common::updateFecundity() { common::Economy(*userDefault, settings).updateFecundity(); }

long long Common::getRelease(int classNumber) { return common::Economy(*userDefault, settings).getRelease(classNumber); }

int Common::getReleaseClass() { return common::Economy(*userDefault, settings).getReleaseClass(); }

int Common::getReleaseCount() { return common::Economy(*userDefault, settings).getReleaseCount(); }

bool Common::isReleaseClass(int classNumber) {
    return common::Economy(*userDefault, settings).isReleaseClass(classNumber);
}

bool Common::subtractCurrentCount(long long amount) {
    return common::Economy(*userDefault, settings).subtractCurrentCount(amount);
}

void Common::classEvolution(const std::shared_ptr<engine::Label>& label) {
    Sounds::playSE(common::sound::kEvolution);
    engine::Node* picture = dialogs().imgDialog() != nullptr ? dialogs().imgDialog()->getChildByTag(kTagDialogPicture) : nullptr;
    // The busy flag is cleared on both paths: after the one-second tint here, or at once below,
    // where no action would run to clear it.
    if (picture != nullptr) {
        // The dialog's buttons act again once the picture has come to light.
        picture->runAction(engine::Sequence::create(
            {engine::TintTo::create(1.0f, 255, 255, 255), engine::CallFunc::create([this] { dialogs().setBusy(false); })}));
    } else {
        engine::logWarning("release effect: the open dialog has no picture");
        dialogs().setBusy(false);
    }
    if (dialogs().imgLabel() == nullptr || !label) {
        engine::logWarning("release effect: no title plate or no new name");
        return;
    }
    // The old name fades for 0.5 s and is then removed, while the new one needs 0.8 s, so the two
    // overlap at first.
    if (engine::Node* oldName = dialogs().imgLabel()->getChildByTag(kTagConfirm)) {
        oldName->runAction(engine::Sequence::create({engine::FadeOut::create(0.5f), engine::RemoveSelf::create()}));
    }
    const engine::Size plate = dialogs().imgLabel()->getContentSize();
    label->setAnchorPoint(engine::Vec2(0.5f, 0.5f));
    label->setPosition(plate.width / 2, plate.height / 2);
    label->setAlignment(engine::TextHAlignment::CENTER);
    label->setColor(engine::Color3B{0, 0, 0});
    label->setWidth(plate.width);
    // Fully transparent before it joins the plate, so that the fade-in starts from nothing.
    label->setOpacity(0);
    dialogs().imgLabel()->addChild(label, 2, kTagNewNameLabel);
    label->runAction(engine::FadeIn::create(0.8f));
}
