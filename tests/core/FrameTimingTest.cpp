// On which frame timers fire and actions end, on the fixed 1/60 s frame clock.

#include <map>
#include <memory>

#include "CoreTest.h"
#include "platform/actions.h"

using namespace engine;

namespace {

// Ten frames of the 1/60 s clock, for cases that need something to happen on frame 10.
constexpr float kTenFrames = 10.0f / 60.0f;

// What a case may arrange: nodes to act on, hooks between frames, and a recorder.
struct Stage {
    // Filled in by the fixture's SetUp before a case is arranged; mark, tick and whenIdle all
    // report through it.
    std::function<void(const std::string&)> record;
    // These raw pointers own nothing, so that the tree alone decides how long the nodes live. A
    // case must not use one after a removal that may have freed the node.
    Node* scene = nullptr;
    Node* parent = nullptr;  // in the scene
    Node* node = nullptr;    // in `parent`: the usual target
    Node* other = nullptr;   // a second node in the scene
    // Also used by cases that take `node` out for a while: it holds the node until they add it
    // back.
    NodePtr detached;        // made, not in the tree
    // Work keyed by frame number, run once that frame's step and the everyFrame polls are over.
    // Several entries for one frame run in the order they were added.
    std::map<int, std::vector<std::function<void()>>> afterFrame;
    std::vector<std::function<void()>> everyFrame;
    // Kept here and not as a local of the case, because the callback refers to itself by reference
    // long after the arranging function has returned.
    Scheduler::Callback again;  // a timer that schedules itself anew

    // The returned callbacks hold a pointer to this Stage, so it must neither move nor be copied
    // once a case has been arranged.
    std::function<void()> mark(const std::string& label) {
        return [this, label] { record(label); };
    }
    Scheduler::Callback tick(const std::string& label) {
        return [this, label](float) { record(label); };
    }
    void after(int frame, std::function<void()> work) { afterFrame[frame].push_back(std::move(work)); }
    // Records `label` on the first frame after which `target`, having run actions, runs none.
    void whenIdle(Node* target, const std::string& label) {
        // The flags are shared pointers because the stored lambda is not mutable and may be
        // copied. `seen` keeps the idle frames before the first action from counting as the end,
        // and `done` limits the report to one. The target is polled after every frame, so it must
        // stay alive for the whole case.
        auto seen = std::make_shared<bool>(false);
        auto done = std::make_shared<bool>(false);
        everyFrame.push_back([this, target, label, seen, done] {
            const size_t running = target->getNumberOfRunningActions();
            if (running > 0) *seen = true;
            if (*seen && !*done && running == 0) {
                *done = true;
                record(label);
            }
        });
    }
};

struct TimingCase {
    // Becomes part of the GoogleTest name, so it must be unique in the table and hold only letters
    // and digits.
    const char* name;
    int frames;
    // Runs once before frame 1. Its callbacks may capture the Stage by reference, since the
    // fixture owns it for the whole test.
    std::function<void(Stage&)> arrange;
    // Compared as a whole list, so the order within a frame counts too. Where an action and a
    // timer fall on the same frame, the action's event comes first.
    std::vector<std::string> expected;
};

void PrintTo(const TimingCase& c, std::ostream* out) { *out << c.name; }

ActionPtr seq(std::initializer_list<ActionPtr> steps) { return Sequence::create(steps); }

const TimingCase kCases[] = {
    // --- timers
    {"OnceWithoutDelayFiresNextFrame", 5, [](Stage& s) { s.node->scheduleOnce(s.tick("t"), 0, "k"); }, {"t@1"}},
    {"OnceAfterFiftyMs", 5, [](Stage& s) { s.node->scheduleOnce(s.tick("t"), 0.05f, "k"); }, {"t@3"}},
    {"OnceAfterHalfASecond", 40, [](Stage& s) { s.node->scheduleOnce(s.tick("t"), 0.5f, "k"); }, {"t@30"}},
    {"OnceAfterTwoSeconds", 130, [](Stage& s) { s.node->scheduleOnce(s.tick("t"), 2.0f, "k"); }, {"t@120"}},
    {"EveryFiftyMsIsEveryThirdFrame", 13, [](Stage& s) { s.node->schedule(s.tick("t"), 0.05f, "k"); },
     {"t@3", "t@6", "t@9", "t@12"}},
    {"RepeatTwiceMoreThenStops", 40,
     [](Stage& s) { s.node->schedule(s.tick("t"), 0.1f, 2, 0.1f, "k"); }, {"t@6", "t@12", "t@18"}},
    {"IntervalAfterAnInitialDelay", 43,
     [](Stage& s) { s.node->schedule(s.tick("t"), 0.1f, Scheduler::kRepeatForever, 0.5f, "k"); },
     {"t@30", "t@36", "t@42"}},
    {"ReschedulingBetweenFramesRestartsTheDelay", 60,
     [](Stage& s) {
         s.node->scheduleOnce(s.tick("first"), 0.5f, "k");
         // Using the key again replaces the waiting timer, which would have fired on 30: the count
         // stays at 1, and the new half second runs from 10 to 40.
         s.after(10, [&s] {
             s.node->scheduleOnce(s.tick("second"), 0.5f, "k");
             s.record("timers" + std::to_string(Director::getInstance()->getScheduler().timerCount()));
         });
     },
     {"timers1@10", "second@40"}},
    {"ReschedulingFromAnEarlierTimerCountsFromTheNextFrame", 60,
     [](Stage& s) {
         // This timer is registered before "first" and replaces it on frame 10. Frame 10 itself
         // must not count for the new timer: thirty frames from 11 end on 40, not 39.
         s.node->scheduleOnce([&s](float) { s.node->scheduleOnce(s.tick("second"), 0.5f, "k"); }, kTenFrames, "re");
         s.node->scheduleOnce(s.tick("first"), 0.5f, "k");
     },
     {"second@40"}},
    {"ReschedulingFromAnActionCountsFromTheNextFrame", 60,
     [](Stage& s) {
         s.node->scheduleOnce(s.tick("first"), 0.5f, "k");
         // Actions run before timers within a frame, so a timer set here could still be advanced
         // in the same frame. Ending on 40 shows that it is not.
         s.node->runAction(seq({DelayTime::create(kTenFrames),
                                CallFunc::create([&s] { s.node->scheduleOnce(s.tick("second"), 0.5f, "k"); })}));
     },
     {"second@40"}},
    {"TimerSetByAnActionOrATimerWaitsForTheNextFrame", 10,
     [](Stage& s) {
         // Both setters run on frame 6. Even with no delay the new timers wait for 7, and they
         // fire in the order they were set.
         s.node->runAction(seq({DelayTime::create(0.1f),
                                CallFunc::create([&s] { s.node->scheduleOnce(s.tick("fromAction"), 0, "a"); })}));
         s.node->scheduleOnce([&s](float) { s.node->scheduleOnce(s.tick("fromTimer"), 0, "b"); }, 0.1f, "t");
     },
     {"fromAction@7", "fromTimer@7"}},
    {"UnschedulingAKeyLeavesTheOthers", 25,
     [](Stage& s) {
         s.node->schedule(s.tick("a"), 0.1f, "a");
         s.node->schedule(s.tick("b"), 0.1f, "b");
         s.after(12, [&s] { s.node->unschedule("a"); });
     },
     {"a@6", "b@6", "a@12", "b@12", "b@18", "b@24"}},
    {"UnschedulingAnOwnerLeavesOtherOwners", 25,
     [](Stage& s) {
         s.node->schedule(s.tick("a"), 0.1f, "a");
         s.node->schedule(s.tick("b"), 0.1f, "b");
         // Shares the key "a" with a timer of `node`; keys belong to their owner, so clearing one
         // node leaves this timer running.
         s.other->schedule(s.tick("other"), 0.1f, "a");
         s.after(12, [&s] { s.node->unscheduleAllCallbacks(); });
     },
     {"a@6", "b@6", "other@6", "a@12", "b@12", "other@12", "other@18", "other@24"}},

    // --- removal while things are pending
    {"RemovedParentEndsTheSequenceAndTimers", 30,
     [](Stage& s) {
         // The parent goes after frame 8, before the second delay would end on 12 and the timer
         // would fire on 9. Removing it has to reach its child's actions and timers.
         s.node->runAction(seq({DelayTime::create(0.1f), CallFunc::create(s.mark("s1")), DelayTime::create(0.1f),
                                CallFunc::create(s.mark("s2"))}));
         s.node->schedule(s.tick("r"), 0.05f, "r");
         s.after(8, [&s] { s.parent->removeFromParent(); });
     },
     {"r@3", "s1@6", "r@6"}},
    {"CallFuncRemovingItsNodeEndsTheSequenceAtOnce", 30,
     [](Stage& s) {
         // "sameFrame" has no delay before it, so it would still run on frame 6 if the sequence
         // looked at its node only between frames. The timer also due on 6 is dropped, because
         // timers come after actions.
         s.node->runAction(seq({DelayTime::create(0.1f), CallFunc::create([&s] {
                                    s.record("s1");
                                    s.node->removeFromParent();
                                }),
                                CallFunc::create(s.mark("sameFrame")), DelayTime::create(0.1f),
                                CallFunc::create(s.mark("later"))}));
         s.node->schedule(s.tick("r"), 0.05f, "r");
     },
     {"r@3", "s1@6"}},
    {"CallFuncRemovingItsParentEndsTheSequence", 30,
     [](Stage& s) {
         s.node->runAction(seq({CallFunc::create([&s] {
                                    s.record("s1");
                                    s.parent->removeFromParent();
                                }),
                                CallFunc::create(s.mark("s2"))}));
     },
     {"s1@1"}},
    {"CallFuncStoppingAllActionsEndsTheSequence", 10,
     [](Stage& s) {
         // Here the node stays in the tree, so the sequence has to notice that it was stopped, not
         // that its node has gone.
         s.node->runAction(seq({CallFunc::create([&s] {
                                    s.record("s1");
                                    s.node->stopAllActions();
                                }),
                                CallFunc::create(s.mark("s2"))}));
     },
     {"s1@1"}},
    {"CallFuncStoppingItsOwnActionByTagEndsIt", 10,
     [](Stage& s) {
         ActionPtr action = seq({CallFunc::create([&s] {
                                     s.record("s1");
                                     s.node->stopActionByTag(7);
                                 }),
                                 CallFunc::create(s.mark("s2"))});
         // The tag is on the whole sequence, so the step inside it stops the very action that is
         // running it.
         action->setTag(7);
         s.node->runAction(action);
     },
     {"s1@1"}},
    {"CallFuncStartingAnotherActionOnItsNode", 10,
     [](Stage& s) {
         s.node->runAction(seq({CallFunc::create([&s] {
                                    s.record("s1");
                                    // Started during frame 1, the new action gets its first time
                                    // on frame 2, and its three frames end on 4. The outer
                                    // sequence goes on undisturbed and reaches s2 on frame 1.
                                    s.node->runAction(seq({DelayTime::create(0.05f), CallFunc::create(s.mark("new"))}));
                                }),
                                CallFunc::create(s.mark("s2"))}));
     },
     {"s1@1", "s2@1", "new@4"}},
    {"TimerRemovingItsOwnNode", 20,
     [](Stage& s) {
         // Registered before "x", so it still fires on 6 ahead of the removal; a firing on 9 would
         // mean it had outlived its node.
         s.node->schedule(s.tick("r"), 0.05f, "r");
         s.node->scheduleOnce(
             [&s](float) {
                 s.record("x");
                 s.node->removeFromParent();
             },
             0.1f, "x");
     },
     {"r@3", "r@6", "x@6"}},
    {"NodeOutOfTheTreeWaitsUntilAdded", 40,
     [](Stage& s) {
         // Thirty frames outside the tree add nothing to either wait; both take their full six
         // frames after the node is added.
         s.detached->scheduleOnce(s.tick("timer"), 0.1f, "k");
         s.detached->runAction(seq({DelayTime::create(0.1f), CallFunc::create(s.mark("action"))}));
         s.after(30, [&s] { s.scene->addChild(s.detached); });
     },
     {"action@36", "timer@36"}},
    {"NodeTakenOutWithoutCleanupResumesWhereItWas", 40,
     [](Stage& s) {
         s.node->scheduleOnce(s.tick("timer"), 0.1f, "k");
         s.node->runAction(seq({DelayTime::create(0.1f), CallFunc::create(s.mark("action"))}));
         s.after(3, [&s] {
             // The owning pointer must be taken before the removal, or the tree's reference could
             // be the last one and the node would be freed. Passing false keeps its timers and
             // actions, with three of their six frames done, so they end three frames after 20.
             s.detached = s.node->getSharedPtr();
             s.node->removeFromParent(false);
         });
         s.after(20, [&s] { s.parent->addChild(s.detached); });
     },
     {"action@23", "timer@23"}},
    {"TimerReArmingItselfStillPausesWithItsNode", 30,
     [](Stage& s) {
         // Setting the timer again from its own callback must leave it tied to the node's pause: a
         // "t" on 9 would mean it ran on while the node was out.
         s.again = [&s](float) {
             s.record("t");
             s.node->scheduleOnce(s.again, 0.05f, "k");
         };
         s.node->scheduleOnce(s.again, 0.05f, "k");
         s.after(7, [&s] {
             s.detached = s.node->getSharedPtr();
             s.node->removeFromParent(false);
         });
         s.after(20, [&s] {
             s.parent->addChild(s.detached);
             // Replaces the paused timer, which had one of its three frames behind it and would
             // have fired on 22. The new one takes the full three and fires on 23.
             s.node->scheduleOnce(s.tick("last"), 0.05f, "k");
         });
     },
     {"t@3", "t@6", "last@23"}},
    {"ActionFinishingLeavesTheOthersPausable", 40,
     [](Stage& s) {
         // Ends on frame 3, leaving one action. That one must still pause with the node: five of
         // its twelve frames are done at the removal, and the other seven run from 21 to 27.
         s.node->runAction(MoveBy::create(0.05f, Vec2(1, 0)));
         s.node->runAction(seq({DelayTime::create(0.2f), CallFunc::create(s.mark("late"))}));
         s.after(5, [&s] {
             s.detached = s.node->getSharedPtr();
             s.node->removeFromParent(false);
             s.record("running" + std::to_string(s.node->getNumberOfRunningActions()));
         });
         s.after(20, [&s] { s.parent->addChild(s.detached); });
     },
     {"running1@5", "late@27"}},

    // --- actions
    {"MoveToOfHalfASecondEndsOnFrame30", 40,
     [](Stage& s) {
         s.node->runAction(MoveTo::create(0.5f, Vec2(100, 0)));
         s.whenIdle(s.node, "done");
     },
     {"done@30"}},
    {"ActionStartedByATimerRunsFromTheNextFrame", 50,
     [](Stage& s) {
         // The timer fires on 10 and the move runs from 11 to 40. whenIdle ignores the idle frames
         // before it.
         s.node->scheduleOnce([&s](float) { s.node->runAction(MoveTo::create(0.5f, Vec2(100, 0))); }, kTenFrames, "go");
         s.whenIdle(s.node, "done");
     },
     {"done@40"}},
    {"DelayThenCallFuncFiresOnFrame30", 40,
     [](Stage& s) { s.node->runAction(seq({DelayTime::create(0.5f), CallFunc::create(s.mark("c"))})); }, {"c@30"}},
    {"TenShortStepsAddUpWithoutDrift", 10,
     [](Stage& s) {
         // One DelayTime pointer repeated ten times, 0.1 s in all. Time left over from a step
         // passes to the next, so the end comes on 6; giving each step a whole frame would make it
         // 10.
         std::vector<ActionPtr> steps(10, DelayTime::create(0.01f));
         steps.push_back(CallFunc::create(s.mark("c")));
         s.node->runAction(Sequence::create(steps));
     },
     {"c@6"}},
    {"ShakeOfThreeMovesEndsAfterItsTotal", 30,
     [](Stage& s) {
         // 0.32 s is 19.2 frames, so the end falls on the twentieth.
         s.node->runAction(seq({MoveBy::create(0.08f, Vec2(25, 0)), MoveBy::create(0.16f, Vec2(-50, 0)),
                                MoveBy::create(0.08f, Vec2(25, 0)), CallFunc::create(s.mark("c"))}));
     },
     {"c@20"}},
    {"InstantStepsFireWhenTheTimeReachesThem", 20,
     [](Stage& s) {
         s.node->runAction(seq({CallFunc::create(s.mark("a")), DelayTime::create(0.25f), CallFunc::create(s.mark("b")),
                                CallFunc::create(s.mark("c"))}));
     },
     {"a@1", "b@15", "c@15"}},
    {"OneFramePassingSeveralStepsRunsThemInOrder", 10,
     [](Stage& s) {
         // The first frame brings about 0.0167 s and passes both 0.005 s delays. The rest counts
         // towards the last delay: 0.11 s in total is 6.6 frames, hence 7.
         s.node->runAction(seq({DelayTime::create(0.005f), CallFunc::create(s.mark("a")), DelayTime::create(0.005f),
                                CallFunc::create(s.mark("b")), DelayTime::create(0.1f),
                                CallFunc::create(s.mark("c"))}));
     },
     {"a@1", "b@1", "c@7"}},
    {"SpawnLastsAsLongAsItsLongestChild", 70,
     [](Stage& s) {
         // The short child ends on 15, but the step after the spawn waits for the longer one, on
         // 60.
         s.node->runAction(seq({Spawn::create({seq({DelayTime::create(0.25f), CallFunc::create(s.mark("a"))}),
                                               DelayTime::create(1.0f)}),
                                CallFunc::create(s.mark("b"))}));
     },
     {"a@15", "b@60"}},
    {"RepeatRunsItsCountThenEnds", 30,
     [](Stage& s) {
         s.node->runAction(seq({Repeat::create(seq({DelayTime::create(0.1f), CallFunc::create(s.mark("r"))}), 3),
                                CallFunc::create(s.mark("end"))}));
     },
     {"r@6", "r@12", "r@18", "end@18"}},
    {"RepeatOfAnInstantRunsAllAtOnce", 5,
     [](Stage& s) { s.node->runAction(Repeat::create(CallFunc::create(s.mark("r")), 3)); }, {"r@1", "r@1", "r@1"}},
    {"RepeatForeverRestartsWithoutDrift", 61,
     [](Stage& s) {
         s.node->runAction(RepeatForever::create(seq({DelayTime::create(0.25f), CallFunc::create(s.mark("r"))})));
     },
     {"r@15", "r@30", "r@45", "r@60"}},
    {"RepeatForeverCarriesLeftoverTimeAcrossRounds", 6,
     [](Stage& s) {
         // By frame n, n/60 s have passed and a round ends every 0.01 s: 1, 3, 5, 6, 8 and 10
         // rounds are complete after frames 1 to 6. That gives one or two events per frame;
         // dropping the leftover time would give one.
         s.node->runAction(RepeatForever::create(seq({DelayTime::create(0.01f), CallFunc::create(s.mark("r"))})));
     },
     {"r@1", "r@2", "r@2", "r@3", "r@3", "r@4", "r@5", "r@5", "r@6", "r@6"}},
};

class FrameTimingTest : public CoreTest, public ::testing::WithParamInterface<TimingCase> {
protected:
    void SetUp() override {
        // Must come first, because it creates the scene the nodes are added to and runs the set-up
        // frame that is not counted.
        CoreTest::SetUp();
        auto parent = Node::create();
        auto node = Node::create();
        auto other = Node::create();
        parent->addChild(node);
        scene_->addChild(parent);
        scene_->addChild(other);
        stage_.record = [this](const std::string& label) { record(label); };
        stage_.scene = scene_.get();
        stage_.parent = parent.get();
        stage_.node = node.get();
        stage_.other = other.get();
        stage_.detached = Node::create();
        // Only a weak pointer is kept; the local owners end with SetUp, which leaves the tree as
        // the node's owner.
        watched_ = node;
    }

    Stage stage_;
    std::weak_ptr<Node> watched_;
};

TEST_P(FrameTimingTest, EventsFallOnTheirFrames) {
    const TimingCase& c = GetParam();
    c.arrange(stage_);
    for (int f = 1; f <= c.frames; ++f) {
        step();
        // Polls come before the hooks of the same frame, so they see what the frame itself did and
        // not what a hook changes afterwards.
        for (auto& poll : stage_.everyFrame) poll();
        if (auto it = stage_.afterFrame.find(f); it != stage_.afterFrame.end()) {
            for (auto& work : it->second) work();
        }
    }
    EXPECT_EQ(events_, c.expected);
    // A node taken out of the tree is gone, not kept alive by its timers or actions.
    if (NodePtr node = watched_.lock()) {
        // Cases that hold the node in `detached` add it back before they end, so a node still
        // alive here has to be running in the tree.
        EXPECT_TRUE(node->isRunning());
    }
}

INSTANTIATE_TEST_SUITE_P(Frames, FrameTimingTest, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<TimingCase>& info) { return std::string(info.param.name); });

}  // namespace
