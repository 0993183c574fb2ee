#pragma once
// The rewarded-video offer of a screen: when the plugin has a video ready, a dialog quotes what
// one view gives; play runs the video, the reward is added to the count, and when the end card
// closes the music comes back, the next video is asked for and a thank-you message opens. The
// screen makes it when a report first reaches it and it lives as long as the screen; its timers
// run on the screen. Reports reach it through the process-wide forwarder.

#include <string>

#include "platform/sdk_video.h"

class Common;

class VideoOffer final : public engine::ApppVideoTriggerDelagate,
                         public engine::ApppVideoOnClickTriggerDelegate,
                         public engine::ApppCloseEventDelegate {
public:
    // Timer keys on the screen: the offer after a ready report, the thank-you after a view.
    static constexpr const char* kOfferKey = "createMovieDialog";
    static constexpr const char* kThanksKey = "callCreateNormalDialog";

    explicit VideoOffer(Common& screen);
    ~VideoOffer() override;
    VideoOffer(const VideoOffer&) = delete;
    VideoOffer& operator=(const VideoOffer&) = delete;

    // Asks the plugin for a video with the trigger's keys; the report goes to the running screen.
    void loadVideoTrigger();
    void triggerSuccess(const char* text1, const char* text2, const char* text3) override;
    void triggerFailure(const char* key, const char* error) override;
    void conversion(const char* amount, const char* text2, const char* text3) override;
    void conversionError(const char* message) override;
    void closeVideoLP() override;
    void failVideoLP() override;
    void createMovieDialog();
    void callCreateNormalDialog();

    bool isTriggerReload() const { return isTriggerReload_; }
    const std::string& triggerParam1() const { return triggerParam1_; }
    const std::string& triggerParam2() const { return triggerParam2_; }
    int savedBgmId() const { return savedBgmId_; }
    // The offer as a report left it: the music to bring back, a reload under way.
    void setSavedBgmId(int bgmId) { savedBgmId_ = bgmId; }
    void setTriggerReload(bool reloading) { isTriggerReload_ = reloading; }

private:
    Common& screen_;
    bool isTriggerReload_ = false;
    std::string triggerParam1_;
    std::string triggerParam2_;
    int savedBgmId_ = 0;
};
