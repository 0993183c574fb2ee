// Scene changes between frames, the scene stack, the fade transition and stopped drawing.

#include "CoreTest.h"
#include "platform/actions.h"

using namespace engine;

namespace {

// Writes its life-cycle events as "name:event".
class ProbeScene final : public Scene {
public:
    // The sink is called while a scene is being entered or left, so whatever it captures must
    // still be alive when the director drops the scene.
    ProbeScene(std::string name, std::function<void(const std::string&)> sink)
        : name_(std::move(name)), sink_(std::move(sink)) {}
    void onEnter() override {
        // Entering runs the base class first and reports after it; the two leaving methods report
        // first and then call the base.
        Scene::onEnter();
        sink_(name_ + ":enter");
    }
    void onEnterTransitionDidFinish() override {
        Scene::onEnterTransitionDidFinish();
        sink_(name_ + ":shown");
    }
    void onExitTransitionDidStart() override {
        sink_(name_ + ":leaving");
        Scene::onExitTransitionDidStart();
    }
    void onExit() override {
        sink_(name_ + ":exit");
        Scene::onExit();
    }

private:
    std::string name_;
    std::function<void(const std::string&)> sink_;
};

class DirectorTest : public CoreTest {
protected:
    std::shared_ptr<ProbeScene> probe(const std::string& name) {
        // The frame number comes from the fixture when the event happens, so "a:exit@7" means the
        // scene left during the seventh step.
        return std::make_shared<ProbeScene>(name, [this](const std::string& e) { record(e); });
    }
    // Makes `a` the running scene on frame 1 and forgets the events so far.
    std::shared_ptr<ProbeScene> startWithProbe() {
        auto a = probe("a");
        // replaceScene only queues the scene; the step below applies it. Clearing afterwards drops
        // the enter and shown events of frame 1, so expected lists start with what the test itself
        // causes.
        director()->replaceScene(a);
        step();
        events_.clear();
        return a;
    }
    static Director* director() { return Director::getInstance(); }
};

using Events = std::vector<std::string>;

// Timers set after frame 1 count from frame 2: 0.05 s is three frames, so the tick falls on 4 and
// 7, and 0.1 s is six frames, so the replacement falls on 7. The other timers due on frame 7 still
// fire before the scenes change. The run goes on to frame 12, so a tick on 10 would show that a's
// timers had outlived it.
TEST_F(DirectorTest, ReplaceDuringAFrameTakesEffectWhenTheFrameEnds) {
    auto a = startWithProbe();
    auto b = probe("b");
    b->scheduleOnce(ticker("b:timer"), 0, "first");  // waits, paused, until b runs
    a->scheduleOnce(
        [&](float) {
            record("replace");
            director()->replaceScene(b);
            EXPECT_EQ(director()->getRunningScene(), a.get());
            EXPECT_EQ(director()->getNextScene(), b.get());
        },
        0.1f, "replace");
    a->scheduleOnce(ticker("a:late"), 0.1f, "late");
    a->schedule(ticker("a:tick"), 0.05f, "tick");
    step(11);
    EXPECT_EQ(events_, (Events{"a:tick@4", "replace@7", "a:late@7", "a:tick@7", "a:leaving@7", "a:exit@7",
                               "b:enter@7", "b:shown@7", "b:timer@8"}));
    EXPECT_EQ(director()->getRunningScene(), b.get());
    EXPECT_EQ(director()->getSceneStackSize(), 1u);
}

TEST_F(DirectorTest, PushKeepsTheSceneUnderPausedAndPopResumesIt) {
    auto a = startWithProbe();
    a->schedule(ticker("a:tick"), 0.05f, "tick");
    std::weak_ptr<Scene> watchB;
    {
        // The inner block drops the test's own pointer to b. From then on only the director keeps
        // it alive, which is what lets the expired check at the end prove that popping releases
        // it.
        auto b = probe("b");
        watchB = b;
        step();
        director()->pushScene(b);
    }
    step();  // frame 3: the push applies at its end
    EXPECT_EQ(director()->getSceneStackSize(), 2u);
    step(7);
    director()->popScene();
    step(5);  // frame 11 pops; a's timer had run two frames of three before the push
    EXPECT_EQ(events_, (Events{"a:leaving@3", "a:exit@3", "b:enter@3", "b:shown@3", "b:leaving@11", "b:exit@11",
                               "a:enter@11", "a:shown@11", "a:tick@12", "a:tick@15"}));
    EXPECT_EQ(director()->getRunningScene(), a.get());
    EXPECT_EQ(director()->getSceneStackSize(), 1u);
    EXPECT_TRUE(watchB.expired());
}

struct FadeCase {
    float seconds;
    // The duration in 1/60 s frames: 0.5 s gives 30 and 2.0 s gives 120.
    int frames;
};

// GoogleTest finds this by argument lookup, so it has to stay in the namespace of FadeCase.
void PrintTo(const FadeCase& c, std::ostream* out) { *out << c.seconds << " s"; }

class FadeTest : public DirectorTest, public ::testing::WithParamInterface<FadeCase> {};

TEST_P(FadeTest, ShowsTheIncomingSceneAfterItsDuration) {
    const int frames = GetParam().frames;
    // Frame 1 starts a and frame 2 starts the fade, so a fade of 30 frames ends on frame 32 and
    // one of 120 on frame 122.
    const std::string end = std::to_string(2 + frames);
    auto a = startWithProbe();
    auto b = probe("b");
    std::weak_ptr<Scene> watchFade;
    {
        auto fade = TransitionFade::create(GetParam().seconds, b);
        watchFade = fade;
        director()->replaceScene(fade);
    }
    step();  // frame 2: the fade starts
    EXPECT_EQ(events_, (Events{"a:leaving@2", "b:enter@2"}));
    // Stops one frame short of the end, at frame 31 for the short fade, to catch a fade that
    // finishes early.
    step(frames - 1);
    EXPECT_NE(director()->getRunningScene(), b.get());
    step();
    EXPECT_EQ(events_, (Events{"a:leaving@2", "b:enter@2", "a:exit@" + end, "b:shown@" + end}));
    EXPECT_EQ(director()->getRunningScene(), b.get());
    EXPECT_EQ(director()->getSceneStackSize(), 1u);
    // Further frames must bring no fifth event, and the finished fade must have been released.
    step(10);
    EXPECT_TRUE(watchFade.expired());
    EXPECT_EQ(events_.size(), 4u);
}

INSTANTIATE_TEST_SUITE_P(Director, FadeTest, ::testing::Values(FadeCase{0.5f, 30}, FadeCase{2.0f, 120}),
                         [](const auto& info) { return "Frames" + std::to_string(info.param.frames); });

// frame() counts calls to step, even those made while the director is stopped. Both three-frame
// rounds end on 3 and have one frame behind them at 4. The hundred stopped steps lead to 104
// without adding to that, so the two missing frames are 105 and 106.
TEST_F(DirectorTest, StoppedAnimationRunsNoFramesAndRestartReplaysNone) {
    scene_->schedule(ticker("tick"), 0.05f, "tick");
    auto node = Node::create();
    scene_->addChild(node);
    node->runAction(
        RepeatForever::create(Sequence::create({DelayTime::create(0.05f), CallFunc::create(recorder("act"))})));
    step(4);
    const uint64_t before = director()->getTotalFrames();
    director()->stopAnimation();
    step(100);
    EXPECT_EQ(director()->getTotalFrames(), before);
    director()->startAnimation();
    step(2);
    EXPECT_EQ(director()->getTotalFrames(), before + 2);
    EXPECT_EQ(events_, (Events{"act@3", "tick@3", "act@106", "tick@106"}));
}

}  // namespace
