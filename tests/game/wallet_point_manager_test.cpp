// The hearts wallet in its two states: local counts before the AppC service has ever reported
// ready, the service's counts mirrored in the store afterwards.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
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
#include "support/LogCapture.h"

namespace {

using testing_support::PostRecorder;
using common::PointManager;
using engine::AppCCloudPlugin;
using observer::RewardObserver;

// The names PostRecorder listens for. Watching all three lets a test show that a call posted one
// of them and not the others.
const std::vector<std::string> kWalletPosts = {"point_update", "updateChargesLabel", "hoge"};

// The stored flag "appc" decides which copy PointManager treats as the real one: the store while
// it is false or absent, the service once it is true. The helpers reach each copy directly, past
// PointManager, so a test can tell which one a call has read or changed.
class Wallet : public testing_support::AdsSession {
protected:
    engine::KeyValueStore& store() { return game->store(); }
    // A missing key gives -1 here, whereas PointManager reads an absent count as 0.
    int stored(const std::string& key) { return store().getIntegerForKey(key, -1); }
    static int service(const std::string& item) { return AppCCloudPlugin::Purchase::getItemCount(item.c_str()); }
    // The service: 30 hearts, charges 11 to 14; the store: 5 hearts, charges 1 to 4.
    void fillBoth() {
        // Both copies are written directly, so nothing is mirrored. Their numbers differ
        // throughout, so a value names its source: for kind 3, 13 comes from the service and 3
        // from the store.
        AppCCloudPlugin::Purchase::setItemCount("point", 30);
        store().setIntegerForKey("point", 5);
        for (int kind = 1; kind <= 4; ++kind) {
            AppCCloudPlugin::Purchase::setItemCount(PointManager::chargeItemName(kind).c_str(), 10 + kind);
            store().setIntegerForKey(PointManager::chargeStoreKey(kind), kind);
        }
    }
    // Kills the process without a last flush: what survives was flushed by the wallet.
    void killAndRestart() { game->restart(/*flushFirst=*/false); }
};

TEST_F(Wallet, ItemNamesAndKeysCarryTwoDigits) {
    // A charge has two names: the item name is used with the service and the store key for the
    // local count. Kind 1 is "upitem01" in one and "charges01_count" in the other.
    EXPECT_EQ(PointManager::chargeItemName(1), "upitem01");
    EXPECT_EQ(PointManager::chargeStoreKey(4), "charges04_count");
}

TEST_F(Wallet, BeforeTheServiceIsReadyTheStoreIsTheOnlyCopy) {
    fillBoth();
    EXPECT_EQ(PointManager::getPoint(), 5);
    EXPECT_EQ(PointManager::getItemCount(3), 3);
    PointManager::setPoint(2);
    PointManager::setItemCount(3, 9);
    EXPECT_EQ(service("point"), 30) << "the service is not touched";
    EXPECT_EQ(service("upitem03"), 13);
    // The new values survive a kill without a flush only if the setters flushed the store
    // themselves.
    killAndRestart();
    EXPECT_EQ(PointManager::getPoint(), 2);
    EXPECT_EQ(PointManager::getItemCount(3), 9);
}

TEST_F(Wallet, AbsentCountsReadAsZero) {
    EXPECT_EQ(PointManager::getPoint(), 0);
    EXPECT_EQ(PointManager::getItemCount(1), 0);
    // With the flag set and both copies empty there is nothing to give back to the service, so the
    // answer is still 0.
    store().setBoolForKey("appc", true);
    EXPECT_EQ(PointManager::getPoint(), 0);
    EXPECT_EQ(PointManager::getItemCount(4), 0);
}

TEST_F(Wallet, OnceReadyTheServiceHoldsTheCountsAndTheStoreMirrorsThem) {
    fillBoth();
    // Setting the flag directly switches the reads over without the copying that a ready report
    // does. That is why charges01_count can still be 1 at the end: setting kind 2 mirrors kind 2
    // alone.
    store().setBoolForKey("appc", true);
    EXPECT_EQ(PointManager::getPoint(), 30);
    EXPECT_EQ(PointManager::getItemCount(2), 12);
    PointManager::setItemCount(2, 7);
    PointManager::setPoint(25);
    EXPECT_EQ(service("upitem02"), 7);
    EXPECT_EQ(service("point"), 25);
    killAndRestart();
    EXPECT_EQ(stored("charges02_count"), 7);
    EXPECT_EQ(stored("point"), 25);
    EXPECT_EQ(stored("charges01_count"), 1) << "other kinds untouched";
}

TEST_F(Wallet, PurchaseViewClosedBeforeReadyChangesAndPostsNothing) {
    fillBoth();
    PostRecorder recorder(kWalletPosts);
    // Without the flag the call returns with no post and no copying, although the service holds
    // different counts.
    PointManager::postPointUpdateNotification();
    EXPECT_TRUE(recorder.posts.empty());
    EXPECT_EQ(stored("point"), 5);
    EXPECT_EQ(stored("charges01_count"), 1);
}

TEST_F(Wallet, PurchaseViewClosedWhenReadyMirrorsThePointThenTheCharges) {
    fillBoth();
    store().setBoolForKey("appc", true);
    // The old counts are now on disk, so finding 30 and 11 to 14 after the kill shows that the
    // call below flushed its own changes.
    store().flush();
    // What the shop sees when each name arrives: the hearts first, the charges after them.
    std::vector<std::string> seen;
    auto* center = engine::NotificationCenter::getInstance();
    // The observer reads the store at the moment the name arrives, which records how far the
    // mirroring has got by then.
    center->addObserver(this, "point_update", [&](void*) {
        seen.push_back("point_update point=" + std::to_string(stored("point")) +
                       " charges04=" + std::to_string(stored("charges04_count")));
    });
    center->addObserver(this, "updateChargesLabel", [&](void*) {
        seen.push_back("updateChargesLabel charges04=" + std::to_string(stored("charges04_count")));
    });
    PointManager::postPointUpdateNotification();
    // The observers hold a reference to the local seen, so they must be gone before this test
    // returns.
    center->removeAllObservers(this);
    // The first entry still has charges04 at 4: the hearts are stored and posted before the
    // charges are stored and posted. Swapping those steps would change these strings.
    EXPECT_EQ(seen, (std::vector<std::string>{"point_update point=30 charges04=4", "updateChargesLabel charges04=14"}));
    killAndRestart();
    EXPECT_EQ(stored("point"), 30);
    for (int kind = 1; kind <= 4; ++kind) EXPECT_EQ(stored(PointManager::chargeStoreKey(kind)), 10 + kind);
}

TEST_F(Wallet, StartUpReportWithAnotherCodeDoesNothing) {
    fillBoth();
    // The first argument must be 0 for the report to count; with 1 even a ready state of true is
    // ignored.
    PointManager::initNotification(1, true);
    EXPECT_FALSE(store().getBoolForKey("appc"));
    EXPECT_EQ(stored("point"), 5);
}

TEST_F(Wallet, FirstReadyReportSwitchesOverAndCopiesAllFiveCountsWithoutPosting) {
    fillBoth();
    PostRecorder recorder(kWalletPosts);
    PointManager::initNotification(0, true);
    // The start-up copy is silent, unlike the closing of the purchase view, which posts two names
    // for the same kind of copying.
    EXPECT_TRUE(recorder.posts.empty());
    killAndRestart();
    EXPECT_TRUE(store().getBoolForKey("appc"));
    EXPECT_EQ(stored("point"), 30);
    for (int kind = 1; kind <= 4; ++kind) EXPECT_EQ(stored(PointManager::chargeStoreKey(kind)), 10 + kind);
}

TEST_F(Wallet, NotReadyLeavesTheLocalStateAndALaterReadyStillSwitches) {
    fillBoth();
    PointManager::initNotification(0, false);
    EXPECT_FALSE(store().getBoolForKey("appc"));
    EXPECT_EQ(PointManager::getPoint(), 5);
    PointManager::initNotification(0, true);
    EXPECT_EQ(PointManager::getPoint(), 30);
}

TEST_F(Wallet, ANotReadyReportOnAStoreWithoutTheFlagStoresItFalse) {
    // The last column tells whether the report should leave the key "appc" in the store. A report
    // with code 0 writes false; one with code 1 writes nothing.
    const struct {
        const char* what;
        std::function<void(testing_support::GameDriver&)> report;
        bool stored;
    } reports[] = {
        {"the wallet's report", [](auto&) { PointManager::initNotification(0, false); }, true},
        {"the plugin's native call",
         [](auto& game) {
             game.fireNative(engine::kAppCPluginJavaClass, "setAppCInitialized", {engine::JavaArg(false)});
             // Gives the game a frame to act on the native report before the process is killed.
             game.frames(1);
         },
         true},
        {"a report with another code", [](auto&) { PointManager::initNotification(1, false); }, false},
    };
    for (const auto& r : reports) {
        SCOPED_TRACE(r.what);
        // A fresh install for each: no report heard yet.
        TearDown();
        // The fixture is rebuilt by hand inside the loop, because a key written by one report
        // would spoil the check for the next. The native callbacks are registered again for the
        // new game.
        SetUp();
        registerNativeCallbacks();
        ASSERT_FALSE(store().hasKey("appc"));
        r.report(*game);
        killAndRestart();
        // hasKey is needed beside the value: an absent flag and a stored false both read as false.
        EXPECT_EQ(store().hasKey("appc"), r.stored);
        EXPECT_FALSE(store().getBoolForKey("appc", false));
    }
}

TEST_F(Wallet, OnceReadyAlwaysReadyAndEveryReportCopiesAgain) {
    fillBoth();
    PointManager::initNotification(0, true);
    // The service's count is changed behind the wallet's back. The report that follows says not
    // ready, yet the flag is already set, so the copy is made and the store gets 44.
    AppCCloudPlugin::Purchase::setItemCount("point", 44);
    PointManager::initNotification(0, false);
    EXPECT_TRUE(store().getBoolForKey("appc")) << "never cleared";
    EXPECT_EQ(stored("point"), 44);
}

TEST_F(Wallet, AServiceThatCannotReadItsCountsGetsTheMirroredOnesBackAndHeartsNeverReadZero) {
    const struct {
        const char* what;
        // Spoils the service's item file. A number is not enough for the hearts to be accepted:
        // 77.0 is treated as damage just like the text "77", and so is a count below zero.
        std::function<void(const std::filesystem::path&)> breakFile;
    } faults[] = {
        {"cut short", [](const auto& file) { std::ofstream(file, std::ios::trunc) << "{\"point\": 3"; }},
        {"garbage", [](const auto& file) { std::ofstream(file, std::ios::trunc) << "\x01\x02 not counts"; }},
        {"a folder in its place",
         [](const auto& file) {
             // The file has to go first, since a folder cannot be created where a file of that
             // name exists.
             std::filesystem::remove(file);
             std::filesystem::create_directory(file);
         }},
        // It reads as JSON, but its hearts are no count.
        {"hearts as text", [](const auto& file) { std::ofstream(file, std::ios::trunc) << R"({"point": "77"})"; }},
        {"hearts as 77.0", [](const auto& file) { std::ofstream(file, std::ios::trunc) << R"({"point": 77.0})"; }},
        {"hearts as 12.5", [](const auto& file) { std::ofstream(file, std::ios::trunc) << R"({"point": 12.5})"; }},
        {"hearts null", [](const auto& file) { std::ofstream(file, std::ios::trunc) << R"({"point": null})"; }},
        {"hearts an object", [](const auto& file) { std::ofstream(file, std::ios::trunc) << R"({"point": {}})"; }},
        {"hearts below zero", [](const auto& file) { std::ofstream(file, std::ios::trunc) << R"({"point": -5})"; }},
    };
    // What the game does first after the start: the service's start-up report, or a read of the hearts.
    const struct {
        const char* what;
        // Three ways into the wallet, as any of them may be the first to meet the damaged file.
        // The reward is 0, so it takes the adding path and must still leave 30 hearts.
        std::function<void()> act;
    } firsts[] = {
        {"the start-up report", [] { PointManager::initNotification(0, true); }},
        {"a read", [] { EXPECT_EQ(PointManager::getPoint(), 30); }},
        {"an offer-wall reward", [] { RewardObserver::getRewardPoint(0); }},
    };
    // Nine faults with three first calls make 27 passes over one fixture, so each pass has to set
    // its own starting state.
    for (const auto& fault : faults) {
        for (const auto& first : firsts) {
            SCOPED_TRACE(std::string(fault.what) + ", then " + first.what);
            fillBoth();
            // Fills the mirror from the service, 30 hearts and charges 11 to 14, while the file is
            // still good. These are the numbers that must come back afterwards.
            PointManager::initNotification(0, true);
            ASSERT_EQ(stored("point"), 30);
            killAndRestart();
            // The file is spoiled after the restart and before any wallet call, so the first
            // action below is the one that runs into it.
            fault.breakFile(AppCCloudPlugin::Stand::itemFilePath());

            LogCapture log;
            first.act();
            EXPECT_EQ(stored("point"), 30) << "the mirror keeps the hearts";
            EXPECT_EQ(PointManager::getPoint(), 30);
            for (int kind = 1; kind <= 4; ++kind) EXPECT_EQ(PointManager::getItemCount(kind), 10 + kind);
            // A ready report copies the service's counts over the mirror. Had the service been
            // left empty, this would wipe out the hearts, so 30 and 13 show that it got them back.
            PointManager::initNotification(0, true);
            EXPECT_EQ(stored("point"), 30);
            EXPECT_EQ(stored("charges03_count"), 13);
            // Exactly one message: the damaged file is set aside once, and the later reads and the
            // second report find a good one.
            EXPECT_EQ(log.countContaining("set aside as"), 1u) << log.text();

            // The service holds them again, in a readable file, across the next start.
            killAndRestart();
            EXPECT_TRUE(AppCCloudPlugin::Purchase::hasItemCounts());
            EXPECT_EQ(service("point"), 30);
            EXPECT_EQ(service("upitem04"), 14);
            // Puts the flag back so that the next pass starts in the local state, and flushes it
            // at once.
            store().setBoolForKey("appc", false);
            store().flush();
        }
    }
}

TEST_F(Wallet, OfferWallRewardBeforeReadyAddsToTheStoredHearts) {
    store().setIntegerForKey("point", 5);
    PostRecorder recorder(kWalletPosts);
    RewardObserver::getRewardPoint(3);
    // One post for the reward, and 5 + 3 = 8 is found after the kill, so the sum was flushed too.
    EXPECT_EQ(recorder.posts, (std::vector<std::string>{"point_update"}));
    killAndRestart();
    EXPECT_EQ(stored("point"), 8);
}

TEST_F(Wallet, OfferWallRewardWhenReadyAddsToTheServiceAndMirrorsIt) {
    fillBoth();
    store().setBoolForKey("appc", true);
    PostRecorder recorder(kWalletPosts);
    RewardObserver::getRewardPoint(4);
    EXPECT_EQ(recorder.posts, (std::vector<std::string>{"point_update"}));
    EXPECT_EQ(service("point"), 34);
    // The sum starts from the service's 30 and gives 34; starting from the store it would have
    // been 9.
    EXPECT_EQ(stored("point"), 34) << "the service's count, not the stored 5 plus 4";
}

TEST_F(Wallet, OfferWallRewardSaturatesInsteadOfWrapping) {
    store().setIntegerForKey("point", 2147483600);
    RewardObserver::getRewardPoint(100);
    // Only 47 more fit below the largest 32-bit int, so adding 100 stops at 2147483647 instead of
    // turning negative.
    EXPECT_EQ(stored("point"), 2147483647);
}

TEST_F(Wallet, PurchaseBuilderBackPostsHoge) {
    PostRecorder recorder(kWalletPosts);
    PointManager::purchaseBuilderBack();
    // Going back posts this one name; the two names that announce changed counts stay silent.
    EXPECT_EQ(recorder.posts, (std::vector<std::string>{"hoge"}));
}

}  // namespace
