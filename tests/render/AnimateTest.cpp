#include "platform/animation.h"

#include "RenderTest.h"
#include "platform/director.h"
#include "platform/scene.h"
#include "platform/sprite.h"

using namespace engine;

namespace {
// Sprites in a running scene, stepped frame by frame at 60 per second.
class AnimateTest : public RenderTest {
protected:
    void SetUp() override {
        RenderTest::SetUp();
        SpriteFrameCache::getInstance()->addSpriteFramesWithFile("sheet.plist");
        frameA = SpriteFrameCache::getInstance()->getSpriteFrameByName("walk_a.png");
        frameB = SpriteFrameCache::getInstance()->getSpriteFrameByName("walk_b.png");
        original = SpriteFrameCache::getInstance()->getSpriteFrameByName("red.png");
        scene = Scene::create();
        Director::getInstance()->runWithScene(scene);
        Director::getInstance()->mainLoopStep();
        sprite = Sprite::createWithSpriteFrame(original);
        scene->addChild(sprite);
    }

    static void frames(int count) {
        for (int i = 0; i < count; ++i) Director::getInstance()->mainLoopStep();
    }

    AnimationPtr walk(bool restore, unsigned loops = 1) const {
        auto animation = Animation::createWithSpriteFrames({frameA, frameB}, 0.5f, loops);
        animation->setRestoreOriginalFrame(restore);
        return animation;
    }

    SpriteFramePtr frameA, frameB, original;
    ScenePtr scene;
    SpritePtr sprite;
};

TEST_F(AnimateTest, ShowsEachFrameInTurnThenRestoresOrKeepsTheLast) {
    for (bool restore : {true, false}) {
        SCOPED_TRACE(restore ? "restore" : "keep last");
        sprite->setSpriteFrame(original);
        sprite->runAction(Animate::create(walk(restore)));
        frames(1);
        EXPECT_TRUE(sprite->isFrameDisplayed(frameA));
        frames(28);  // 29/60 s
        EXPECT_TRUE(sprite->isFrameDisplayed(frameA));
        frames(2);  // 31/60 s
        EXPECT_TRUE(sprite->isFrameDisplayed(frameB));
        frames(29);  // 60/60 s: done
        EXPECT_EQ(sprite->getNumberOfRunningActions(), 0u);
        EXPECT_TRUE(sprite->isFrameDisplayed(restore ? original : frameB));
    }
}

TEST_F(AnimateTest, StoppedBeforeItsEndRestoresTheOriginalFrame) {
    sprite->runAction(Animate::create(walk(true)));
    frames(40);
    ASSERT_TRUE(sprite->isFrameDisplayed(frameB));
    sprite->stopAllActions();
    frames(1);
    EXPECT_TRUE(sprite->isFrameDisplayed(original));

    // Removed from the scene mid-way (cleanup stops its actions): restored as well.
    sprite->runAction(Animate::create(walk(true)));
    frames(40);
    sprite->removeFromParent();
    frames(1);
    EXPECT_TRUE(sprite->isFrameDisplayed(original));
}

TEST_F(AnimateTest, LoopsPlayTheFramesAgainWithinOneRun) {
    auto animate = Animate::create(walk(false, 2));
    EXPECT_FLOAT_EQ(animate->getDuration(), 2.0f);
    sprite->runAction(animate);
    const std::pair<int, SpriteFramePtr> expected[] = {{1, frameA}, {30, frameB}, {30, frameA}, {30, frameB}};
    for (const auto& [count, frame] : expected) {
        frames(count);
        EXPECT_TRUE(sprite->isFrameDisplayed(frame));
    }
    frames(30);
    EXPECT_EQ(sprite->getNumberOfRunningActions(), 0u);
    EXPECT_TRUE(sprite->isFrameDisplayed(frameB));
}

TEST_F(AnimateTest, TargetsThatAreNotSpritesOrThatDieAreSafe) {
    auto plain = Node::create();
    scene->addChild(plain);
    plain->runAction(Animate::create(walk(true)));
    frames(61);
    EXPECT_EQ(plain->getNumberOfRunningActions(), 0u);

    // The sprite is destroyed while its animation runs: the action ends with it, nothing is touched.
    {
        auto doomed = Sprite::createWithSpriteFrame(original);
        scene->addChild(doomed);
        doomed->runAction(Animate::create(walk(true)));
        frames(10);
        doomed->removeFromParent();
    }
    frames(2);

    auto empty = Animation::create();
    sprite->runAction(Animate::create(empty));
    frames(2);
    EXPECT_TRUE(sprite->isFrameDisplayed(original));
    EXPECT_EQ(Animate::create(nullptr), nullptr);
}

TEST_F(AnimateTest, CacheKeepsAnimationsByNameAndReplacesOnAdd) {
    AnimationCache* cache = AnimationCache::getInstance();
    EXPECT_EQ(cache->getAnimation("class01_lv01_walk"), nullptr);
    auto first = walk(true);
    cache->addAnimation(first, "class01_lv01_walk");
    EXPECT_EQ(cache->getAnimation("class01_lv01_walk"), first);
    auto second = walk(false);
    cache->addAnimation(second, "class01_lv01_walk");
    EXPECT_EQ(cache->getAnimation("class01_lv01_walk"), second);
    cache->addAnimation(nullptr, "class01_lv01_walk");
    EXPECT_EQ(cache->getAnimation("class01_lv01_walk"), second);
    cache->removeAnimation("class01_lv01_walk");
    EXPECT_EQ(cache->getAnimation("class01_lv01_walk"), nullptr);
    EXPECT_TRUE(logLines.empty());

    // Frames from files: a missing one is logged and left out.
    auto fromFiles = Animation::create();
    fromFiles->addSpriteFrameWithFile("picture.png");
    fromFiles->addSpriteFrameWithFile("no_such_frame_file.png");
    EXPECT_EQ(fromFiles->getFrames().size(), 1u);
    EXPECT_EQ(logCount("no_such_frame_file.png"), 1u);
}

}  // namespace
