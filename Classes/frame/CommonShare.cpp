// The share sheet behind the share dialog's buttons, the post that tells the shop a share has
// finished, and the screenshot kept in the writable folder for the share sheet to attach.

#include "frame/Common.h"

#include <algorithm>
#include <memory>
#include <string>

#include "ads/AppShare.h"
#include "platform/director.h"
#include "platform/files.h"
#include "platform/log.h"
#include "platform/notification_center.h"
#include "platform/render_texture.h"
#include "platform/sprite.h"
#include "platform/texture.h"

namespace {

constexpr engine::Color3B kSpentShareButton{166, 166, 166};
constexpr float kShareShotWidth = 640.0f;

std::string screenshotPath() { return engine::FileUtils::getWritablePath() + Common::kScreenshotFile; }

// A share button opens the sheet once: the first press greys both buttons and takes no more.
void attachShare(Common& screen, engine::Button* pressed, engine::Button* other, const char* textKey, int kind,
                 const std::shared_ptr<bool>& started) {
    pressed->addTouchEventListener([&screen, pressed, other, textKey, kind, started](
                                       engine::Widget*, engine::Widget::TouchEventType type) {
        if (type != engine::Widget::TouchEventType::ENDED || *started) return;
        *started = true;
        for (engine::Button* button : {pressed, other}) {
            button->setEnabled(false);
            button->setColor(kSpentShareButton);
        }
        const std::string text = screen.setting("share", textKey).asString();
        if (text.empty()) engine::logWarning("share: the setting share/%s is empty; the sheet opens without text", textKey);
        ext::AppShare::showShareDialog(text.c_str(), kind);
    });
}

}  // namespace

void Common::setShareBtnEvent() {
    // The two buttons of the open share dialog.
    engine::ImageView* panel = dialogs().imgDialog();
    auto* btnTwitter = panel != nullptr ? engine::findWidgetByName<engine::Button>(panel, "btnTwitter") : nullptr;
    auto* btnFacebook = panel != nullptr ? engine::findWidgetByName<engine::Button>(panel, "btnFacebook") : nullptr;
    if (btnTwitter == nullptr || btnFacebook == nullptr) {
        engine::logWarning("share: the share dialog lacks btnTwitter or btnFacebook; no share sheet");
        return;
    }
    // Both handlers live in buttons of the same dialog, so each button outlives the other's presses.
    auto started = std::make_shared<bool>(false);
    attachShare(*this, btnTwitter, btnFacebook, "twitter_text_android", ext::AppShare::kTwitter, started);
    attachShare(*this, btnFacebook, btnTwitter, "facebook_text_android", ext::AppShare::kFacebook, started);
}

void Common::postShareCallBack() {
    engine::logInfo("share callback");
    engine::NotificationCenter::getInstance()->postNotification("startShareBoost");
}

void Common::saveScreenShot(float) {
    const std::string path = screenshotPath();
    // The next load of the picture must read the new file, not a cached copy of the old one.
    engine::TextureCache::getInstance()->removeTextureForKey(path);
    engine::logInfo("スクショ！%s", path.c_str());
    // Drawn now, encoded and written on a worker: the encode would hold up the next frames.
    engine::RenderTexture::captureRunningSceneInBackground(path, [](bool saved) {
        if (saved) engine::logInfo("スクショ保存");
    });
}

void Common::screenShotTrimming() {
    const std::string path = screenshotPath();
    if (!engine::FileUtils::isFileExist(path)) {
        engine::logInfo("スクショ: no screenshot to trim yet");
        return;
    }
    auto* textures = engine::TextureCache::getInstance();
    textures->removeTextureForKey(path);
    auto shot = engine::Sprite::create(path);
    if (!shot || shot->getContentSize().height <= kShareShotHeight) return;
    const float width = std::min(kShareShotWidth, shot->getContentSize().width);
    // The top of the screen, one row down, is what the share sheet shows.
    shot->setTextureRect(engine::Rect(0.0f, 1.0f, width, static_cast<float>(kShareShotHeight)));
    shot->setAnchorPoint(engine::Vec2(0.0f, 0.0f));
    shot->setPosition(0.0f, 0.0f);
    textures->removeTextureForKey(path);

    const int targetWidth = static_cast<int>(engine::Director::getInstance()->getWinSize().width);
    auto target = engine::RenderTexture::create(targetWidth, kShareShotHeight);
    if (!target) return;
    target->renderNode(*shot);
    if (target->saveToFile(path)) engine::logInfo("スクショ保存");
}
