// The push service and the nend module: recorded calls, and a push that opens the game.

#include <thread>

#include "bridge/BridgeTest.h"
#include "platform/sdk_nend.h"

using engine::CallJournal;
using engine::GrowthPush;
using engine::NendInterstitialModule;
using engine::ValueMap;

namespace {

// Stands in for the game object that receives an opened push, and notes how often, with what
// message and on which thread it was called.
class AppWithPush final {
public:
    void didReceiveRemoteNotification(const ValueMap& notification) {
        ++opened;
        // A push without a "message" entry leaves empty text; the count check avoids reading an
        // absent key.
        lastMessage = notification.count("message") ? notification.at("message").asString() : "";
        thread = std::this_thread::get_id();
        // Goes into the journal as a push call, which lets a test confirm that the callback ran to
        // its end.
        GrowthPush::clearBadge();
    }
    int opened = 0;
    std::string lastMessage;
    std::thread::id thread;
};

}  // namespace

using SdkCallsTest = BridgeTest;

// The journal keeps every argument, the key included, because tests compare them; the log is a
// separate channel and must stay empty through the whole start-up.
TEST_F(SdkCallsTest, PushStartUpIsRecordedInOrderAndTheCredentialKeyIsNotLogged) {
    AppWithPush app;
    GrowthPush::initialize(3642, "CREDENTIALKEY0123456789abcdefABCD", 2, true);
    GrowthPush::registerDeviceToken("123456789012");
    GrowthPush::setDeviceTags();
    GrowthPush::setOpenNotificationCallback(&app, &AppWithPush::didReceiveRemoteNotification);
    GrowthPush::setTag("Android");

    std::vector<std::string> methods;
    for (const auto& call : CallJournal::calls()) {
        EXPECT_EQ(call.service, "push");
        methods.push_back(call.method);
    }
    // Compares the full list in order, so an extra, missing or swapped call fails the test.
    EXPECT_EQ(methods, (std::vector<std::string>{"initialize", "registerDeviceToken", "setDeviceTags",
                                                 "setOpenNotificationCallback", "setTag"}));
    EXPECT_EQ(CallJournal::lastCallTo("push", "initialize").args,
              (std::vector<std::string>{"3642", "CREDENTIALKEY0123456789abcdefABCD", "2", "true"}));
    EXPECT_EQ(CallJournal::lastCallTo("push", "registerDeviceToken").args, std::vector<std::string>{"123456789012"});
    EXPECT_EQ(CallJournal::lastCallTo("push", "setTag").args, std::vector<std::string>{"Android"});
    EXPECT_TRUE(logLines.empty());
}

TEST_F(SdkCallsTest, APushOpenedFromAnotherThreadReachesTheCallbackOnTheEngineThreadNextFrame) {
    AppWithPush app;
    GrowthPush::setOpenNotificationCallback(&app, &AppWithPush::didReceiveRemoteNotification);
    ASSERT_TRUE(GrowthPush::Stand::hasOpenCallback());

    std::thread vendor([] { GrowthPush::Stand::openFromPush(ValueMap{{"message", engine::Value("お知らせ")}}); });
    // Once the thread has been joined the push is queued, so opened being 0 shows that delivery
    // waits for the frame.
    vendor.join();
    EXPECT_EQ(app.opened, 0);
    frame();
    EXPECT_EQ(app.opened, 1);
    EXPECT_EQ(app.lastMessage, "お知らせ");
    EXPECT_EQ(app.thread, std::this_thread::get_id());
    EXPECT_EQ(CallJournal::countOf("push", "clearBadge"), 1u);
}

// The owner pointer works as a key: only the object that set the callback can clear it, so an
// object being torn down cannot remove a callback that another one has since installed.
TEST_F(SdkCallsTest, ACallbackClearedBeforeTheFrameIsNotCalled) {
    auto app = std::make_unique<AppWithPush>();
    GrowthPush::setOpenNotificationCallback(app.get(), &AppWithPush::didReceiveRemoteNotification);
    // Queued while a callback is still set; whether one exists is decided again at the frame.
    GrowthPush::Stand::openFromPush({});
    GrowthPush::clearOpenNotificationCallback(nullptr);  // not the owner: stays
    EXPECT_TRUE(GrowthPush::Stand::hasOpenCallback());
    GrowthPush::clearOpenNotificationCallback(app.get());
    // The receiver is destroyed before the frame, as when a screen closes with a push pending, so
    // calling it now would touch freed memory.
    app.reset();
    frame();
    EXPECT_FALSE(GrowthPush::Stand::hasOpenCallback());
    // The push that found no callback leaves one log line.
    EXPECT_EQ(logLines.size(), 1u);
}

TEST_F(SdkCallsTest, APushQueuedBeforeAResetIsDropped) {
    AppWithPush app;
    GrowthPush::setOpenNotificationCallback(&app, &AppWithPush::didReceiveRemoteNotification);
    GrowthPush::Stand::openFromPush({});
    GrowthPush::reset();
    // Setting the callback again after the reset means a push left in the queue would be delivered
    // and counted, so zero shows that the queue was emptied.
    GrowthPush::setOpenNotificationCallback(&app, &AppWithPush::didReceiveRemoteNotification);
    frame();
    EXPECT_EQ(app.opened, 0);
}

TEST_F(SdkCallsTest, NendCallsAreRecordedWithKeyAndSpot) {
    NendInterstitialModule::createNADInterstitial("0123456789abcdef0123456789abcdef01234567", "528883");
    // Null pointers are recorded as empty text, so the journal still has an entry with two
    // arguments.
    NendInterstitialModule::createNADInterstitial(nullptr, nullptr);
    NendInterstitialModule::showNADInterstitialView();
    const auto creates = CallJournal::callsTo("nend", "createNADInterstitial");
    ASSERT_EQ(creates.size(), 2u);
    EXPECT_EQ(creates[0].args, (std::vector<std::string>{"0123456789abcdef0123456789abcdef01234567", "528883"}));
    EXPECT_EQ(creates[1].args, (std::vector<std::string>{"", ""}));
    EXPECT_EQ(CallJournal::countOf("nend", "showNADInterstitialView"), 1u);
    EXPECT_TRUE(logLines.empty());
}

// Two frames pass before the first record, so its stamp is 2. Filtering is by service and method
// together: the appc entry with the same method name is not counted for java.
TEST_F(SdkCallsTest, TheJournalStampsFramesFiltersByServiceAndDropsItsOldestBeyondItsLimit) {
    frame();
    frame();
    CallJournal::record("java", "trackView", {"a"});
    CallJournal::record("appc", "trackView");
    EXPECT_EQ(CallJournal::lastCallTo("java", "trackView").frame, 2u);
    EXPECT_EQ(CallJournal::callsTo("java", "trackView").size(), 1u);
    // With no match lastCallTo gives an entry whose fields are empty, so callers can read it
    // without a check.
    EXPECT_EQ(CallJournal::lastCallTo("push", "none").service, "");

    // After two earlier entries, kLimit more must push both out. The size check is "at most", so
    // the journal may drop several old entries at once, but the newest must still be last.
    for (size_t i = 0; i < CallJournal::kLimit; ++i) CallJournal::record("nend", "showNADInterstitialView");
    const auto calls = CallJournal::calls();
    EXPECT_LE(calls.size(), CallJournal::kLimit);
    EXPECT_EQ(CallJournal::countOf("java", "trackView"), 0u);
    EXPECT_EQ(calls.back().method, "showNADInterstitialView");
    CallJournal::clear();
    EXPECT_TRUE(CallJournal::calls().empty());
}
