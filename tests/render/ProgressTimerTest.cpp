/*
 * Checks a bar gauge that shows part of a sprite according to its percentage. The midpoint says
 * where the bar grows from and the change rate says along which axes it shrinks. The tests go from
 * the computed fraction to the recorded draw, then to actions that move the percentage over time,
 * and finally to a rendered picture.
 */
#include "platform/progress_timer.h"

#include "RenderTest.h"
#include "platform/director.h"
#include "platform/render_texture.h"
#include "platform/scene.h"

using namespace engine;

namespace {
class ProgressTimerTest : public RenderTest {
protected:
    // The base set-up runs first; the sheet is then loaded because gauge() looks its sprite up by
    // frame name.
    void SetUp() override {
        RenderTest::SetUp();
        SpriteFrameCache::getInstance()->addSpriteFramesWithFile("sheet.plist");
    }
    static std::shared_ptr<ProgressTimer> gauge(const Vec2& midpoint, const Vec2& rate, float percent) {
        auto timer = ProgressTimer::create(Sprite::createWithSpriteFrameName("gauge.png"));
        timer->setType(ProgressTimer::Type::Bar);
        timer->setMidpoint(midpoint);
        timer->setBarChangeRate(rate);
        timer->setPercentage(percent);
        return timer;
    }
};

TEST_F(ProgressTimerTest, ShownPartFollowsMidpointRateAndPercentage) {
    struct Case {
        Vec2 midpoint, rate;
        float percent;
        Rect shown;
    };
    // Along an axis with rate 1 the shown size is the percentage, and the start is midpoint * (1 -
    // size): midpoint 1 at 25 % starts at 0.75, midpoint 0.5 at 50 % at 0.25. An axis with rate 0
    // is shown in full whatever its midpoint, as the last case has for y.
    const Case cases[] = {
        {{0, 0}, {1, 0}, 50, Rect(0, 0, 0.5f, 1)},          // life gauge: empties towards the left end
        {{0, 0}, {1, 0}, 100, Rect(0, 0, 1, 1)},
        {{0, 0}, {1, 0}, 0, Rect(0, 0, 0, 1)},
        {{1, 0}, {1, 0}, 25, Rect(0.75f, 0, 0.25f, 1)},     // fills from the right
        {{0.5f, 0.5f}, {1, 0}, 50, Rect(0.25f, 0, 0.5f, 1)},  // grows from the middle
        {{0, 0}, {0, 1}, 30, Rect(0, 0, 1, 0.3f)},          // vertical
        {{0.5f, 0.5f}, {1, 1}, 50, Rect(0.25f, 0.25f, 0.5f, 0.5f)},
        {{0, 0}, {1, 0}, 150, Rect(0, 0, 1, 1)},            // clamped
        {{0, 0}, {1, 0}, -20, Rect(0, 0, 0, 1)},
        {{-1, 2}, {1, 0}, 40, Rect(0, 0, 0.4f, 1)},         // midpoint clamped into the sprite
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "midpoint " << c.midpoint.x << "," << c.midpoint.y << " rate " << c.rate.x << ","
                                        << c.rate.y << " at " << c.percent);
        const Rect shown = gauge(c.midpoint, c.rate, c.percent)->getShownFraction();
        EXPECT_NEAR(shown.minX(), c.shown.minX(), 1e-5);
        EXPECT_NEAR(shown.minY(), c.shown.minY(), 1e-5);
        EXPECT_NEAR(shown.size.width, c.shown.size.width, 1e-5);
        EXPECT_NEAR(shown.size.height, c.shown.size.height, 1e-5);
    }
}

TEST_F(ProgressTimerTest, DrawsOnlyTheShownPartOfThePicture) {
    auto timer = gauge({0, 0}, {1, 0}, 25);
    RecordingRenderer recorder;
    drawAlone(*timer, recorder);
    ASSERT_EQ(recorder.draws.size(), 1u);
    // A quarter of the 96 by 16 sprite is 24 wide, and quad and source are cut alike, so the
    // picture is cropped and not squeezed. The content size stays that of the whole sprite, which
    // keeps the layout still while the bar moves.
    EXPECT_EQ(recorder.draws[0].quad, Rect(0, 0, 24, 16));
    EXPECT_EQ(recorder.draws[0].source, Rect(0, 32, 24, 16));
    EXPECT_EQ(timer->getContentSize(), Size(96, 16));

    timer->setPercentage(0);
    recorder.draws.clear();
    drawAlone(*timer, recorder);
    EXPECT_TRUE(recorder.draws.empty());
    EXPECT_EQ(ProgressTimer::create(nullptr), nullptr);
}

TEST_F(ProgressTimerTest, ProgressActionsMoveThePercentage) {
    auto scene = Scene::create();
    Director::getInstance()->runWithScene(scene);
    Director::getInstance()->mainLoopStep();
    auto timer = gauge({0, 0}, {1, 0}, 100);
    scene->addChild(timer);
    timer->runAction(ProgressTo::create(1.0f, 0));
    // The steps count as 1/60 second each: 30 of them are half of the one-second action, and 30
    // more end it.
    for (int i = 0; i < 30; ++i) Director::getInstance()->mainLoopStep();
    EXPECT_NEAR(timer->getPercentage(), 50, 0.5);
    for (int i = 0; i < 30; ++i) Director::getInstance()->mainLoopStep();
    EXPECT_FLOAT_EQ(timer->getPercentage(), 0);

    timer->runAction(ProgressFromTo::create(0.5f, 20, 80));
    Director::getInstance()->mainLoopStep();
    // One step is 1/30 of the half second, so the value has moved by 60 / 30 = 2 from its start at
    // 20.
    EXPECT_NEAR(timer->getPercentage(), 22, 0.5);
    for (int i = 0; i < 30; ++i) Director::getInstance()->mainLoopStep();
    EXPECT_FLOAT_EQ(timer->getPercentage(), 80);
}

TEST_F(ProgressTimerTest, BarsDrawAtTheirPercentages) {
    auto root = Node::create();
    root->addChild(LayerColor::create(Color4B{20, 20, 20, 255}, 128, 160), -1);
    const std::pair<Vec2, float> bars[] = {{{0, 0}, 100}, {{0, 0}, 60}, {{0, 0}, 33}, {{1, 0}, 40}, {{0.5f, 0}, 50}};
    // Bars are 16 high and 24 apart, which leaves a gap of 8 between them. The second is centred
    // at y 124 and the fourth at 76, the heights sampled below.
    float y = 148;
    for (const auto& [midpoint, percent] : bars) {
        auto timer = gauge(midpoint, {1, 0}, percent);
        timer->setPosition(64, y);
        root->addChild(timer);
        y -= 24;
    }
    auto vertical = gauge({0, 0}, {0, 1}, 50);
    vertical->setPosition(64, 24);
    vertical->setOpacity(160);
    root->addChild(vertical);

    auto target = RenderTexture::create(128, 160);
    target->renderNode(*root);
    // A bar 96 wide centred on 64 begins at x 16. At 60 % it ends 57.6 further on, so 62 is
    // background and 50 is bar. The 40 % bar that fills from the right begins at 57.6, so 40 is
    // background and 70 is bar.
    EXPECT_EQ(pixelAt(*target, 16 + 62, 124), (Color4B{20, 20, 20, 255}));  // past 60 % of 96
    EXPECT_NE(pixelAt(*target, 16 + 50, 124), (Color4B{20, 20, 20, 255}));
    EXPECT_EQ(pixelAt(*target, 16 + 40, 76), (Color4B{20, 20, 20, 255}));   // right-anchored 40 %
    EXPECT_NE(pixelAt(*target, 16 + 70, 76), (Color4B{20, 20, 20, 255}));
    EXPECT_TRUE(matchesGolden(*target, "render_progress_bars"));
}

}  // namespace
