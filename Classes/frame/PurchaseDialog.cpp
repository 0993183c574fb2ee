#include "frame/PurchaseDialog.h"

#include "frame/Common.h"
#include "frame/DialogStack.h"
#include "platform/layout_loader.h"
#include "platform/log.h"
#include "platform/sprite.h"

namespace {

constexpr int kPictureZ = 2;

void putPicture(DialogStack& dialogs, const engine::SpriteFramePtr& frame, const engine::Vec2& anchor, float raise,
                bool darkened) {
    engine::ImageView* panel = dialogs.imgDialog();
    if (panel == nullptr || !frame) return;
    auto picture = engine::Sprite::createWithSpriteFrame(frame);
    if (!picture) return;
    const engine::Size size = panel->getContentSize();
    picture->setAnchorPoint(anchor);
    picture->setPosition(size.width / 2, size.height / 2 + raise);
    if (darkened) picture->setColor(engine::Color3B::black());
    panel->addChild(picture, kPictureZ, Common::kTagDialogPicture);
}

}  // namespace

bool PurchaseDialog::open(DialogStack& dialogs, const char* what) {
    engine::WidgetPtr root = engine::LayoutLoader::loadFile(kLayout);
    auto* panel = root ? engine::findWidgetByName<engine::ImageView>(root.get(), "imgDialog") : nullptr;
    auto* plate = panel != nullptr ? engine::findWidgetByName<engine::ImageView>(panel, "imgLabel") : nullptr;
    auto* close = panel != nullptr ? engine::findWidgetByName<engine::Button>(panel, "btnClose") : nullptr;
    if (plate == nullptr || close == nullptr) {
        engine::logError("%s: %s cannot be loaded or lacks imgDialog, imgLabel or btnClose; no dialog shown", what,
                         kLayout);
        return false;
    }
    dialogs.adopt(root, panel);
    dialogs.setImgLabel(plate);
    dialogs.setBtnClose(close);
    dialogs.setBtnAction(nullptr);
    dialogs.setBtnBuy(nullptr);
    dialogs.setBtnHeart(engine::findWidgetByName<engine::Button>(panel, "btnHeart"));
    return true;
}

void PurchaseDialog::addPicture(DialogStack& dialogs, const engine::SpriteFramePtr& frame, bool revealed, float raise) {
    putPicture(dialogs, frame, engine::Vec2(0.5f, 0.0f), raise, !revealed);
}

void PurchaseDialog::addCentredPicture(DialogStack& dialogs, const engine::SpriteFramePtr& frame, float raise) {
    putPicture(dialogs, frame, engine::Vec2(0.5f, 0.5f), raise, false);
}
