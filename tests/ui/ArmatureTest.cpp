/*
 * Steps an armature's animation one main-loop frame at a time and checks on which frame each
 * movement event arrives, which picture index is current and what is logged. The fixture loads one
 * animation file before each test; armatureRecording() gives an armature whose callback writes
 * into events, and step() advances the frame number stamped on each entry. The expected numbers
 * rest on two lengths, counting the frame of the START event: intro (index 0) takes 30 frames and
 * spin (index 1) takes 15. The last tests turn to the data manager: repeated loads, bad files, and
 * its destruction while an armature is still in use.
 */
#include "UiTest.h"

#include <gmock/gmock.h>

namespace {

using engine::Armature;
using engine::ArmatureDataManager;
using engine::MovementEventType;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;
using ::testing::SizeIs;

const char* typeName(MovementEventType type) {
    switch (type) {
        case MovementEventType::START: return "START";
        case MovementEventType::COMPLETE: return "COMPLETE";
        case MovementEventType::LOOP_COMPLETE: return "LOOP_COMPLETE";
    }
    // Reached only by a value outside the three enumerators. With no default label above, a
    // compiler can warn when a new enumerator is not handled.
    return "?";
}

class ArmatureTest : public UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        // A fatal failure here makes GoogleTest skip the test body, so no test runs without the
        // animation data.
        ASSERT_TRUE(ArmatureDataManager::getInstance()->addArmatureFileInfo("animation/TestLoading.ExportJson"));
    }

    // Events as "frame:TYPE:movement", frames counted from the play() call.
    std::shared_ptr<Armature> armatureRecording(const std::string& name) {
        auto armature = Armature::create(name);
        EXPECT_NE(armature, nullptr);
        // Setting another callback later replaces this recorder; a test that does so has to fill
        // events itself.
        armature->getAnimation()->setMovementEventCallFunc(
            [this](Armature*, MovementEventType type, const std::string& movement) {
                events.push_back(std::to_string(frame) + ":" + typeName(type) + ":" + movement);
            });
        return armature;
    }
    void step(int frames) {
        for (int i = 0; i < frames; ++i) {
            // Raised before the step, so that events fired during the first step are recorded as
            // frame 1.
            ++frame;
            director()->mainLoopStep();
        }
    }

    // Counts steps since the test began and is not reset by a later play(): one called after 46
    // steps reports its START at 47.
    int frame = 0;
    std::vector<std::string> events;
};

TEST_F(ArmatureTest, AMovementStartsAtTheNextFrameAndCompletesAfterItsDuration) {
    auto armature = armatureRecording("Loading");
    scene->addChild(armature);
    armature->getAnimation()->playWithIndex(0);
    EXPECT_THAT(events, IsEmpty()) << "nothing is reported inside play()";
    // Twice the length of the movement, so that a repeated COMPLETE or an unwanted second START
    // would show up in the list.
    step(60);
    EXPECT_THAT(events, ElementsAre("1:START:intro", "30:COMPLETE:intro"));
    EXPECT_TRUE(armature->getAnimation()->isComplete());
    EXPECT_FALSE(armature->getAnimation()->isPlaying());
}

TEST_F(ArmatureTest, ALoopingMovementReportsEachLoop) {
    auto armature = armatureRecording("Loading");
    scene->addChild(armature);
    armature->getAnimation()->play("spin");
    step(46);
    EXPECT_THAT(events, ElementsAre("1:START:spin", "15:LOOP_COMPLETE:spin", "30:LOOP_COMPLETE:spin",
                                    "45:LOOP_COMPLETE:spin"));
    events.clear();
    armature->getAnimation()->playWithIndex(0, 1);  // forced to loop
    step(60);
    // START at 47 already uses the first of intro's 30 frames, so the first loop ends at 47 + 29 =
    // 76 and the next at 76 + 30 = 106. A new loop brings no further START.
    EXPECT_THAT(events, ElementsAre("47:START:intro", "76:LOOP_COMPLETE:intro", "106:LOOP_COMPLETE:intro"));
}

TEST_F(ArmatureTest, ACallbackSetAfterPlayStillHearsTheStart) {
    // The loading screen plays first, installs its callback second, and acts on the second event.
    auto armature = Armature::create("Loading");
    scene->addChild(armature);
    armature->getAnimation()->playWithIndex(1);
    int seen = 0;
    int actedAt = 0;
    armature->getAnimation()->setMovementEventCallFunc([&](Armature* sender, MovementEventType, const std::string&) {
        // The post-increment lets START pass while seen is 0 and acts on the loop end at frame 15,
        // when seen is 1. The stop() there keeps back the loop end due at frame 30, so seen is
        // still 2 after 40 steps.
        if (seen++ >= 1 && actedAt == 0) {
            actedAt = frame;
            sender->getAnimation()->stop();
        }
    });
    step(40);
    EXPECT_EQ(seen, 2);
    EXPECT_EQ(actedAt, 15);
}

TEST_F(ArmatureTest, StopAndPlayFromInsideTheCallbackTakeEffectAtOnce) {
    auto armature = armatureRecording("Loading");
    scene->addChild(armature);
    armature->getAnimation()->setMovementEventCallFunc(
        [this](Armature* sender, MovementEventType type, const std::string& movement) {
            events.push_back(std::to_string(frame) + ":" + typeName(type) + ":" + movement);
            // Called while COMPLETE is being delivered at frame 30; the new movement still waits
            // for the next step, hence its START at 31.
            if (type == MovementEventType::COMPLETE) sender->getAnimation()->play("spin", 0);
            // Spin would end at frame 45, well within the 60 steps, so the absence of that event
            // proves the stop.
            if (type == MovementEventType::START && movement == "spin") sender->getAnimation()->stop();
        });
    armature->getAnimation()->play("intro");
    step(60);
    EXPECT_THAT(events, ElementsAre("1:START:intro", "30:COMPLETE:intro", "31:START:spin"));
}

TEST_F(ArmatureTest, TheClockRunsOnlyWhileTheArmatureIsInTheRunningScene) {
    auto armature = armatureRecording("Loading");
    armature->getAnimation()->playWithIndex(0);
    // These steps raise the frame number but not the animation's clock. Once the armature is in
    // the scene, START comes at 11 and the end at 11 + 29 = 40.
    step(10);
    EXPECT_THAT(events, IsEmpty());
    scene->addChild(armature);
    step(30);
    EXPECT_THAT(events, ElementsAre("11:START:intro", "40:COMPLETE:intro"));
}

TEST_F(ArmatureTest, FramesAreShownInTurnAndTheLastStays) {
    addFrame("load_0.png", 40, 30);
    addFrame("load_1.png", 40, 30);
    auto armature = Armature::create("Loading");
    scene->addChild(armature);
    EXPECT_EQ(armature->getContentSize(), engine::Size(400, 300)) << "the file's size";
    auto* animation = armature->getAnimation();
    EXPECT_EQ(animation->getCurrentFrameIndex(), -1) << "nothing before the first play";
    animation->playWithIndex(0);
    std::vector<int> shown;
    for (int i = 0; i < 40; ++i) {
        step(1);
        // Entry i holds the state after step i + 1, so shown[14] belongs to frame 15, and
        // shown[39] to frame 40, ten frames after the movement ended.
        shown.push_back(animation->getCurrentFrameIndex());
    }
    EXPECT_EQ(shown[0], 0);
    EXPECT_EQ(shown[13], 0);
    EXPECT_EQ(shown[14], 1) << "0.25 s, half of the movement";
    EXPECT_EQ(shown[39], 1);
    EXPECT_THAT(logLines, IsEmpty());
}

TEST_F(ArmatureTest, WithoutSizeTheFirstFrameGivesItAndMissingFramesAreLoggedOnce) {
    addFrame("arrow_0.png", 24, 48);
    auto arrow = Armature::create("Arrow");
    EXPECT_EQ(arrow->getContentSize(), engine::Size(24, 48));
    arrow->getAnimation()->playWithIndex(0);
    // Only arrow_0.png is registered; the other pictures share one line instead of getting one
    // each.
    ASSERT_THAT(logLines, SizeIs(1));
    EXPECT_THAT(logLines[0], HasSubstr("arrow_3.png"));
    scene->addChild(arrow);
    step(120);
    EXPECT_THAT(logLines, SizeIs(1)) << "drawing over missing frames logs nothing more";
}

TEST_F(ArmatureTest, UnknownNamesAreOneLineEach) {
    EXPECT_EQ(Armature::create("VelkorinaLoading"), nullptr);
    auto armature = Armature::create("Loading");
    armature->getAnimation()->play("dance");
    armature->getAnimation()->playWithIndex(2);
    armature->getAnimation()->playWithIndex(-1);
    // One line for the failed create() and one for each of the three refused plays. Index 2 is the
    // first past the end, as the file's movements are 0 and 1.
    EXPECT_THAT(logLines, SizeIs(4));
    EXPECT_FALSE(armature->getAnimation()->isPlaying());
    EXPECT_EQ(armature->getAnimation()->getCurrentMovementID(), "");
}

TEST_F(ArmatureTest, ArmatureFilesAreReadOnceAndBadOnesAreReported) {
    auto* manager = ArmatureDataManager::getInstance();
    EXPECT_TRUE(manager->isArmatureFileLoaded("animation/TestLoading.ExportJson"));
    EXPECT_TRUE(manager->addArmatureFileInfo("animation/TestLoading.ExportJson"));
    EXPECT_THAT(logLines, IsEmpty()) << "a second load of the same file does nothing";

    EXPECT_FALSE(manager->addArmatureFileInfo("animation/Nope.ExportJson"));
    EXPECT_FALSE(manager->addArmatureFileText("{\"a\": ", "cut.ExportJson"));
    EXPECT_FALSE(manager->addArmatureFileText("[1, 2]", "array.ExportJson"));
    // The brackets balance, so it is the depth and not the syntax that gets this text refused.
    EXPECT_FALSE(manager->addArmatureFileText("{\"armature_data\": " + std::string(100000, '[') + std::string(100000, ']') + "}",
                                                 "deep.ExportJson"));
    ASSERT_THAT(logLines, SizeIs(4));
    EXPECT_THAT(logLines[0], HasSubstr("Nope.ExportJson"));
    EXPECT_THAT(logLines[1], HasSubstr("cut.ExportJson"));
    EXPECT_THAT(logLines[2], HasSubstr("array.ExportJson"));
    EXPECT_THAT(logLines[3], AllOf(HasSubstr("deep.ExportJson"), HasSubstr("nests deeper than 512 levels")));

    logLines.clear();
    EXPECT_TRUE(manager->addArmatureFileInfo("animation/Faulty.ExportJson"));
    ASSERT_THAT(logLines, SizeIs(1));
    // Faults inside a readable file do not fail the load. They are gathered into one line,
    // NoMovements is dropped, and BadMovement stays with the one movement that could be used.
    EXPECT_THAT(logLines[0], AllOf(HasSubstr("NoMovements"), HasSubstr("BadMovement movement 0"),
                                   HasSubstr("BadMovement movement 1"), HasSubstr("\"loop\"")));
    EXPECT_NE(manager->getArmatureData("Good"), nullptr);
    EXPECT_EQ(manager->getArmatureData("NoMovements"), nullptr);
    ASSERT_NE(manager->getArmatureData("BadMovement"), nullptr);
    EXPECT_EQ(manager->getArmatureData("BadMovement")->movements.size(), 1u);
    EXPECT_FALSE(manager->getArmatureData("BadMovement")->movements[0].loop);
}

TEST_F(ArmatureTest, AnArmatureOutlivesTheDataManager) {
    auto armature = armatureRecording("Loading");
    scene->addChild(armature);
    // The armature was created before this, and play() must still find "intro" by name afterwards,
    // so an armature may not depend on the manager staying alive.
    ArmatureDataManager::destroyInstance();
    armature->getAnimation()->play("intro");
    step(30);
    EXPECT_THAT(events, ElementsAre("1:START:intro", "30:COMPLETE:intro"));
}

}  // namespace
