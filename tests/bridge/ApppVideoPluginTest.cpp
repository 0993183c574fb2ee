#include <memory>
#include <new>
#include <thread>

#include "bridge/BridgeTest.h"
#include "platform/java_classes.h"

using engine::ApppVideoPlugin;
using engine::CallJournal;
using Stand = engine::ApppVideoPlugin::Stand;

namespace {

using Events = std::vector<std::string>;

// Shaped like the application object: init and prepare delegate, asks for preparation on init.
class AppLike final : public engine::ApppVideoInitDelegate, public engine::ApppVideoPrepareAdDelegate {
public:
    // Holds a reference to the list, so the list must outlive the delegate. The tests declare it
    // first for that reason.
    explicit AppLike(Events& events) : events_(events) {}
    ~AppLike() override { ApppVideoPlugin::forgetDelegate(this); }
    void initSuccess() override {
        events_.push_back("initSuccess");
        // Asks for preparation from inside a callback. The answer to it is queued anew and arrives
        // one frame later, not in the frame being run.
        ApppVideoPlugin::prepareAdDelegate(this);
    }
    void initFailure(const char* message) override { events_.push_back(std::string("initFailure:") + message); }
    void prepareAdSuccess() override { events_.push_back("prepareAdSuccess"); }
    void prepareAdFailure(const char* message) override {
        events_.push_back(std::string("prepareAdFailure:") + message);
    }

private:
    Events& events_;
};

// A base with state of its own first, so the delegate interfaces sit at other addresses than the object.
struct SceneLike {
    virtual ~SceneLike() = default;
    int children = 0;
};

// Shaped like a screen: trigger, on-click and close-event delegate, forgetting itself when it dies.
class ScreenLike final : public SceneLike,
                         public engine::ApppVideoTriggerDelagate,
                         public engine::ApppVideoOnClickTriggerDelegate,
                         public engine::ApppCloseEventDelegate {
public:
    ScreenLike(Events& events, std::string name) : events_(events), name_(std::move(name)) {}
    // Passes the address of the whole object, while the plugin was given pointers to its interface
    // parts, which lie elsewhere. The plugin has to match them all from this one address.
    ~ScreenLike() override { ApppVideoPlugin::forgetDelegate(this); }

    void triggerSuccess(const char* text1, const char* text2, const char* text3) override {
        record(std::string("triggerSuccess:") + text1 + "," + text2 + "," + text3);
        // Copied into strings because play() needs the two values later, after the callback has
        // returned.
        param1_ = text2;
        param2_ = text3;
        // The end card's events reach this screen only once it is registered, which happens here
        // on success. After a failed trigger a test has to register it by hand.
        ApppVideoPlugin::setLPEventDelegate(this);
    }
    void triggerFailure(const char* key, const char* error) override {
        record(std::string("triggerFailure:") + key + "," + error);
    }
    void conversion(const char* amount, const char* text2, const char* text3) override {
        record(std::string("conversion:") + amount + "," + text2 + "," + text3);
    }
    void conversionError(const char* message) override { record(std::string("conversionError:") + message); }
    void closeVideoLP() override { record("closeVideoLP"); }
    void failVideoLP() override { record("failVideoLP"); }

    void askForVideo() { ApppVideoPlugin::loadTrigger("TRIGGERKEY01", "TRIGGERKEY02", this); }
    // Works before a trigger has succeeded too; both parameters are then still empty, and the
    // conversion is recorded as "30,,".
    void play() {
        ApppVideoPlugin::onTriggerClick(engine::kActivityDottedName, param1_.c_str(), param2_.c_str(), "111111",
                                        "222222", "CLICKKEY0001", "CLICKKEY0002", this);
    }

    std::thread::id lastThread;

private:
    // The name in front lets several screens share one list and still be told apart.
    void record(const std::string& event) {
        events_.push_back(name_ + " " + event);
        lastThread = std::this_thread::get_id();
    }

    Events& events_;
    std::string name_;
    std::string param1_;
    std::string param2_;
};

}  // namespace

using ApppVideoPluginTest = BridgeTest;

TEST_F(ApppVideoPluginTest, InitAnswersAtTheNextFrameAndPreparationAtTheOneAfter) {
    Events events;
    AppLike app(events);
    ApppVideoPlugin::initVideoAd(engine::kActivityDottedName, "APPKEY0000000001", "APPKEY0000000002", &app);
    EXPECT_TRUE(events.empty());
    // The first frame delivers the init answer, whose callback queues the preparation; the second
    // frame delivers that.
    frame();
    EXPECT_EQ(events, Events{"initSuccess"});
    frame();
    EXPECT_EQ(events, (Events{"initSuccess", "prepareAdSuccess"}));

    EXPECT_EQ(CallJournal::lastCallTo("video", "initVideoAd").args,
              (std::vector<std::string>{engine::kActivityDottedName, "APPKEY0000000001", "APPKEY0000000002"}));
    EXPECT_EQ(CallJournal::countOf("video", "prepareAdDelegate"), 1u);
    EXPECT_TRUE(logLines.empty()) << "keys are never logged";
}

TEST_F(ApppVideoPluginTest, AReadyVideoIsPlayedAndRewardedThenItsEndCardCloses) {
    Events events;
    ScreenLike screen(events, "main");
    screen.askForVideo();
    frame();
    ASSERT_EQ(events, Events{"main triggerSuccess:video-ready,param1,param2"});
    EXPECT_EQ(screen.lastThread, std::this_thread::get_id());

    screen.play();
    // The click alone adds nothing. The next frame brings both the reward and the closing of the
    // end card, in that order.
    EXPECT_EQ(events.size(), 1u);
    frame();
    EXPECT_EQ(events, (Events{"main triggerSuccess:video-ready,param1,param2", "main conversion:30,param1,param2",
                              "main closeVideoLP"}));
    EXPECT_EQ(CallJournal::lastCallTo("video", "onTriggerClick").args,
              (std::vector<std::string>{engine::kActivityDottedName, "param1", "param2", "111111", "222222",
                                        "CLICKKEY0001", "CLICKKEY0002"}));
    EXPECT_EQ(CallJournal::lastCallTo("video", "loadTrigger").args,
              (std::vector<std::string>{"TRIGGERKEY01", "TRIGGERKEY02"}));
}

TEST_F(ApppVideoPluginTest, AFailureAskedForAnswersOnceAndTheNextRequestSucceeds) {
    Events events;
    AppLike app(events);
    ScreenLike screen(events, "main");
    // Each outcome holds for one request of its step. The second trigger and click below therefore
    // succeed without being set back.
    Stand::setNextOutcome(Stand::Step::Init, Stand::Outcome::Failure);
    Stand::setNextOutcome(Stand::Step::Trigger, Stand::Outcome::Failure);
    Stand::setNextOutcome(Stand::Step::Click, Stand::Outcome::Failure);
    Stand::setRewardAmount("45");

    ApppVideoPlugin::initVideoAd(engine::kActivityDottedName, "A", "B", &app);
    screen.askForVideo();
    frame();
    // Needed because the failed trigger never ran the registration in triggerSuccess, and
    // failVideoLP would have no receiver.
    ApppVideoPlugin::setLPEventDelegate(&screen);
    screen.play();
    frame();
    screen.askForVideo();
    // Played before the frame that delivers the trigger answer, so the parameters are still empty
    // and the event reads "conversion:45,,".
    screen.play();
    frame();
    EXPECT_EQ(events, (Events{"initFailure:video init failed", "main triggerFailure:trigger,no video available",
                              "main conversionError:conversion failed", "main failVideoLP",
                              "main triggerSuccess:video-ready,param1,param2", "main conversion:45,,",
                              "main closeVideoLP"}));
}

TEST_F(ApppVideoPluginTest, AScreenDestroyedBeforeItsAnswersIsNeverCalled) {
    Events events;
    auto screen = std::make_unique<ScreenLike>(events, "doomed");
    screen->askForVideo();
    ApppVideoPlugin::setLPEventDelegate(screen.get());
    screen->play();
    // One answer for the trigger and two for the click: the conversion and the closing of the end
    // card.
    EXPECT_EQ(Stand::pendingAnswers(), 3u);
    screen.reset();  // replaced before the frame
    EXPECT_EQ(Stand::pendingAnswers(), 0u);
    frame();
    frame();
    EXPECT_TRUE(events.empty());

    // Fire functions have no one to answer now either.
    Stand::fireTriggerSuccess("a", "b", "c");
    Stand::fireCloseVideoLP();
    frame();
    EXPECT_TRUE(events.empty());
}

TEST_F(ApppVideoPluginTest, ANewScreenAtTheDeadOnesAddressGetsOnlyItsOwnAnswers) {
    Events events;
    // Raw storage lets both screens be built at the same address, where a pointer cannot tell them
    // apart. The first one's answer must leave the queue when it is destroyed, or the second would
    // receive two. Placement new also means that the destructors are called by hand.
    alignas(ScreenLike) unsigned char place[sizeof(ScreenLike)];
    auto* first = new (place) ScreenLike(events, "first");
    first->askForVideo();
    first->~ScreenLike();
    auto* second = new (place) ScreenLike(events, "second");
    second->askForVideo();
    frame();
    EXPECT_EQ(events, Events{"second triggerSuccess:video-ready,param1,param2"});
    second->~ScreenLike();
}

TEST_F(ApppVideoPluginTest, ForgettingByTheObjectsOwnAddressCoversEveryInterface) {
    Events events;
    ScreenLike screen(events, "main");
    // If the two addresses were equal, the rest of the test would prove nothing.
    ASSERT_NE(static_cast<const void*>(static_cast<engine::ApppVideoTriggerDelagate*>(&screen)),
              static_cast<const void*>(&screen));
    screen.askForVideo();
    ApppVideoPlugin::setLPEventDelegate(&screen);
    Stand::fireCloseVideoLP();
    // The screen stays alive here, so it is this call and not the destructor that empties the
    // queue.
    ApppVideoPlugin::forgetDelegate(static_cast<const void*>(&screen));
    frame();
    EXPECT_TRUE(events.empty());
}

TEST_F(ApppVideoPluginTest, ForgettingOneScreenLeavesAnotherScreensAnswers) {
    Events events;
    ScreenLike kept(events, "kept");
    auto gone = std::make_unique<ScreenLike>(events, "gone");
    gone->askForVideo();
    kept.askForVideo();
    // Both screens have an answer queued by now; only the one belonging to the destroyed screen
    // may be dropped.
    gone.reset();
    frame();
    EXPECT_EQ(events, Events{"kept triggerSuccess:video-ready,param1,param2"});
}

TEST_F(ApppVideoPluginTest, WithAutoAnswerOffOnlyFireFunctionsAnswerAtTheNextFrame) {
    Stand::setAutoAnswer(false);
    Events events;
    AppLike app(events);
    ScreenLike screen(events, "main");
    ApppVideoPlugin::initVideoAd("activity", "A", "B", &app);
    screen.askForVideo();
    frame();
    EXPECT_TRUE(events.empty());
    EXPECT_EQ(CallJournal::countOf("video", "loadTrigger"), 1u);

    Stand::fireInitFailure("offline");
    Stand::fireTriggerSuccess("t1", "p1", "p2");
    Stand::fireConversion("12", "x", "y");  // no click yet: nobody to tell
    EXPECT_TRUE(events.empty());
    frame();
    EXPECT_EQ(events, (Events{"initFailure:offline", "main triggerSuccess:t1,p1,p2"}));

    // The click makes the screen known as the receiver of conversions. The end card event finds it
    // because triggerSuccess registered it in the frame before.
    screen.play();
    Stand::fireConversionError("declined");
    Stand::fireFailVideoLP();
    frame();
    EXPECT_EQ(events.back(), "main failVideoLP");
    EXPECT_EQ(events[events.size() - 2], "main conversionError:declined");
}

TEST_F(ApppVideoPluginTest, TheCloseEventGoesToTheLastRegisteredScreen) {
    Events events;
    ScreenLike first(events, "first");
    ScreenLike second(events, "second");
    ApppVideoPlugin::setLPEventDelegate(&first);
    ApppVideoPlugin::setLPEventDelegate(&second);
    // The conversion goes to the delegate given with the click, the closing to the one registered
    // last. Here both are the second screen, and the first hears nothing.
    second.play();
    frame();
    EXPECT_EQ(events, (Events{"second conversion:30,,", "second closeVideoLP"}));

    // Passing null removes the receiver, so the next click ends with its conversion and no closing
    // event follows.
    ApppVideoPlugin::setLPEventDelegate(nullptr);
    second.play();
    frame();
    EXPECT_EQ(events.back(), "second conversion:30,,");
}

TEST_F(ApppVideoPluginTest, RequestsWithoutADelegateAreRecordedAndLogged) {
    ApppVideoPlugin::loadTrigger("K1", "K2", nullptr);
    ApppVideoPlugin::initVideoAd("activity", "A", "B", nullptr);
    frame();
    // One line for each request without a delegate; the calls are still journaled.
    EXPECT_EQ(logLines.size(), 2u);
    EXPECT_EQ(CallJournal::countOf("video", "loadTrigger"), 1u);
    EXPECT_EQ(Stand::pendingAnswers(), 0u);
}

TEST_F(ApppVideoPluginTest, ResetDropsAnswersStillQueued) {
    Events events;
    ScreenLike screen(events, "main");
    screen.askForVideo();
    // The screen is still alive and registered nowhere else, so the silence after the frame comes
    // from the reset itself.
    ApppVideoPlugin::reset();
    frame();
    EXPECT_TRUE(events.empty());
}
