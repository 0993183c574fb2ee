// What the actions do to a node over time, the easing curves, and bad input.

#include <cmath>
#include <cstdio>

#include "CoreTest.h"
#include "platform/actions.h"
#include "platform/log.h"

using namespace engine;

namespace {

// Turns values into short fixed-precision text, so that tables can hold expected results as
// strings and tiny float errors do not matter. Patterns may use fewer than three values, since
// snprintf ignores extra arguments; output beyond 63 characters is cut.
std::string format(const char* pattern, double a, double b = 0, double c = 0) {
    char text[64];
    std::snprintf(text, sizeof text, pattern, a, b, c);
    return text;
}

std::string position(const Node& n) { return format("%.1f,%.1f", n.getPositionX(), n.getPositionY()); }
std::string scale(const Node& n) { return format("%.2f,%.2f", n.getScaleX(), n.getScaleY()); }
std::string rotation(const Node& n) { return format("%.1f", n.getRotation()); }
std::string opacity(const Node& n) { return std::to_string(n.getOpacity()); }
std::string color(const Node& n) {
    return format("%.0f,%.0f,%.0f", n.getColor().r, n.getColor().g, n.getColor().b);
}
std::string visible(const Node& n) { return n.isVisible() ? "shown" : "hidden"; }

// One action and the node property it changes. prepare may be empty and sets the state the action
// starts from. read turns the property into text, which is compared with the two expected strings
// at frame 10 and frame 30.
struct PropertyCase {
    const char* name;
    std::function<void(Node&)> prepare;
    std::function<ActionPtr()> make;  // 0.5 s unless instant
    std::string (*read)(const Node&);
    std::string atFrame10;  // a third of the way
    std::string atEnd;
};

// GoogleTest finds this overload by argument type and prints the case name instead of the struct's
// raw bytes.
void PrintTo(const PropertyCase& c, std::ostream* out) { *out << c.name; }

// The node starts at (10, 20), and a 0.5 s action is one third done at frame 10. MoveTo gives 10 +
// 100/3 = 43.3. RotateTo from 350 to 10 turns 20 degrees forward, so it passes 356.7 and ends at
// 10.0, not 370. ScaleBy goes from 1.5 to 1.5 * 2, passing 2.00. EaseOut at rate 2 turns 1/3 into
// its square root, 0.577, hence 67.7. Instant rows expect the same text at both points.
const PropertyCase kPropertyCases[] = {
    {"MoveTo", {}, [] { return MoveTo::create(0.5f, Vec2(110, 20)); }, position, "43.3,20.0", "110.0,20.0"},
    {"MoveBy", {}, [] { return MoveBy::create(0.5f, Vec2(100, -20)); }, position, "43.3,13.3", "110.0,0.0"},
    {"ScaleTo", {}, [] { return ScaleTo::create(0.5f, 3); }, scale, "1.67,1.67", "3.00,3.00"},
    {"ScaleToEachAxis", {}, [] { return ScaleTo::create(0.5f, 2, 0.5f); }, scale, "1.33,0.83", "2.00,0.50"},
    {"ScaleByMultipliesTheStartingScale", [](Node& n) { n.setScale(1.5f); }, [] { return ScaleBy::create(0.5f, 2); },
     scale, "2.00,2.00", "3.00,3.00"},
    {"RotateToTurnsTheShortWay", [](Node& n) { n.setRotation(350); }, [] { return RotateTo::create(0.5f, 10); },
     rotation, "356.7", "10.0"},
    {"RotateBy", {}, [] { return RotateBy::create(0.5f, 90); }, rotation, "30.0", "90.0"},
    {"FadeOut", {}, [] { return FadeOut::create(0.5f); }, opacity, "170", "0"},
    {"FadeInFromWhereItIs", [](Node& n) { n.setOpacity(0); }, [] { return FadeIn::create(0.5f); }, opacity, "85",
     "255"},
    {"FadeTo", {}, [] { return FadeTo::create(0.5f, 55); }, opacity, "188", "55"},
    {"TintTo", {}, [] { return TintTo::create(0.5f, 0, 100, 255); }, color, "170,203,255", "0,100,255"},
    {"TintBy", {}, [] { return TintBy::create(0.5f, -255, -100, 0); }, color, "170,222,255", "0,155,255"},
    {"EaseOutBendsTheWayButNotTheEnd", {}, [] { return EaseOut::create(MoveTo::create(0.5f, Vec2(110, 20)), 2); },
     position, "67.7,20.0", "110.0,20.0"},
    {"EaseBackOutLandsOnTheTarget", {}, [] { return EaseBackOut::create(MoveTo::create(0.5f, Vec2(110, 20))); },
     position, "105.6,20.0", "110.0,20.0"},
    {"Place", {}, [] { return Place::create(Vec2(5, 6)); }, position, "5.0,6.0", "5.0,6.0"},
    {"Hide", {}, [] { return Hide::create(); }, visible, "hidden", "hidden"},
    {"Show", [](Node& n) { n.setVisible(false); }, [] { return Show::create(); }, visible, "shown", "shown"},
    {"ToggleVisibility", {}, [] { return ToggleVisibility::create(); }, visible, "hidden", "hidden"},
};

class PropertyActionTest : public CoreTest, public ::testing::WithParamInterface<PropertyCase> {};

TEST_P(PropertyActionTest, ChangesItsPropertyOverItsDuration) {
    const PropertyCase& c = GetParam();
    auto node = Node::create();
    node->setPosition(10, 20);
    // Runs before the action starts, because relative and "from where it is" actions take their
    // starting value from the node.
    if (c.prepare) c.prepare(*node);
    scene_->addChild(node);
    node->runAction(c.make());
    step(10);
    EXPECT_EQ(c.read(*node), c.atFrame10);
    // Twenty more frames make 30 in all, exactly 0.5 s, so the end value must be reached without a
    // spare frame and the finished action must be gone.
    step(20);
    EXPECT_EQ(c.read(*node), c.atEnd);
    EXPECT_EQ(node->getNumberOfRunningActions(), 0u);
}

// The case name becomes part of the test name, so it must be unique and made of letters, digits or
// underscores.
INSTANTIATE_TEST_SUITE_P(Actions, PropertyActionTest, ::testing::ValuesIn(kPropertyCases),
                         [](const auto& info) { return std::string(info.param.name); });

// Records the progress it is handed.
class Probe final : public ActionInterval {
public:
    Probe() : ActionInterval(1.0f) {}
    // A clone is a separate Probe, so progress handed to it would not show in the original.
    ActionPtr clone() const override { return std::make_shared<Probe>(); }
    void update(float t) override { last = t; }
    // Starts far outside what the curves produce, so an update that never arrives cannot pass for
    // a result.
    float last = -100;
};

// wrap puts an easing around the probe; at linear progress t the probe should be handed expected.
struct EaseCase {
    const char* name;
    std::function<ActionPtr(const ActionPtr&)> wrap;
    float t;
    float expected;
};

void PrintTo(const EaseCase& c, std::ostream* out) { *out << c.name; }

const EaseCase kEaseCases[] = {
    {"InRate2", [](const ActionPtr& a) { return EaseIn::create(a, 2); }, 0.5f, 0.25f},
    {"OutRate2", [](const ActionPtr& a) { return EaseOut::create(a, 2); }, 0.25f, 0.5f},
    {"InOutRate2FirstHalf", [](const ActionPtr& a) { return EaseInOut::create(a, 2); }, 0.25f, 0.125f},
    {"InOutRate2SecondHalf", [](const ActionPtr& a) { return EaseInOut::create(a, 2); }, 0.75f, 0.875f},
    {"SineIn", [](const ActionPtr& a) { return EaseSineIn::create(a); }, 0.5f, 0.292893f},
    {"SineOut", [](const ActionPtr& a) { return EaseSineOut::create(a); }, 0.5f, 0.707107f},
    {"SineInOut", [](const ActionPtr& a) { return EaseSineInOut::create(a); }, 0.25f, 0.146447f},
    {"ExponentialIn", [](const ActionPtr& a) { return EaseExponentialIn::create(a); }, 0.5f, 0.03125f},
    {"ExponentialOut", [](const ActionPtr& a) { return EaseExponentialOut::create(a); }, 0.5f, 0.96875f},
    {"ExponentialInOut", [](const ActionPtr& a) { return EaseExponentialInOut::create(a); }, 0.25f, 0.015625f},
    {"BackInDipsBelowZero", [](const ActionPtr& a) { return EaseBackIn::create(a); }, 0.5f, -0.0876975f},
    {"BackOutOvershoots", [](const ActionPtr& a) { return EaseBackOut::create(a); }, 0.5f, 1.0876975f},
    {"BackInOut", [](const ActionPtr& a) { return EaseBackInOut::create(a); }, 0.25f, -0.0996818f},
    {"BounceIn", [](const ActionPtr& a) { return EaseBounceIn::create(a); }, 0.5f, 0.234375f},
    {"BounceOut", [](const ActionPtr& a) { return EaseBounceOut::create(a); }, 0.5f, 0.765625f},
    {"BounceInOut", [](const ActionPtr& a) { return EaseBounceInOut::create(a); }, 0.25f, 0.1171875f},
    {"ElasticIn", [](const ActionPtr& a) { return EaseElasticIn::create(a); }, 0.5f, -0.015625f},
    {"ElasticOut", [](const ActionPtr& a) { return EaseElasticOut::create(a); }, 0.5f, 1.015625f},
};

class EaseTest : public CoreTest, public ::testing::WithParamInterface<EaseCase> {};

// Drives the easing by hand, with no frames involved. The result is read from the probe itself, so
// the easing has to pass progress to the action it was given and not to a clone.
TEST_P(EaseTest, BendsProgressAndKeepsBothEnds) {
    const EaseCase& c = GetParam();
    auto probe = std::make_shared<Probe>();
    ActionPtr eased = c.wrap(probe);
    ASSERT_NE(eased, nullptr);
    auto* interval = dynamic_cast<ActionInterval*>(eased.get());
    ASSERT_NE(interval, nullptr);
    EXPECT_EQ(interval->getDuration(), probe->getDuration());
    // The scene serves only as a target, since the probe changes nothing on it.
    interval->startWithTarget(scene_.get());
    interval->update(c.t);
    // The middle of a curve allows rounding, but 0 and 1 must come out exactly, or an eased move
    // would miss its start or its target. Going from t back to 0 also shows that the curve keeps
    // no state between updates.
    EXPECT_NEAR(probe->last, c.expected, 1e-5f);
    interval->update(0);
    EXPECT_EQ(probe->last, 0.0f);
    interval->update(1);
    EXPECT_EQ(probe->last, 1.0f);
}

INSTANTIATE_TEST_SUITE_P(Curves, EaseTest, ::testing::ValuesIn(kEaseCases),
                         [](const auto& info) { return std::string(info.param.name); });

using ActionTest = CoreTest;

// MoveBy must add its share each frame instead of writing start plus offset. After 15 frames y is
// 40 and the short move is over; the manual +10 makes 50, and the long move, still running, must
// not put y back.
TEST_F(ActionTest, MovesByAddUpWithEachOtherAndWithOtherChanges) {
    auto node = Node::create();
    scene_->addChild(node);
    node->runAction(MoveBy::create(0.5f, Vec2(100, 0)));
    node->runAction(MoveBy::create(0.25f, Vec2(0, 40)));
    step(15);
    node->setPosition(node->getPosition() + Vec2(0, 10));
    step(15);
    EXPECT_EQ(position(*node), "100.0,50.0");
}

// Running an action works on a copy, so one template can be started twice at different times. Node
// a starts at frame 0 and b at frame 5, and each takes 0.25 s, or 15 frames, which gives the
// events at 15 and 20. The offset applies to each node's own start: 0 becomes 10 and 50 becomes
// 60.
TEST_F(ActionTest, OneTemplateRunsIndependentlyOnSeveralNodes) {
    auto a = Node::create();
    auto b = Node::create();
    a->setName("a");
    b->setName("b");
    b->setPosition(50, 0);
    scene_->addChild(a);
    scene_->addChild(b);
    ActionPtr shared = Sequence::create(
        {MoveBy::create(0.25f, Vec2(10, 0)), CallFuncN::create([this](Node* n) { record(n->getName()); })});
    a->runAction(shared);
    step(5);
    b->runAction(shared);
    step(20);
    EXPECT_EQ(position(*a), "10.0,0.0");
    EXPECT_EQ(position(*b), "60.0,0.0");
    EXPECT_EQ(events_, (std::vector<std::string>{"a@15", "b@20"}));
    EXPECT_EQ(shared->getTarget(), nullptr);  // the template itself never runs
}

TEST_F(ActionTest, RemoveSelfRemovesItsOwnNodeNotAnOlderOneWithTheSameTag) {
    auto older = Node::create();
    auto self = Node::create();
    scene_->addChild(older, 0, 3);
    // Both children carry tag 3, so a removal that searched by tag would take the older one.
    scene_->addChild(self, 0, 3);
    std::weak_ptr<Node> watch = self;
    self->runAction(Sequence::create({DelayTime::create(0.1f), RemoveSelf::create()}));
    // Drops the test's own reference, so watch expires only if neither the scene nor the finished
    // action still holds the node.
    self.reset();
    step(6);
    EXPECT_TRUE(watch.expired());
    EXPECT_EQ(scene_->getChildByTag(3), older.get());
    EXPECT_EQ(scene_->getChildrenCount(), 1u);
}

// Covers parts that are null, endless or instant where a duration is needed. Easing and
// RepeatForever refuse a CallFunc because it takes no time, so there is no progress to bend and a
// loop would never advance. A refusal shows as a null result, which runAction accepts and returns
// as null.
TEST_F(ActionTest, BadCompositionIsRefusedWithALogLine) {
    std::vector<std::string> lines;
    Log::setSink([&](LogLevel, const std::string& line) { lines.push_back(line); });
    auto node = Node::create();
    scene_->addChild(node);

    auto endless = RepeatForever::create(DelayTime::create(1));
    // The null and the endless entry are left out and the rest is kept, so the sequence has a
    // duration of 0 and still works when it is run below.
    auto sequence = Sequence::create({nullptr, endless, CallFunc::create(recorder("called"))});
    EXPECT_EQ(sequence->getDuration(), 0.0f);
    EXPECT_EQ(EaseOut::create(CallFunc::create([] {}), 2), nullptr);
    EXPECT_EQ(RepeatForever::create(CallFunc::create([] {})), nullptr);
    EXPECT_EQ(Repeat::create(nullptr, 3), nullptr);
    EXPECT_EQ(EaseSineOut::create(nullptr), nullptr);
    EXPECT_EQ(node->runAction(nullptr), nullptr);
    // Replaces the sink before lines goes out of scope, since the lambda holds a reference to it.
    Log::setSink({});
    // Seven bad inputs were given but only five lines are expected, so not every refusal is
    // logged.
    EXPECT_EQ(lines.size(), 5u);

    node->runAction(sequence);
    // Two frames are run to show that the call comes once, on the first, and is not repeated on
    // the second.
    step(2);
    EXPECT_EQ(events_, (std::vector<std::string>{"called@1"}));
}

// Both actions are unfinished when the director goes: the one-second delay is at frame 3 of 60 and
// the endless one is inside its first move.
TEST_F(ActionTest, DestroyingTheDirectorMidSequenceTouchesNothingFreed) {
    auto node = Node::create();
    scene_->addChild(node);
    node->runAction(Sequence::create({DelayTime::create(1), CallFunc::create(recorder("late"))}));
    node->runAction(
        RepeatForever::create(Sequence::create({MoveBy::create(0.1f, Vec2(1, 0)), DelayTime::create(0.1f)})));
    step(3);
    // The test lets go of the node and scene first, so that whatever the director still holds is
    // released during its destruction, with the actions still attached.
    node.reset();
    scene_.reset();
    Director::destroyInstance();
    // A new director starts with nothing left over.
    EXPECT_EQ(Director::getInstance()->getActionManager().totalRunningActions(), 0u);
    EXPECT_EQ(Director::getInstance()->getScheduler().timerCount(), 0u);
    // Dropping a sequence must not run its remaining steps, so "late" is never recorded.
    EXPECT_TRUE(events_.empty());
}

}  // namespace
