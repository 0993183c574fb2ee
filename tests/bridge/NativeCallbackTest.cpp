/*
 * Exercises the Java to C++ direction of JavaBridge: callNativeFromJava only queues a call, from
 * whichever thread it comes, and the next frame looks up the registered handler and runs it on the
 * engine thread. The tests therefore queue, assert that nothing has happened, call frame and
 * assert again. The lookup waits until the frame, so registering, unregistering or resetting in
 * between changes what a queued call does.
 */
#include <atomic>
#include <thread>

#include "bridge/BridgeTest.h"
#include "platform/java_classes.h"

using engine::JavaArg;
using engine::JavaBridge;
using engine::kActivityJavaClass;
using engine::kMetapsReceiverJavaClass;

using NativeCallbackTest = BridgeTest;

TEST_F(NativeCallbackTest, ANativeCalledFromAnotherThreadRunsOnTheEngineThreadAtTheNextFrame) {
    const std::thread::id engineThread = std::this_thread::get_id();
    int runs = 0;
    std::thread::id ranOn;
    std::vector<JavaArg> received;
    JavaBridge::registerNativeMethod(kMetapsReceiverJavaClass, "GetRewardPoint", [&](const std::vector<JavaArg>& args) {
        ++runs;
        ranOn = std::this_thread::get_id();
        received = args;
    });

    std::thread javaSide([] { JavaBridge::callNativeFromJava(kMetapsReceiverJavaClass, "GetRewardPoint", {15}); });
    // Joining first guarantees the call is already queued, so a count of zero shows that it is
    // waiting for a frame and not that the thread was slow.
    javaSide.join();
    EXPECT_EQ(runs, 0) << "a native never runs before the frame";

    frame();
    EXPECT_EQ(runs, 1);
    EXPECT_EQ(ranOn, engineThread);
    ASSERT_EQ(received.size(), 1u);
    EXPECT_EQ(received[0].integer(), 15);

    // A second frame shows that the queue was emptied by the first one.
    frame();
    EXPECT_EQ(runs, 1) << "delivered once";
}

// Four threads each send 1 to 100, which adds up to 5050 per thread and 20200 in all. A lower sum
// would mean a call lost while threads queued at the same time, a higher one a call delivered
// twice.
TEST_F(NativeCallbackTest, NativesFromSeveralThreadsAllArriveAtTheNextFrame) {
    std::atomic<int> sum{0};
    int runsOffEngineThread = 0;
    const std::thread::id engineThread = std::this_thread::get_id();
    JavaBridge::registerNativeMethod(kMetapsReceiverJavaClass, "GetRewardPoint", [&](const std::vector<JavaArg>& args) {
        sum += static_cast<int>(args.at(0).integer());
        // A plain int is enough for this counter as long as handlers run on the engine thread,
        // which is the very thing it checks.
        if (std::this_thread::get_id() != engineThread) ++runsOffEngineThread;
    });
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t) {
        threads.emplace_back([] {
            for (int i = 1; i <= 100; ++i)
                JavaBridge::callNativeFromJava(kMetapsReceiverJavaClass, "GetRewardPoint", {i});
        });
    }
    for (auto& thread : threads) thread.join();
    EXPECT_EQ(sum.load(), 0);
    frame();
    EXPECT_EQ(sum.load(), 4 * 5050);
    EXPECT_EQ(runsOffEngineThread, 0);
}

TEST_F(NativeCallbackTest, ANativeCalledOnTheEngineThreadStillWaitsForTheFrame) {
    bool ran = false;
    JavaBridge::registerNativeMethod(kActivityJavaClass, "postShareNotification",
                                     [&](const std::vector<JavaArg>& args) { ran = args.empty(); });
    JavaBridge::callNativeFromJava(kActivityJavaClass, "postShareNotification");
    EXPECT_FALSE(ran);
    frame();
    EXPECT_TRUE(ran);
}

// An unregistered name is noticed only when the queue is drained, so the calling thread gets no
// sign of it.
TEST_F(NativeCallbackTest, AnUnknownNativeIsOneLogLineAtTheFrame) {
    std::thread javaSide([] { JavaBridge::callNativeFromJava(kActivityJavaClass, "postNothing", {"x"}); });
    javaSide.join();
    EXPECT_TRUE(logLines.empty()) << "nothing is logged off the engine thread";
    frame();
    ASSERT_EQ(logLines.size(), 1u);
    EXPECT_NE(logLines[0].find("postNothing"), std::string::npos);
}

TEST_F(NativeCallbackTest, TheHandlerInPlaceAtTheFrameIsTheOneThatRuns) {
    std::string ran;
    JavaBridge::registerNativeMethod(kActivityJavaClass, "postPurchasePointNotification",
                                     [&](const std::vector<JavaArg>&) { ran += "first"; });
    JavaBridge::callNativeFromJava(kActivityJavaClass, "postPurchasePointNotification");
    // Registering the same name again replaces the handler, and the call queued earlier goes to
    // the new one; ran would read "first" or "firstsecond" otherwise.
    JavaBridge::registerNativeMethod(kActivityJavaClass, "postPurchasePointNotification",
                                     [&](const std::vector<JavaArg>&) { ran += "second"; });
    frame();
    EXPECT_EQ(ran, "second");

    JavaBridge::callNativeFromJava(kActivityJavaClass, "postPurchasePointNotification");
    // The call is already queued when its handler goes away, so the frame treats it like an
    // unknown native: nothing runs and one line is logged.
    JavaBridge::unregisterNativeMethod(kActivityJavaClass, "postPurchasePointNotification");
    EXPECT_FALSE(JavaBridge::hasNativeMethod(kActivityJavaClass, "postPurchasePointNotification"));
    frame();
    EXPECT_EQ(ran, "second");
    EXPECT_EQ(logLines.size(), 1u);
}

TEST_F(NativeCallbackTest, AHandlerMayRemoveItselfAndCallAnotherNative) {
    int chained = 0;
    JavaBridge::registerNativeMethod(kActivityJavaClass, "first", [&](const std::vector<JavaArg>&) {
        // The table of handlers changes here while one of them is still running, so delivery must
        // tolerate that. The call queued on the following line joins the next frame's batch, which
        // keeps natives that call each other from holding one frame forever.
        JavaBridge::unregisterNativeMethod(kActivityJavaClass, "first");
        JavaBridge::callNativeFromJava(kActivityJavaClass, "second");
    });
    JavaBridge::registerNativeMethod(kActivityJavaClass, "second", [&](const std::vector<JavaArg>&) { ++chained; });
    JavaBridge::callNativeFromJava(kActivityJavaClass, "first");
    frame();
    EXPECT_EQ(chained, 0) << "a native queued during a frame waits for the next";
    frame();
    EXPECT_EQ(chained, 1);
}

TEST_F(NativeCallbackTest, NativesQueuedBeforeAResetAreDropped) {
    int runs = 0;
    JavaBridge::registerNativeMethod(kActivityJavaClass, "postShareNotification",
                                     [&](const std::vector<JavaArg>&) { ++runs; });
    JavaBridge::callNativeFromJava(kActivityJavaClass, "postShareNotification");
    JavaBridge::reset();
    // Registered again under the same name so that a queued call surviving the reset would find a
    // handler and raise runs; zero then proves the queue itself was dropped.
    JavaBridge::registerNativeMethod(kActivityJavaClass, "postShareNotification",
                                     [&](const std::vector<JavaArg>&) { ++runs; });
    frame();
    EXPECT_EQ(runs, 0);
}
