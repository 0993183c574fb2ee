#pragma once
// The one delegate the video-ad plugin is ever given. It lives as long as the process, so a
// report can never reach an object that is gone: each report is handed on when it arrives, the
// start-up reports to the application object, the others to the screen that is running then.
// A report that finds nobody to take it is dropped with one log line. Engine thread only.

#include "platform/sdk_video.h"

class Common;

class VideoAdForwarder final : public engine::ApppVideoInitDelegate,
                               public engine::ApppVideoPrepareAdDelegate,
                               public engine::ApppVideoTriggerDelagate,
                               public engine::ApppVideoOnClickTriggerDelegate,
                               public engine::ApppCloseEventDelegate {
public:
    static VideoAdForwarder* getInstance();

    // The screen the running scene holds; null between screens or on a scene without one.
    static Common* runningScreen();

    void initSuccess() override;
    void initFailure(const char* message) override;
    void prepareAdSuccess() override;
    void prepareAdFailure(const char* message) override;

    void triggerSuccess(const char* text1, const char* text2, const char* text3) override;
    void triggerFailure(const char* key, const char* error) override;
    void conversion(const char* amount, const char* text2, const char* text3) override;
    void conversionError(const char* message) override;
    void closeVideoLP() override;
    void failVideoLP() override;

    VideoAdForwarder(const VideoAdForwarder&) = delete;
    VideoAdForwarder& operator=(const VideoAdForwarder&) = delete;

private:
    VideoAdForwarder() = default;
    ~VideoAdForwarder() override = default;
};
