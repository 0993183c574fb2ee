#pragma once
// The application object the platform drives: it starts the game (view, resolution, first-run
// data, the ad and push services, the first screen, the ad-configuration request), goes to the
// background and comes back, and hears the ad configuration's answer and the video plugin's
// start-up reports. It keeps no game state of its own: everything lives in the store.

#include <cstdint>
#include <string>

#include "platform/application.h"
#include "platform/sdk_video.h"
#include "platform/value.h"

class GameApp final : public engine::Application,
                      public engine::ApppVideoInitDelegate,
                      public engine::ApppVideoPrepareAdDelegate {
public:
    // Design size of every screen, portrait.
    static constexpr float kDesignWidth = 640.0f;
    static constexpr float kDesignHeight = 1136.0f;
    // Wider than this (width / height) the whole design area is shown with bars.
    static constexpr double kShowAllAspect = 0.74;

    GameApp() = default;
    ~GameApp() override;

    bool launch() override;
    void enterBackground() override;
    void enterForeground() override;

    // Japan-time helpers and the settling of an absence.
    virtual bool isLeapYear(int year);
    virtual std::string getDateFormatString(int unixSeconds);
    virtual int getDateHour(int offsetSeconds);
    virtual int getHourTime(int hour);
    virtual void localNotificationCancel();
    virtual void setRaidData();
    // Starting values of the persisted state, written until the tutorial has ended.
    virtual void initGameData();
    // Starts the video-ad plugin and the AppC service.
    virtual void initAds();

    void initSuccess() override;
    void initFailure(const char* message) override;
    void prepareAdSuccess() override;
    void prepareAdFailure(const char* message) override;

    // The settings table, with the writable folder's copy taking precedence.
    engine::ValueMap getSettings();
    // The ad configuration has answered (or failed): runs whatever the status.
    static void loadZandorCallBack(int status);
    // A push notification opened the game.
    void didReceiveRemoteNotification(const engine::ValueMap& notification);

private:
    void applyDesignResolution();
    void startPushService(const engine::ValueMap& app);
};
