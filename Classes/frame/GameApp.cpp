/*
 * Drives the application's life cycle: it prepares stored data, ads, push and the first scene at
 * launch, books local notices when the game goes to the background, and cancels them and settles
 * the absence when it returns. The key-value store carries the state between these moments, and
 * AbsenceSettlement works on it: begin on leaving, settle on return or at the next launch. Launch,
 * background and foreground handling share the settings table behind settings_. Until the stored
 * tutorial flag is set, launch and return skip both the cancelling and the settlement, and each
 * launch resets the progress.
 */
#include "frame/GameApp.h"

#include <memory>

#include "ads/AdManager.h"
#include "ads/GoogleAnalytics.h"
#include "ads/LocalNotification.h"
#include "ads/OpenUrl.h"
#include "frame/Common.h"
#include "frame/NativeCallbacks.h"
#include "frame/SplashScene.h"
#include "frame/VideoAdForwarder.h"
#include "platform/director.h"
#include "platform/java_classes.h"
#include "platform/log.h"
#include "platform/notification_center.h"
#include "platform/sdk_push.h"
#include "platform/store.h"
#include "platform/system.h"
#include "platform/view.h"
#include "services/AbsenceSettlement.h"
#include "services/GameConstants.h"
#include "services/GameManager.h"
#include "services/JapanTime.h"
#include "services/SettingsTable.h"
#include "services/Sounds.h"
#include "services/StoreKeys.h"
#include "Zandor/Zandor.h"

using common::StoreKeys;

namespace {

constexpr int kPushEnvironment = 2;
constexpr bool kPushDebug = true;
constexpr const char* kPushTag = "Android";
constexpr const char* kPlayingView = "プレイ中";

// The daily reminder comes at 21:00 Japan time under its own tag; raid warnings use the raid's
// number as their tag, for the first three raids, and only between 08:00 and 21:59.
constexpr int kReminderHour = 21;
// Must stay clear of the raid tags, which count up from 1, or cancelling or booking one notice
// would hit the other.
constexpr int kReminderTag = 555;
constexpr int kWarnedRaids = 3;
constexpr int kFirstWarningHour = 8;
constexpr int kLastWarningHour = 21;

// Without a "notice" section the text is empty and the notice is still booked with it.
std::string noticeText(const engine::ValueMap& settings, const char* key) {
    const auto notice = settings.find("notice");
    return notice == settings.end() ? std::string() : notice->second.at(key).asString();
}

const engine::Value& appSetting(const engine::ValueMap& settings, const char* key) {
    // Static because the function returns a reference; a local value would be gone before the
    // caller reads it.
    static const engine::Value absent;
    const auto app = settings.find("app");
    if (app == settings.end()) return absent;
    return app->second.at(key);
}

}  // namespace

GameApp::~GameApp() {
    // The push service may still hold answers for this object; the video plugin never saw it.
    engine::GrowthPush::clearOpenNotificationCallback(this);
}

bool GameApp::launch() {
    // Set first, because the steps below read the settings and setRaidData uses settings_
    // directly.
    settings_ = common::SettingsTable::shared();
    auto* director = engine::Director::getInstance();
    // The phone (or the desktop, or a test) may have installed its view already.
    if (!director->hasInstalledView()) director->installView(std::make_unique<engine::View>("My Game"));

    // The window's size comes from the view, so one must be installed by now.
    const engine::Size window = director->getWinSize();
    engine::logInfo("倍率:%f", kDesignWidth / window.width);

    // The income tick rewrites these twenty times a second and nothing else with them; the store
    // keeps such flushes in place rather than as a transaction each.
    engine::KeyValueStore::getInstance()->setFrequentKeys(
        {StoreKeys::kCurrentCount.name, StoreKeys::kTotalCount.name, StoreKeys::kHighestCount.name});
    // Music and effect handles of the last run mean nothing in this one.
    Sounds::resetAtLaunch();
    // Runs before the tutorial check below, so a first launch already has its start time and
    // starting values in the store when anything later reads them.
    initGameData();
    // Before the AppC service starts, so that its ready report finds a handler.
    registerNativeCallbacks();
    initAds();

    auto* store = engine::KeyValueStore::getInstance();
    // Covers a game that was ended while in the background: notices booked then are withdrawn and
    // the time away is settled, as enterForeground does for a game that kept running.
    if (store->getBoolForKey(StoreKeys::kTutorialEnd, false)) {
        localNotificationCancel();
        setRaidData();
    }

    // Must come before the splash scene is built, so that the scene is laid out in design
    // coordinates.
    applyDesignResolution();
    startPushService(getSettings());

    director->setDisplayStats(false);
    director->setAnimationInterval(1.0 / 60.0);

    engine::ScenePtr splash = SplashScene::createScene(ScreenContext::forPage(ScreenContext::kStartupPage));
    if (splash) {
        director->runWithScene(splash);
    } else {
        engine::logError("launch: the splash screen could not be made; nothing runs");
    }

    ext::GoogleAnalytics::trackView(kPlayingView);

    // The next screen built sends the reincarnation ranking once and clears the flag.
    store->setBoolForKey(StoreKeys::kDidFinishLaunching, true);
    store->flush();

    // Passed without an object, so the callback cannot use settings_ and works through the shared
    // manager and store.
    Zandor::getInstance()->loadZandor(&GameApp::loadZandorCallBack);
    return true;
}

void GameApp::applyDesignResolution() {
    auto* director = engine::Director::getInstance();
    engine::View* view = director->getOpenGLView();
    const engine::Size window = director->getWinSize();
    // The aspect in single precision against the double threshold: 740 x 1000 lands just above it.
    const float aspect = window.width / window.height;
    // A window wide for its height gets ShowAll, which fits the whole design area in; a narrower
    // one gets FixedWidth, which keeps the design width and lets the height follow.
    const engine::ResolutionPolicy policy = aspect > kShowAllAspect ? engine::ResolutionPolicy::ShowAll
                                                                    : engine::ResolutionPolicy::FixedWidth;
    view->setDesignResolutionSize(kDesignWidth, kDesignHeight, policy);
    // The size is asked for again instead of using `window`, which was measured before the design
    // resolution was set.
    director->setContentScaleFactor(kDesignWidth / director->getWinSize().width);
}

void GameApp::startPushService(const engine::ValueMap& settings) {
    const int applicationId = appSetting(settings, "PUSH_APPLICATION_ID").asInt();
    const std::string credential = appSetting(settings, "PUSH_CREDENTIAL_KEY").asString();
    const std::string sender = appSetting(settings, "PUSH_SENDER_ID").asString();
    // The service is initialised before the token, the tags and the callback are handed to it;
    // keep this order.
    engine::GrowthPush::initialize(applicationId, credential.c_str(), kPushEnvironment, kPushDebug);
    engine::GrowthPush::registerDeviceToken(sender.c_str());
    engine::GrowthPush::setDeviceTags();
    // Hands the service a raw pointer to this object, which is why the destructor has to clear it.
    engine::GrowthPush::setOpenNotificationCallback(this, &GameApp::didReceiveRemoteNotification);
    engine::GrowthPush::setTag(kPushTag);
}

void GameApp::initGameData() {
    engine::logInfo("初期データ設定");
    auto* store = engine::KeyValueStore::getInstance();
    // Zero stands for never set, so the time of the first launch is written once and later
    // launches keep it.
    if (store->getInteger64ForKey(StoreKeys::kGameStartTime, 0) == 0) {
        store->setInteger64ForKey(StoreKeys::kGameStartTime, engine::System::unixTime());
    }
    // Flushed before the early return, so that a new start time is written out also when the
    // tutorial has ended.
    store->flush();
    if (store->getBoolForKey(StoreKeys::kTutorialEnd, false)) return;

    // Until the tutorial has ended every launch starts the game afresh.
    store->setIntegerForKey(StoreKeys::kTutorialProgress, 0);
    // These amounts are stored as text, unlike the integer counters below; a reader has to use the
    // same type as is written here.
    store->setStringForKey(StoreKeys::kCurrentCount, "0");
    store->setStringForKey(StoreKeys::kTotalCount, "0");
    store->setStringForKey(StoreKeys::kFecundity, "0.000000");
    store->setStringForKey(StoreKeys::kHighestCount, "0");
    store->setStringForKey(StoreKeys::kTapCount, "0");
    // Classes are numbered from 1 to kClassCount inclusive. Each starts with none owned but at
    // level 1, not 0.
    for (int c = 1; c <= common::kClassCount; ++c) {
        store->setIntegerForKey(common::StoreKeys::classCount(c), 0);
        store->setIntegerForKey(common::StoreKeys::classLevel(c), 1);
        store->setBoolForKey(common::StoreKeys::classItem(c), false);
    }
    store->setIntegerForKey(StoreKeys::kDefenseCount, 1);
    store->setIntegerForKey(StoreKeys::kDefenseMax, 1);
    store->flush();
}

void GameApp::initAds() {
    engine::logInfo("動画広告とAppCの初期化");
    const engine::ValueMap& settings = getSettings();
    // Kept in named strings because the c_str pointers below must stay valid throughout the call.
    const std::string key1 = appSetting(settings, "VIDEO_APP_KEY_1").asString();
    const std::string key2 = appSetting(settings, "VIDEO_APP_KEY_2").asString();
    engine::ApppVideoPlugin::initVideoAd(engine::kActivityDottedName, key1.c_str(), key2.c_str(),
                                         VideoAdForwarder::getInstance());
    Ads::AdManager::loadAppC();
}

// The status is only logged; the steps below run whatever it says. Interstitial and icon ads are
// requested here and not in launch, so they wait for this callback.
void GameApp::loadZandorCallBack(int status) {
    engine::logInfo("loadZandorCallBack:%d", status);
    auto* manager = GameManager::getInstance();
    manager->apiLevel = OpenUrl::getApiLevel();
    engine::logInfo("apiLevel%d", manager->apiLevel);
    manager->fontMode = 1;

    auto* store = engine::KeyValueStore::getInstance();
    store->setIntegerForKey(StoreKeys::kStatusFlag, 2);
    store->flush();
    engine::logInfo("status_flag:%d", StoreKeys::kStatusFlag.read(*store));

    Ads::AdManager::loadInterstitialAd();
    Ads::AdManager::loadIcon();
}

void GameApp::enterBackground() {
    engine::Director::getInstance()->stopAnimation();
    auto* store = engine::KeyValueStore::getInstance();
    const engine::ValueMap& settings = getSettings();
    // Built on the live store and settings, and used twice: begin records the moment of leaving,
    // and drawRaidTimes must come after it.
    common::AbsenceSettlement absence(*store, settings);
    // The raid in progress ends here, without an outcome.
    absence.begin(engine::System::unixTime());
    store->setInteger64ForKey(StoreKeys::kRaidSchedule, 0);
    store->setBoolForKey(StoreKeys::kRaidNow, false);
    store->flush();
    // Posted after the flush, so observers find the raid already ended in the store, and before
    // the raid times of the absence are drawn.
    engine::NotificationCenter::getInstance()->postNotification(Common::kEnterBackgroundNotice);

    // Stays empty when kEnemyDelete is set; scheduleNotifications then books the daily reminder
    // alone.
    std::vector<int> raidTimes;
    if (!store->getBoolForKey(StoreKeys::kEnemyDelete)) {
        raidTimes = absence.drawRaidTimes();
        store->flush();
    }
    scheduleNotifications(settings, raidTimes);
}

// The raid times are seconds from now, not clock times: getDateHour adds them to the present, and
// they go to show in the same form as getHourTime's result.
void GameApp::scheduleNotifications(const engine::ValueMap& settings, const std::vector<int>& raidTimes) {
    engine::logInfo("ローカル通知予約");
    LocalNotification::show(noticeText(settings, "routine_notice_text").c_str(), getHourTime(kReminderHour),
                            kReminderTag);
    const int defences = StoreKeys::kDefenseCount.readCount(*engine::KeyValueStore::getInstance());
    for (size_t k = 0; k < raidTimes.size(); ++k) {
        // The number comes from the position in the list and is given before any raid is skipped.
        // A night raid therefore still counts against the defences, and the tags of later raids do
        // not shift.
        const int raid = static_cast<int>(k) + 1;
        const int due = raidTimes[k];
        const int hour = getDateHour(due);
        engine::logInfo("noticeTime:%d", due);
        engine::logInfo("notice hour:%d", hour);
        // The hour is compared whole: a raid due at 21:59 has hour 21 and is announced, one at
        // 22:00 is not, and neither is one at 07:59.
        if (raid > kWarnedRaids || hour < kFirstWarningHour || hour > kLastWarningHour) continue;
        // Each raid uses up one defence in turn. With 2 defences, raids 1 and 2 get the text for a
        // repelled raid and raid 3 gets the plain warning.
        if (defences < raid) {
            LocalNotification::show(noticeText(settings, "notice_text").c_str(), due, raid);
            engine::logInfo("きゃーーー%d秒", due);
        } else {
            // A defence will repel this one.
            LocalNotification::show(noticeText(settings, "notice_text_item").c_str(), due, raid);
            engine::logInfo("撃退！%d秒", due);
        }
    }
}

void GameApp::enterForeground() {
    engine::Director::getInstance()->startAnimation();
    engine::GrowthPush::clearBadge();
    auto* store = engine::KeyValueStore::getInstance();
    // Before the tutorial has ended there is no absence to settle here, so the return ends with
    // the animation and the badge.
    if (!store->getBoolForKey(StoreKeys::kTutorialEnd, false)) return;
    // The running screen's next income tick resumes its raid timer.
    store->setBoolForKey(StoreKeys::kWillEnterForeground, true);
    store->flush();
    // Cancelled before the settlement, because the number of tags to cancel is worked out from the
    // store that settle is about to work on.
    localNotificationCancel();
    setRaidData();
}

// 2024 and 2000 are leap years; 1900 is not, being divisible by 100 but not by 400.
bool GameApp::isLeapYear(int year) { return year % 4 == 0 && (year % 100 != 0 || year % 400 == 0); }

std::string GameApp::getDateFormatString(int64_t unixSeconds) { return common::JapanTime::dateText(unixSeconds); }

// The offset counts from now, so 0 gives the present hour in Japan. The sum is made in 64 bits,
// since Unix time plus an offset can outgrow an int.
int GameApp::getDateHour(int offsetSeconds) {
    return common::JapanTime::hourOf(engine::System::unixTime() + static_cast<int64_t>(offsetSeconds));
}

// Seconds until the clock in Japan next shows `hour`:00:00, for hours 0 to 23. At 20:15:30 the
// wait for 21 is 0 hours, 44 minutes and 30 seconds, or 2670.
int GameApp::getHourTime(int hour) {
    const common::JapanTime::Clock now = common::JapanTime::clockOf(engine::System::unixTime());
    // Whole hours to go before the last minute of the wait; exactly on the hour it is the next day's.
    const int hours = now.hour < hour ? hour - now.hour - 1 : 23 - (now.hour - hour);
    const int minutes = 59 - now.minute;
    // Runs from 1 to 60, never 0, which makes up for the 59 minutes above. At exactly 21:00:00 the
    // parts are 23, 59 and 60, which add up to 86400, a full day; the result is never 0.
    const int seconds = 60 - now.second;
    engine::logInfo("現在時刻:%d:%d:%d", now.hour, now.minute, now.second);
    engine::logInfo("通知時刻まで:%d:%d:%d", hours, minutes, seconds);
    return hours * 3600 + minutes * 60 + seconds;
}

void GameApp::localNotificationCancel() {
    const engine::ValueMap& settings = getSettings();
    const int warnings = common::AbsenceSettlement(*engine::KeyValueStore::getInstance(), settings).warningTagCount();
    // Raid notices were booked with the raid's number as tag, from 1 up. Cancelling goes by tag
    // alone, so one that was skipped for its hour is included too.
    for (int tag = 1; tag <= warnings; ++tag) LocalNotification::cancel(tag);
    LocalNotification::cancel(kReminderTag);
    engine::logInfo("ローカル通知取り消し:襲撃%d件と毎日の通知", warnings);
}

void GameApp::setRaidData() {
    auto* store = engine::KeyValueStore::getInstance();
    const engine::ValueMap& settings = getSettings();
    // The packaged table counts only for the factor of a running boost.
    static const engine::ValueMap kNone;
    // Any value other than 0 counts as a running boost. Without one settle gets an empty table, so
    // no factor can be taken from the packaged settings.
    const bool boosted = store->getIntegerForKey(StoreKeys::kIsBoost, 0) != 0;
    const engine::ValueMap& packaged = boosted ? settings_->packaged() : kNone;
    common::AbsenceSettlement(*store, settings).settle(engine::System::unixTime(), packaged);
}

// The second step of the video set-up: once initialisation has succeeded an ad is prepared, with
// the same forwarder that initAds registered.
void GameApp::initSuccess() {
    engine::logInfo("Viedo success init ad");
    engine::ApppVideoPlugin::prepareAdDelegate(VideoAdForwarder::getInstance());
}

// A null message is logged as empty text, since passing null for %s is undefined.
void GameApp::initFailure(const char* message) { engine::logInfo("Viedo initFailure:%s", message ? message : ""); }

void GameApp::prepareAdSuccess() { engine::logInfo("Viedo prepareAdSuccess"); }

void GameApp::prepareAdFailure(const char* message) {
    engine::logInfo("Viedo prepareAdFailure %s", message ? message : "");
}

// Loads the table on first use, so it also works before launch has run. The reference points into
// the table settings_ holds, so settings_ must not be replaced while a caller still uses it.
const engine::ValueMap& GameApp::getSettings() {
    if (!settings_) settings_ = common::SettingsTable::shared();
    return settings_->table();
}

// The payload is ignored: opening the game from a push clears the badge and does nothing more.
void GameApp::didReceiveRemoteNotification(const engine::ValueMap&) {
    engine::logInfo("プッシュ通知から開きましたな！！！！！！！！！");
    engine::GrowthPush::clearBadge();
}
