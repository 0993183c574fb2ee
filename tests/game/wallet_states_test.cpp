// The wallet as a table over its two states ("appc" false: local counts only; "appc" true: the
// service holds the counts): offer-wall rewards, start-up reports, purchases and spending, and
// the switch-over with hearts earned before it. Each case runs in both states and names what it
// expects of each; what survives is checked after a kill without a last flush.

#include <gtest/gtest.h>

#include <climits>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <functional>
#include <string>
#include <vector>

#include "frame/NativeCallbacks.h"
#include "platform/java_classes.h"
#include "platform/sdk_appc.h"
#include "platform/store.h"
#include "services/PointManager.h"
#include "services/RewardObserver.h"
#include "support/AdsSession.h"
#include "support/FolderSnapshot.h"

namespace {

using common::PointManager;
using engine::AppCCloudPlugin;
using observer::RewardObserver;
using testing_support::PostRecorder;

constexpr int kServiceHearts = 30;

std::string fileText(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}
constexpr int kLocalHearts = 5;

struct Expected {
    int hearts;  // what the wallet reads afterwards
    int serviceHearts;
    bool pointUpdatePosted;
};

struct WalletCase {
    const char* name;
    std::function<void()> act;
    Expected whenLocal;  // "appc" false
    Expected whenReady;  // "appc" true
};

class WalletStates : public testing_support::AdsSession, public ::testing::WithParamInterface<bool> {
protected:
    void SetUp() override {
        AdsSession::SetUp();
        AppCCloudPlugin::Purchase::setItemCount("point", kServiceHearts);
        // Once ready, the store mirrors the service.
        store().setIntegerForKey("point", ready() ? kServiceHearts : kLocalHearts);
        store().setBoolForKey("appc", ready());
        store().flush();
    }
    bool ready() const { return GetParam(); }
    engine::KeyValueStore& store() { return game->store(); }
    static int serviceHearts() { return AppCCloudPlugin::Purchase::getItemCount("point"); }
    void killAndRestart() { game->restart(/*flushFirst=*/false); }
};

TEST_P(WalletStates, EachOperationInEachState) {
    const std::vector<WalletCase> cases = {
        {"reward 3", [] { RewardObserver::getRewardPoint(3); }, {8, 30, true}, {33, 33, true}},
        {"reward 0 credits nothing", [] { RewardObserver::getRewardPoint(0); }, {5, 30, false}, {30, 30, false}},
        {"reward -4 credits nothing", [] { RewardObserver::getRewardPoint(-4); }, {5, 30, false}, {30, 30, false}},
        {"reward past the int range saturates", [] { RewardObserver::getRewardPoint(INT_MAX); },
         {INT_MAX, 30, true}, {INT_MAX, INT_MAX, true}},
        {"spending 5", [] { PointManager::setPoint(PointManager::getPoint() - 5); }, {0, 30, false}, {25, 25, false}},
        {"purchase view closed", [] { PointManager::postPointUpdateNotification(); }, {5, 30, false}, {30, 30, true}},
        {"ready report", [] { PointManager::initNotification(0, true); }, {30, 30, false}, {30, 30, false}},
        {"not-ready report", [] { PointManager::initNotification(0, false); }, {5, 30, false}, {30, 30, false}},
        {"report with another code", [] { PointManager::initNotification(2, true); }, {5, 30, false}, {30, 30, false}},
    };
    for (const WalletCase& c : cases) {
        SCOPED_TRACE(std::string(c.name) + (ready() ? ", appc true" : ", appc false"));
        // Every case starts from a fresh install in the same state.
        TearDown();
        SetUp();
        const Expected& want = ready() ? c.whenReady : c.whenLocal;
        {
            PostRecorder posts({"point_update"});
            c.act();
            EXPECT_EQ(posts.count("point_update"), want.pointUpdatePosted ? 1u : 0u);
        }
        EXPECT_EQ(PointManager::getPoint(), want.hearts);
        EXPECT_EQ(serviceHearts(), want.serviceHearts);
        killAndRestart();
        EXPECT_EQ(PointManager::getPoint(), want.hearts) << "flushed by the wallet";
        EXPECT_EQ(store().getIntegerForKey("point", -1), want.hearts) << "the store mirrors what is held";
    }
}

INSTANTIATE_TEST_SUITE_P(Appc, WalletStates, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& info) { return info.param ? "Ready" : "Local"; });

// ------------------------------------------------------------------ the switch-over

class SwitchOver : public testing_support::AdsSession {
protected:
    engine::KeyValueStore& store() { return game->store(); }
    static int serviceHearts() { return AppCCloudPlugin::Purchase::getItemCount("point"); }
};

TEST_F(SwitchOver, HeartsEarnedBeforeTheServiceIsReadyJoinItsCount) {
    AppCCloudPlugin::Purchase::setItemCount("point", kServiceHearts);
    RewardObserver::getRewardPoint(4);
    RewardObserver::getRewardPoint(3);
    EXPECT_EQ(PointManager::getPoint(), 7);
    PointManager::initNotification(0, false);
    EXPECT_EQ(PointManager::getPoint(), 7) << "not ready: nothing changes";

    PointManager::initNotification(0, true);
    EXPECT_EQ(serviceHearts(), kServiceHearts + 7);
    EXPECT_EQ(PointManager::getPoint(), kServiceHearts + 7);
    game->restart(/*flushFirst=*/false);
    EXPECT_TRUE(store().getBoolForKey("appc"));
    EXPECT_EQ(store().getIntegerForKey("point", -1), kServiceHearts + 7);

    // Carried over once: later reports only mirror the service.
    PointManager::initNotification(0, true);
    EXPECT_EQ(serviceHearts(), kServiceHearts + 7);
}

TEST_F(SwitchOver, HeartsSpentBeforeItAreNotCarriedOver) {
    AppCCloudPlugin::Purchase::setItemCount("point", kServiceHearts);
    RewardObserver::getRewardPoint(10);
    PointManager::setPoint(PointManager::getPoint() - 6);  // a purchase before the service was ready
    RewardObserver::getRewardPoint(1);
    EXPECT_EQ(PointManager::getPoint(), 5);
    PointManager::initNotification(0, true);
    EXPECT_EQ(PointManager::getPoint(), kServiceHearts + 5);
}

TEST_F(SwitchOver, WithNothingEarnedTheServiceCountReplacesTheLocalOne) {
    AppCCloudPlugin::Purchase::setItemCount("point", kServiceHearts);
    store().setIntegerForKey("point", 12);
    store().flush();
    PointManager::initNotification(0, true);
    EXPECT_EQ(PointManager::getPoint(), kServiceHearts);
}

TEST_F(SwitchOver, TheCarryNeverOverflowsTheServiceCount) {
    AppCCloudPlugin::Purchase::setItemCount("point", INT_MAX - 2);
    RewardObserver::getRewardPoint(50);
    PointManager::initNotification(0, true);
    EXPECT_EQ(PointManager::getPoint(), INT_MAX);
}

TEST_F(SwitchOver, ThroughTheNativeCallbacksOfAFreshInstall) {
    // The Java side pays an offer-wall reward before the service's first report reaches the game.
    registerNativeCallbacks();
    AppCCloudPlugin::Purchase::setItemCount("point", kServiceHearts);
    game->fireNative("org/colony/app/MetapsReceiver", "GetRewardPoint", {engine::JavaArg(6)});
    game->frames(1);
    EXPECT_EQ(PointManager::getPoint(), 6);
    game->fireNative("jp/appc/cloud/AppCCloudPlugin", "setAppCInitialized", {engine::JavaArg(true)});
    game->frames(1);
    EXPECT_EQ(PointManager::getPoint(), kServiceHearts + 6);
}

// The first ready report, ended by a kill on either side of the cloud's save of the hearts: the
// next run's report carries the hearts earned before the switch-over exactly once.
TEST_F(SwitchOver, AKillAtTheCloudsSaveCarriesTheHeartsExactlyOnce) {
    for (const bool cloudSaved : {false, true}) {
        SCOPED_TRACE(cloudSaved ? "killed right after the cloud's save" : "killed right before it");
        TearDown();
        SetUp();
        registerNativeCallbacks();
        AppCCloudPlugin::Purchase::setItemCount("point", kServiceHearts);
        const std::filesystem::path items = AppCCloudPlugin::Stand::itemFilePath();
        const std::string itemsBefore = fileText(items);
        game->fireNative("org/colony/app/MetapsReceiver", "GetRewardPoint", {engine::JavaArg(6)});
        game->frames(1);

        const std::filesystem::path snapshot = game->dataFolder().string() + "-at-carry";
        bool taken = false;
        AppCCloudPlugin::Stand::setAfterItemSaved([&](const std::string& item, int) {
            if (item != "point" || taken) return;
            taken = true;
            testing_support::snapshotFolder(game->dataFolder(), snapshot);
            if (!cloudSaved) std::ofstream(snapshot / items.filename(), std::ios::trunc) << itemsBefore;
        });
        game->fireNative(engine::kAppCPluginJavaClass, "setAppCInitialized", {engine::JavaArg(true)});
        game->frames(1);
        AppCCloudPlugin::Stand::setAfterItemSaved({});
        ASSERT_TRUE(taken);

        game->kill(/*flushFirst=*/false);
        testing_support::restoreFolder(snapshot, game->dataFolder());
        std::filesystem::remove_all(snapshot);
        AppCCloudPlugin::reset();
        game->boot();
        registerNativeCallbacks();
        for (int report = 1; report <= 2; ++report) {
            game->fireNative(engine::kAppCPluginJavaClass, "setAppCInitialized", {engine::JavaArg(true)});
            game->frames(1);
            EXPECT_EQ(serviceHearts(), kServiceHearts + 6) << "report " << report;
            EXPECT_EQ(PointManager::getPoint(), kServiceHearts + 6) << "report " << report;
        }
        game->restart(/*flushFirst=*/false);
        EXPECT_TRUE(store().getBoolForKey("appc"));
        EXPECT_EQ(store().getIntegerForKey("point", -1), kServiceHearts + 6);
        EXPECT_EQ(serviceHearts(), kServiceHearts + 6);
    }
}

}  // namespace
