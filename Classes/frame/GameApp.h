#pragma once
// The application object the platform drives: it starts the game (view, resolution, first-run
// data, the ad and push services, the first screen, the ad-configuration request), goes to the
// background and comes back, and hears the ad configuration's answer and the video plugin's
// start-up reports. It keeps no game state of its own: everything lives in the store.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/application.h"
#include "platform/sdk_video.h"
#include "platform/value.h"

namespace common {
class SettingsTable;
}  // namespace common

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

    // Japan-time helpers (64-bit throughout, right after 2038) and the settling of an absence.
    virtual bool isLeapYear(int year);
    // "%02d/%02d %02d:%02d" (month/day hour:minute) of a Unix time, Japan time.
    virtual std::string getDateFormatString(int64_t unixSeconds);
    // Hour of the day (Japan time) `offsetSeconds` from now.
    virtual int getDateHour(int offsetSeconds);
    // Seconds from now until the next `hour`:00:00 Japan time, 1 to 86400.
    virtual int getHourTime(int hour);
    virtual void localNotificationCancel();
    // Settles the absence since the last background: its income, the raids that fell due, the
    // defences used; once per absence.
    virtual void setRaidData();
    // Starting values of the persisted state, written until the tutorial has ended.
    virtual void initGameData();
    // Starts the video-ad plugin and the AppC service.
    virtual void initAds();

    void initSuccess() override;
    void initFailure(const char* message) override;
    void prepareAdSuccess() override;
    void prepareAdFailure(const char* message) override;

    // The settings table, with the writable folder's copy taking precedence; read once a run.
    const engine::ValueMap& getSettings();
    // The ad configuration has answered (or failed): runs whatever the status.
    static void loadZandorCallBack(int status);
    // A push notification opened the game.
    void didReceiveRemoteNotification(const engine::ValueMap& notification);
    // Fetch "settings_server.plist", and "newest_font.fnt" with "newest_font.png", into the
    // writable folder from the content server named in the table's "app" section.
    static void downloadSettingPlist(const engine::ValueMap& settings);
    static void downloadNewestFont(const engine::ValueMap& settings);

private:
    void applyDesignResolution();
    // The daily reminder and the warnings of the first offline raids.
    void scheduleNotifications(const engine::ValueMap& settings, const std::vector<int>& raidTimes);
    void startPushService(const engine::ValueMap& app);

    // Held for the whole run, so the screens and services share one reading.
    std::shared_ptr<common::SettingsTable> settings_;
};
