// The rewarded-video offer: the plugin's reports, the offer dialog and the reward.
// Every report reaches the screen running at the time through the process-wide forwarder.

#include "frame/VideoOffer.h"

#include <cstdint>
#include <memory>
#include <string>
#include <utility>

#include "frame/Common.h"
#include "frame/VideoAdForwarder.h"
#include "platform/director.h"
#include "platform/java_classes.h"
#include "platform/layout_loader.h"
#include "platform/log.h"
#include "platform/sdk_video.h"
#include "platform/store.h"
#include "services/GameConstants.h"
#include "services/SafeNumber.h"
#include "services/Sounds.h"
#include "services/StoreKeys.h"
#include "services/TextFormat.h"

namespace {

using common::SafeNumber;
using common::StoreKeys;

constexpr const char* kMovieLayout = "DialogMovie.json";
// In seconds; used both before the offer and before the dialog that follows a view.
constexpr float kOfferDelay = 0.1f;
constexpr int kTextSize = 25;
constexpr float kTextMargin = 100.0f;
// This and the next value are distances from the panel's middle to the top edge of each text.
constexpr float kFirstTextRaise = 127.0f;
constexpr float kSecondTextDrop = 120.0f;
constexpr float kPlayButtonDrop = 15.0f;
// The largest double below 2^63: a count stored as this reads back as a 64-bit integer.
constexpr double kLargestCount = 9223372036854774784.0;

// A dialog, a confirmation or the charges dialog is open: the offer does not cover it.
bool anyDialogOpen(const Common& screen) {
    return screen.getChildByTag(Common::kTagDialog) != nullptr ||
           screen.getChildByTag(Common::kTagConfirm) != nullptr ||
           screen.getChildByTag(Common::kTagChargesDialog) != nullptr;
}

// Id 0 is what triggerSuccess saves when no tune was stored, so there is nothing to start again.
void restoreMusic(int bgmId) {
    if (bgmId != 0) Sounds::playBgm(bgmId, true);
}

// With nothing stored the rate reads as 0, which makes the offered gift 0 and lets conversion add
// nothing.
double storedFecundity(const engine::KeyValueStore& store) {
    return SafeNumber::parseDouble(store.getStringForKey(StoreKeys::kFecundity, "0"));
}

// The stored fraction is dropped before the gain is added; the sum stops short of overflowing.
void addToStoredCount(engine::KeyValueStore& store, const char* key, double gain) {
    // Held "1200.75" and a gain of 300.5 make 1500.5: the gain's own fraction is stored and goes
    // only at the next addition.
    const double held = static_cast<double>(SafeNumber::parseInt64(store.getStringForKey(key)));
    double sum = held + gain;
    // Written as a negated "less than" so that a NaN sum, for which every comparison is false, is
    // capped too.
    if (!(sum < kLargestCount)) sum = kLargestCount;
    store.setStringForKey(key, SafeNumber::sixDecimals(sum));
}

}  // namespace

VideoOffer::VideoOffer(Common& screen) : screen_(screen) {}

VideoOffer::~VideoOffer() { engine::ApppVideoPlugin::forgetDelegate(this); }

void VideoOffer::loadVideoTrigger() {
    // The trigger's keys are secrets of the configuration: passed on, never logged.
    const std::string key1 = screen_.setting("app", "VIDEO_TRIGGER_KEY_1").asString();
    const std::string key2 = screen_.setting("app", "VIDEO_TRIGGER_KEY_2").asString();
    // The answer arrives later through the forwarder as triggerSuccess or triggerFailure, and
    // either one clears isTriggerReload_.
    engine::ApppVideoPlugin::loadTrigger(key1.c_str(), key2.c_str(), VideoAdForwarder::getInstance());
}

// Turns a ready report into a scheduled offer, unless the report answers the reload made after a
// view, a dialog is open or an offer is already waiting. The flag is cleared at the end on every
// path, so a reload silences one report and the next is judged normally.
void VideoOffer::triggerSuccess(const char*, const char* text2, const char* text3) {
    engine::logInfo("triggerSuccess");
    if (!isTriggerReload_) {
        if (anyDialogOpen(screen_)) {
            engine::logInfo("動画オファー: another dialog is open; no offer this time");
        } else if (screen_.isScheduled(kOfferKey)) {
            // A second report before the offer shows: the music saved by the first one stands.
            engine::logInfo("動画オファー: an offer is already on its way");
        } else {
            // Read before the music stops, so the id kept is the one stored while the tune was
            // still playing.
            savedBgmId_ = screen_.userDefault->getIntegerForKey(StoreKeys::kPlayBgmId, 0);
            Sounds::stopBgm();
            engine::ApppVideoPlugin::setLPEventDelegate(VideoAdForwarder::getInstance());
            // Copied into strings because the play button uses them long after this call, when the
            // plugin's pointers may be gone.
            triggerParam1_ = text2 != nullptr ? text2 : "";
            triggerParam2_ = text3 != nullptr ? text3 : "";
            screen_.scheduleOnce([this](float) { createMovieDialog(); }, kOfferDelay, kOfferKey);
        }
    }
    isTriggerReload_ = false;
}

// Runs after the delay, so the dialog check is made a second time. The music is already off by
// now, and each early return therefore has to bring it back.
void VideoOffer::createMovieDialog() {
    if (anyDialogOpen(screen_)) {
        engine::logInfo("動画オファー: a dialog opened meanwhile; no offer this time");
        restoreMusic(savedBgmId_);
        return;
    }
    engine::WidgetPtr root = engine::LayoutLoader::loadFile(kMovieLayout);
    // A null at any stage carries through to close and play, so the single test below covers a
    // missing layout, panel or button.
    auto* panel = root ? engine::findWidgetByName<engine::ImageView>(root.get(), "imgDialog") : nullptr;
    auto* close = panel != nullptr ? engine::findWidgetByName<engine::Button>(panel, "btnClose") : nullptr;
    auto* play = panel != nullptr ? engine::findWidgetByName<engine::Button>(panel, "btnPlay") : nullptr;
    if (close == nullptr || play == nullptr) {
        engine::logError("動画オファー: %s lacks imgDialog, btnClose or btnPlay; no offer", kMovieLayout);
        restoreMusic(savedBgmId_);
        return;
    }
    screen_.dialogs().adopt(root, panel);
    screen_.dialogs().setBtnClose(close);

    const int giftSeconds = screen_.setting("dialog", "movie_gift").asInt();
    // The same product conversion adds, rate times seconds: a rate of 12.5 and 60 seconds show
    // 750. It is for display only; conversion reads the rate again and takes the seconds from the
    // plugin's report.
    const int64_t gift = SafeNumber::toInt64(storedFecundity(*screen_.userDefault) * giftSeconds);
    const std::string unit = screen_.setting("common", "unit").asString();
    const std::string offerText = common::TextFormat::format(screen_.setting("dialog", "movie").asString(),
                                                             {giftSeconds, screen_.numberFormat(gift, unit)});
    const engine::Size size = panel->getContentSize();
    // In a panel 600 high the first text starts at 300 + 127 = 427 and the second at 300 - 120 =
    // 180; both run downward from there because the labels are anchored at their top edge.
    const std::pair<std::string, float> texts[] = {
        {offerText, size.height / 2 + kFirstTextRaise},
        {screen_.setting("dialog", "movie2").asString(), size.height / 2 - kSecondTextDrop},
    };
    for (const auto& [text, y] : texts) {
        auto label = screen_.createWithFont(text, Common::kFont, kTextSize);
        // A label that cannot be made is skipped; the offer still opens with its buttons.
        if (!label) continue;
        label->setMaxLineWidth(size.width - kTextMargin);
        label->setHorizontalAlignment(engine::TextHAlignment::CENTER);
        label->setColor(engine::Color3B::black());
        label->setLineHeight(static_cast<float>(screen_.getLineHeight(static_cast<float>(kTextSize))));
        label->setAnchorPoint(engine::Vec2(0.5f, 1.0f));
        label->setPosition(size.width / 2, y);
        panel->addChild(label);
    }
    play->setPositionY(play->getPositionY() - kPlayButtonDrop);

    engine::Widget* own = root.get();  // the buttons live inside it, so it outlives every press
    // Closes this offer even when a newer dialog is held meanwhile.
    Common& screen = screen_;
    auto closeOwn = [&screen, own] { screen.dialogs().hide(own); };
    // The offer is closed before the plugin is called, and the music stays off during the video;
    // closeVideoLP starts it again.
    Common::onTouchEnded(play, [this, play, closeOwn] {
        // One press starts one video: a second tap finds the button off.
        if (!play->isEnabled()) return;
        play->setEnabled(false);
        Sounds::playSE(common::sound::kClose);
        closeOwn();
        const std::string click1 = screen_.setting("app", "VIDEO_CLICK_KEY_1").asString();
        const std::string click2 = screen_.setting("app", "VIDEO_CLICK_KEY_2").asString();
        engine::ApppVideoPlugin::onTriggerClick(engine::kActivityDottedName, triggerParam1_.c_str(),
                                                triggerParam2_.c_str(), "111111", "222222", click1.c_str(),
                                                click2.c_str(), VideoAdForwarder::getInstance());
    });
    Common::onTouchEnded(close, [close, closeOwn] {
        if (!close->isEnabled()) return;
        Sounds::playSE(common::sound::kClose);
        close->setEnabled(false);
        // The music stays off until the next screen chooses its own.
        closeOwn();
    });

    screen_.addChild(root, Common::kDialogZ, Common::kTagDialog);
    screen_.showDialog();
}

// Adds the reward: the reported amount counts as seconds of production at the rate stored now. An
// amount of "30" at a rate of 2.5 adds 75 to both the current and the total count.
void VideoOffer::conversion(const char* amount, const char* text2, const char* text3) {
    const std::string amountText = amount != nullptr ? amount : "";
    engine::logInfo("コンバージョン:%s:%s:%s", amountText.c_str(), text2 != nullptr ? text2 : "",
                    text3 != nullptr ? text3 : "");
    const int64_t seconds = SafeNumber::parseInt64(amountText);
    // A negative amount would lower both counts, so zero and below stop here.
    if (seconds <= 0) {
        engine::logWarning("conversion: the reward amount \"%s\" is not a positive number; nothing added",
                           common::TextFormat::truncateUtf8(amountText, 64).c_str());
        return;
    }
    const double gain = storedFecundity(*screen_.userDefault) * static_cast<double>(seconds);
    // The negated test also stops a NaN gain, which "gain <= 0" would let through.
    if (!(gain > 0)) {
        engine::logInfo("conversion: no production to add (%f)", gain);
        return;
    }
    addToStoredCount(*screen_.userDefault, StoreKeys::kCurrentCount, gain);
    addToStoredCount(*screen_.userDefault, StoreKeys::kTotalCount, gain);
    // One flush after both additions, so the two counts are written out together.
    screen_.userDefault->flush();
}

void VideoOffer::conversionError(const char* message) { engine::logInfo("error => %s", message != nullptr ? message : ""); }

// Ends a view: drawing and music resume, the next trigger is requested and the thanks dialog is
// scheduled. The reward itself is not given here but in conversion, which is a separate report.
void VideoOffer::closeVideoLP() {
    engine::Director::getInstance()->startAnimation();
    engine::logInfo("エンドカードを閉じました。!");
    restoreMusic(savedBgmId_);
    // The ready report of this request only clears the flag: no offer right after a view.
    isTriggerReload_ = true;
    // Requested only after the flag is set, so even a report that came during this call would find
    // it.
    loadVideoTrigger();
    screen_.scheduleOnce([this](float) { callCreateNormalDialog(); }, kOfferDelay, kThanksKey);
}

void VideoOffer::failVideoLP() {
    engine::Director::getInstance()->startAnimation();
    engine::logInfo("エンドカード表示に失敗しました");
}

// A failed request brings no ready report for the flag to silence; left set, it would swallow the
// next genuine offer.
void VideoOffer::triggerFailure(const char* key, const char* error) {
    engine::logInfo("triggerKey:%s", key != nullptr ? key : "");
    engine::logInfo("triggerFailure:%s", error != nullptr ? error : "");
    isTriggerReload_ = false;
}

void VideoOffer::callCreateNormalDialog() { screen_.createNormalDialog(screen_.setting("dialog", "movie_res").asString()); }
