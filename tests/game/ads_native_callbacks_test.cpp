// The native methods the Java side calls: whatever thread they come from, the wallet, the store
// and the observers are reached on the engine thread at the next frame, never before.

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "ads/AdManager.h"
#include "frame/NativeCallbacks.h"
#include "platform/frame_pump.h"
#include "platform/java_classes.h"
#include "platform/store.h"
#include "services/PointManager.h"
#include "support/AdsSession.h"
#include "support/LogCapture.h"

namespace {

using testing_support::PostRecorder;
using common::PointManager;
using engine::AppCCloudPlugin;
using engine::JavaArg;
using engine::JavaBridge;

// Fires the registered natives through JavaBridge, from the test's own thread or from threads it
// starts, and checks what they leave in the store, the AppC service and the observers. A call by
// itself changes nothing: its work waits in a queue until game->frames(1) runs the next frame, so
// the tests look both before and after that frame. The store key "appc" decides where the balance
// lives: while it is false the local "point" count is used, once it is true the service's counts
// are, and the store mirrors them. The recorders keep the watched posts in order, so a missing or
// extra post fails the comparison.
const std::vector<std::string> kWatched = {"point_update", "updateChargesLabel", "startShareBoost"};

class NativeCallbacks : public testing_support::AdsSession {
protected:
    void SetUp() override {
        AdsSession::SetUp();
        // Registration follows the base set-up, so the natives are bound in the session it has
        // prepared; the tests call them by class and method name and rely on finding them there.
        registerNativeCallbacks();
    }
    // The service holds 30 hearts and 1 to 4 charges of kinds 1 to 4.
    static void fillService() {
        AppCCloudPlugin::Purchase::setItemCount("point", 30);
        for (int kind = 1; kind <= 4; ++kind) {
            AppCCloudPlugin::Purchase::setItemCount(PointManager::chargeItemName(kind).c_str(), kind);
        }
    }
    // Sets the flag directly instead of sending a start-up report, so a test begins with the
    // service in charge and without a call of this helper's in the queue.
    void switchToService() {
        game->store().setBoolForKey("appc", true);
        fillService();
    }
    // The default of -1 tells a key that has not been written from a stored balance of 0.
    int stored(const std::string& key) { return game->store().getIntegerForKey(key, -1); }
};

TEST_F(NativeCallbacks, AllFourAreRegisteredOnTheirJavaClasses) {
    EXPECT_TRUE(JavaBridge::hasNativeMethod(engine::kActivityJavaClass, "postPurchasePointNotification"));
    EXPECT_TRUE(JavaBridge::hasNativeMethod(engine::kAppCPluginJavaClass, "setAppCInitialized"));
    EXPECT_TRUE(JavaBridge::hasNativeMethod(engine::kMetapsReceiverJavaClass, "GetRewardPoint"));
    EXPECT_TRUE(JavaBridge::hasNativeMethod(engine::kActivityJavaClass, "postShareNotification"));
}

TEST_F(NativeCallbacks, ARewardFromAnotherThreadReachesTheStoreOnlyAtTheNextFrameOnTheEngineThread) {
    game->store().setIntegerForKey("point", 5);
    bool postedOnEngineThread = false;
    int posts = 0;
    // The lambda writes to locals of this test by reference, so the observer has to be taken off
    // again before they go out of scope; registering it under this lets the last line do that.
    engine::NotificationCenter::getInstance()->addObserver(this, "point_update", [&](void*) {
        ++posts;
        postedOnEngineThread = engine::FramePump::isEngineThread();
    });

    std::thread javaThread(
        [] { JavaBridge::callNativeFromJava(engine::kMetapsReceiverJavaClass, "GetRewardPoint", {JavaArg(3)}); });
    // After the join the native call has returned, so the 5 read below means that the reward is
    // waiting in the queue, not that the thread has yet to run.
    javaThread.join();
    EXPECT_EQ(stored("point"), 5) << "nothing is touched on the Java thread";
    EXPECT_EQ(posts, 0);

    game->frames(1);
    EXPECT_EQ(stored("point"), 8);
    EXPECT_EQ(posts, 1);
    EXPECT_TRUE(postedOnEngineThread);
    engine::NotificationCenter::getInstance()->removeAllObservers(this);
}

// A handler reached off the engine thread (here: the queue drained by a foreign thread) hands
// its work over to the next frame instead of touching the store there.
TEST_F(NativeCallbacks, AHandlerReachedOffTheEngineThreadWaitsForTheNextFrame) {
    game->store().setIntegerForKey("point", 5);
    LogCapture log;
    JavaBridge::callNativeFromJava(engine::kMetapsReceiverJavaClass, "GetRewardPoint", {JavaArg(3)});
    // Running the frame start here drains the queue on the foreign thread. The handler notices the
    // wrong thread and queues its work again, leaving the store and the log alone.
    std::thread foreign([] { engine::FramePump::runFrameStart(); });
    foreign.join();
    EXPECT_EQ(stored("point"), 5);
    EXPECT_EQ(log.count(), 0u) << "nothing is logged off the engine thread either";

    // The engine thread's own frame credits 5 + 3 = 8 and writes the message about the earlier
    // call, which was held back together with the reward.
    game->frames(1);
    EXPECT_EQ(stored("point"), 8);
    EXPECT_NE(log.text().find("GetRewardPoint was called off the engine thread"), std::string::npos) << log.text();
}

// Four threads queue 25 rewards of 2 at the same time, so the queue must take concurrent calls
// without dropping one: 4 x 25 x 2 = 200. A single frame works through the hundred entries.
TEST_F(NativeCallbacks, ManyRewardsFromSeveralThreadsAllCount) {
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t) {
        threads.emplace_back([] {
            for (int i = 0; i < 25; ++i) {
                JavaBridge::callNativeFromJava(engine::kMetapsReceiverJavaClass, "GetRewardPoint", {JavaArg(2)});
            }
        });
    }
    for (auto& thread : threads) thread.join();
    EXPECT_EQ(stored("point"), -1);
    game->frames(1);
    EXPECT_EQ(stored("point"), 200);
}

TEST_F(NativeCallbacks, PurchaseViewClosedMirrorsAndPostsOnlyOnceTheServiceIsReady) {
    fillService();
    {
        // The inner block ends this recorder, and with it its observers, before the second one is
        // made.
        PostRecorder recorder(kWatched);
        JavaBridge::callNativeFromJava(engine::kActivityJavaClass, "postPurchasePointNotification");
        game->frames(1);
        EXPECT_TRUE(recorder.posts.empty()) << "before the service is ready nothing is posted";
        EXPECT_EQ(stored("point"), -1);
    }
    // The service's counts are the same as for the first call; the flag alone makes the second one
    // mirror 30 points and 4 charges of kind 4.
    game->store().setBoolForKey("appc", true);
    PostRecorder recorder(kWatched);
    JavaBridge::callNativeFromJava(engine::kActivityJavaClass, "postPurchasePointNotification");
    EXPECT_TRUE(recorder.posts.empty());
    game->frames(1);
    EXPECT_EQ(recorder.posts, (std::vector<std::string>{"point_update", "updateChargesLabel"}));
    EXPECT_EQ(stored("point"), 30);
    EXPECT_EQ(stored("charges04_count"), 4);
}

TEST_F(NativeCallbacks, AppCStartUpReportSwitchesTheWalletOver) {
    fillService();
    game->store().setIntegerForKey("point", 7);
    JavaBridge::callNativeFromJava(engine::kAppCPluginJavaClass, "setAppCInitialized", {JavaArg(false)});
    game->frames(1);
    EXPECT_FALSE(game->store().getBoolForKey("appc"));
    EXPECT_EQ(stored("point"), 7) << "a not-ready report keeps the local counts";

    // The 7 written straight into the store gives way to the service's 30 at the switch-over. A
    // reward credited through GetRewardPoint is treated differently: it is carried over, as the
    // test of the natives' order shows.
    JavaBridge::callNativeFromJava(engine::kAppCPluginJavaClass, "setAppCInitialized", {JavaArg(true)});
    EXPECT_FALSE(game->store().getBoolForKey("appc"));
    game->frames(1);
    EXPECT_TRUE(game->store().getBoolForKey("appc"));
    EXPECT_EQ(stored("point"), 30);
    EXPECT_EQ(stored("charges02_count"), 2);
}

TEST_F(NativeCallbacks, ShareFinishedPostsStartShareBoostAtTheNextFrame) {
    PostRecorder recorder(kWatched);
    JavaBridge::callNativeFromJava(engine::kActivityJavaClass, "postShareNotification");
    EXPECT_TRUE(recorder.posts.empty());
    game->frames(1);
    EXPECT_EQ(recorder.posts, (std::vector<std::string>{"startShareBoost"}));
}

// The AppC stand-in end to end: start-up reports ready, a purchase in the view reaches the wallet
// when the view closes.
TEST_F(NativeCallbacks, AppCStartAndAPurchaseReachTheWalletThroughTheCallbacks) {
    Ads::AdManager::loadAppC();
    EXPECT_FALSE(game->store().getBoolForKey("appc"));
    game->frames(1);
    EXPECT_TRUE(game->store().getBoolForKey("appc"));

    Ads::AdManager::showPurchaseView();
    ASSERT_TRUE(AppCCloudPlugin::Stand::buy("point", 100));
    ASSERT_TRUE(AppCCloudPlugin::Stand::buy("upitem03", 2));
    // Made after the purchases, so it holds just what closing the view brings about.
    PostRecorder recorder(kWatched);
    AppCCloudPlugin::Stand::close();
    game->frames(1);
    EXPECT_EQ(recorder.posts, (std::vector<std::string>{"point_update", "updateChargesLabel"}));
    EXPECT_EQ(PointManager::getPoint(), 100);
    EXPECT_EQ(stored("point"), 100);
    EXPECT_EQ(stored("charges03_count"), 2);
}

TEST_F(NativeCallbacks, ARewardArgumentOfTheWrongKindOrMissingCreditsNothingWrong) {
    game->store().setIntegerForKey("point", 5);
    JavaBridge::callNativeFromJava(engine::kMetapsReceiverJavaClass, "GetRewardPoint");
    JavaBridge::callNativeFromJava(engine::kMetapsReceiverJavaClass, "GetRewardPoint", {JavaArg("lots")});
    // The first two calls add 0 to the 5. This amount, 2 to the power of 40, does not fit a 32-bit
    // count, so the balance stops at 2147483647 instead of taking the low bits.
    JavaBridge::callNativeFromJava(engine::kMetapsReceiverJavaClass, "GetRewardPoint", {JavaArg(int64_t{1} << 40)});
    game->frames(1);
    EXPECT_EQ(stored("point"), 2147483647) << "missing and text read as 0; a huge amount saturates";
}

TEST_F(NativeCallbacks, AnOfferWallRewardThatIsNotPositiveCreditsNothing) {
    for (bool serviceReady : {false, true}) {
        SCOPED_TRACE(serviceReady ? "service" : "store");
        if (serviceReady) switchToService();
        // Read anew in each pass, because the balance is the local count in the first and the
        // service's 30 in the second.
        const int before = PointManager::getPoint();
        PostRecorder recorder(kWatched);
        LogCapture log;
        for (const JavaArg& points : {JavaArg(0), JavaArg(-5), JavaArg(int64_t{-1} << 40), JavaArg("-3")}) {
            JavaBridge::callNativeFromJava(engine::kMetapsReceiverJavaClass, "GetRewardPoint", {points});
        }
        game->frames(1);
        EXPECT_EQ(PointManager::getPoint(), before);
        EXPECT_TRUE(recorder.posts.empty()) << "no balance changed, so no update is posted";
        // One message per refused reward proves that the handler ran four times and turned the
        // amounts down; an unchanged balance alone would also fit calls that never arrived.
        EXPECT_EQ(log.countContaining("is not a positive number; nothing credited"), 4u) << log.text();
    }
}

TEST_F(NativeCallbacks, ABalanceNearTheTopSaturatesInsteadOfWrapping) {
    for (bool serviceReady : {false, true}) {
        SCOPED_TRACE(serviceReady ? "service" : "store");
        if (serviceReady) {
            switchToService();
            AppCCloudPlugin::Purchase::setItemCount("point", 2147483000);
        } else {
            game->store().setIntegerForKey("point", 2147483000);
        }
        // 2147483000 + 1000 is 353 more than a signed 32-bit count can hold, so an unchecked sum
        // would come out negative. Both the local and the service path must stop at the limit.
        JavaBridge::callNativeFromJava(engine::kMetapsReceiverJavaClass, "GetRewardPoint", {JavaArg(1000)});
        game->frames(1);
        EXPECT_EQ(PointManager::getPoint(), 2147483647);
        EXPECT_EQ(stored("point"), 2147483647);
    }
}

// Natives fired one after another from a Java thread take effect in that order at the next frame.
TEST_F(NativeCallbacks, NativesFromAnotherThreadTakeEffectInTheirOrder) {
    PostRecorder recorder(kWatched);
    std::thread javaThread([] {
        JavaBridge::callNativeFromJava(engine::kMetapsReceiverJavaClass, "GetRewardPoint", {JavaArg(3)});
        JavaBridge::callNativeFromJava(engine::kActivityJavaClass, "postShareNotification");
        JavaBridge::callNativeFromJava(engine::kAppCPluginJavaClass, "setAppCInitialized", {JavaArg(true)});
        JavaBridge::callNativeFromJava(engine::kActivityJavaClass, "postPurchasePointNotification");
        JavaBridge::callNativeFromJava(engine::kMetapsReceiverJavaClass, "GetRewardPoint", {JavaArg(4)});
    });
    javaThread.join();
    // Filled after the calls were made but before the frame. The queued work reads the service
    // when it runs, not when it was queued, so these counts still take part.
    fillService();
    EXPECT_TRUE(recorder.posts.empty());
    game->frames(1);
    // The two rewards post one update each, and the start-up report and the closed view together
    // account for a single pair between them. The balance is 30 from the service + 3 + 4 = 37.
    EXPECT_EQ(recorder.posts, (std::vector<std::string>{"point_update", "startShareBoost", "point_update",
                                                        "updateChargesLabel", "point_update"}));
    // The first reward, earned before the switch-over, joins the service's count at it; the second
    // goes to the service.
    EXPECT_EQ(PointManager::getPoint(), 37);
    EXPECT_EQ(stored("point"), 37);
}

}  // namespace
