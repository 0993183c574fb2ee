/*
 * Tests sprites from both ends: what they report about size, frame and texture, and what they
 * draw. The fixture loads one sprite sheet into the shared frame cache, and later lookups by frame
 * name go through it. Light checks replay a sprite into the recorder and look at source and quad.
 * The two picture tests build a node tree, render it off screen, probe single pixels for single
 * features, then compare the whole with a golden picture.
 */
#include "platform/sprite.h"

#include "RenderTest.h"
#include "platform/render_texture.h"
#include "platform/scene.h"
#include "platform/sprite_frame.h"

using namespace engine;

namespace {
class SpriteTest : public RenderTest {
protected:
    void SetUp() override {
        RenderTest::SetUp();
        // The base set-up has to run before this, as it empties the frame cache and sets the asset
        // folder where sheet.plist is found.
        SpriteFrameCache::getInstance()->addSpriteFramesWithFile("sheet.plist");
        ASSERT_TRUE(SpriteFrameCache::getInstance()->hasSpriteFrame("arrow.png"));
        // Drops whatever loading the sheet logged, so tests can expect an empty log or exact
        // counts.
        logLines.clear();
    }

    static SpritePtr frameAt(const std::string& frame, float x, float y) {
        // Positions are of the centre, since sprites anchor at (0.5, 0.5). The name must be in the
        // sheet: an unknown one gives a null sprite, and the next line uses it unchecked.
        auto sprite = Sprite::createWithSpriteFrameName(frame);
        sprite->setPosition(x, y);
        return sprite;
    }
};

TEST_F(SpriteTest, ContentSizeIsThePictureInPointsWithTheAnchorAtTheCentre) {
    struct Case {
        const char* what;
        SpritePtr sprite;
        Size size;
    };
    TexturePtr sheet = TextureCache::getInstance()->addImage("sheet.png");
    // The sprites are made while this table is initialised, after the log was cleared, so the last
    // check covers their creation too.
    const Case cases[] = {
        {"picture file", Sprite::create("picture.png"), Size(24, 40)},
        {"rectangle of a file", Sprite::create("picture.png", Rect(2, 3, 10, 5)), Size(10, 5)},
        {"sheet frame", Sprite::createWithSpriteFrameName("gauge.png"), Size(96, 16)},
        {"whole texture", Sprite::createWithTexture(sheet), Size(128, 64)},
        {"texture rectangle", Sprite::createWithTexture(sheet, Rect(32, 0, 32, 32)), Size(32, 32)},
        {"empty", Sprite::create(), Size(0, 0)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_NE(c.sprite, nullptr);
        EXPECT_EQ(c.sprite->getContentSize(), c.size);
        EXPECT_EQ(c.sprite->getAnchorPoint(), Vec2(0.5f, 0.5f));
    }
    EXPECT_TRUE(logLines.empty());
}

TEST_F(SpriteTest, MissingPictureOrFrameIsOneLogLineAndNoSprite) {
    EXPECT_EQ(Sprite::create("no_such_picture.png"), nullptr);
    EXPECT_EQ(logCount("no_such_picture.png"), 1u);
    EXPECT_EQ(Sprite::createWithSpriteFrameName("no_such_frame.png"), nullptr);
    EXPECT_EQ(logCount("no_such_frame.png"), 1u);
    EXPECT_EQ(Sprite::createWithSpriteFrame(nullptr), nullptr);
    EXPECT_EQ(Sprite::createWithTexture(nullptr), nullptr);

    // An existing sprite keeps its picture when asked for one that is not there.
    auto sprite = Sprite::createWithSpriteFrameName("red.png");
    const SpriteFramePtr before = sprite->getSpriteFrame();
    sprite->setSpriteFrame("missing_frame.png");
    sprite->setSpriteFrame(SpriteFramePtr());
    sprite->setTexture("missing_picture.png");
    EXPECT_TRUE(sprite->isFrameDisplayed(before));
    EXPECT_EQ(sprite->getContentSize(), Size(32, 32));
    EXPECT_EQ(logCount("missing_frame.png"), 1u);
    EXPECT_EQ(logCount("missing_picture.png"), 1u);

    // An empty sprite draws nothing and does not fail.
    RecordingRenderer recorder;
    drawAlone(*Sprite::create(), recorder);
    EXPECT_TRUE(recorder.draws.empty());
}

TEST_F(SpriteTest, FrameChangesFollowTheFrameAndKeepTheTextureShared) {
    auto sprite = Sprite::createWithSpriteFrameName("arrow.png");
    auto gauge = SpriteFrameCache::getInstance()->getSpriteFrameByName("gauge.png");
    sprite->setSpriteFrame(gauge);
    EXPECT_EQ(sprite->getSpriteFrame(), gauge);
    EXPECT_TRUE(sprite->isFrameDisplayed(gauge));
    EXPECT_EQ(sprite->getContentSize(), Size(96, 16));
    EXPECT_EQ(sprite->getTextureRect(), Rect(0, 32, 96, 16));
    EXPECT_EQ(sprite->getTexture(), gauge->getTexture());

    // A frame made from a plain texture still describes what is shown, so it can be restored.
    auto picture = Sprite::create("picture.png");
    // This sprite was made without a named frame, so one has to be built from what it shows;
    // giving it to another sprite carries the 24x40 size along.
    SpriteFramePtr made = picture->getSpriteFrame();
    ASSERT_NE(made, nullptr);
    sprite->setSpriteFrame(made);
    EXPECT_EQ(sprite->getContentSize(), Size(24, 40));
    EXPECT_TRUE(picture->isFrameDisplayed(made));
    EXPECT_FALSE(picture->isFrameDisplayed(gauge));
}

TEST_F(SpriteTest, FlipsRunTheSourceBackwardsAndKeepTheQuad) {
    auto sprite = Sprite::createWithSpriteFrameName("red.png");
    sprite->setFlippedX(true);
    RecordingRenderer recorder;
    drawAlone(*sprite, recorder);
    ASSERT_EQ(recorder.draws.size(), 1u);
    // The frame covers x 32 to 64 of the sheet. Flipped, the source starts at the right edge, 64,
    // with width -32; a vertical flip likewise starts at y 32 with height -32.
    EXPECT_EQ(recorder.draws[0].source, Rect(64, 0, -32, 32));
    EXPECT_EQ(recorder.draws[0].quad, Rect(0, 0, 32, 32));
    sprite->setFlippedX(false);
    sprite->setFlippedY(true);
    // Draws pile up across calls, so without this draws[0] would still be the first flip.
    recorder.draws.clear();
    drawAlone(*sprite, recorder);
    EXPECT_EQ(recorder.draws[0].source, Rect(32, 32, 32, -32));
}

// Tint, opacity (own and cascaded), z-order, rotation, scale and flips, over a solid background.
TEST_F(SpriteTest, DrawsTintOpacityOrderRotationScaleAndFlips) {
    auto root = Node::create();
    root->addChild(LayerColor::create(Color4B{40, 40, 60, 255}, 256, 256), -10);

    root->addChild(frameAt("arrow.png", 24, 232));
    auto tinted = frameAt("arrow.png", 64, 232);
    tinted->setColor(Color3B{255, 128, 0});
    root->addChild(tinted);
    auto faded = frameAt("arrow.png", 104, 232);
    faded->setOpacity(128);
    root->addChild(faded);
    auto rotated = frameAt("arrow.png", 144, 232);
    rotated->setRotation(90);  // clockwise: the arrow points down
    root->addChild(rotated);
    auto flippedX = frameAt("arrow.png", 184, 232);
    flippedX->setFlippedX(true);
    root->addChild(flippedX);
    auto flippedY = frameAt("arrow.png", 224, 232);
    flippedY->setFlippedY(true);
    root->addChild(flippedY);

    // z-order: the red square is added first but drawn above the disc.
    auto red = frameAt("red.png", 40, 170);
    root->addChild(red, 2);
    root->addChild(frameAt("walk_a.png", 56, 160), 1);

    auto scaled = frameAt("arrow.png", 130, 165);
    scaled->setScale(2.0f, 1.0f);
    scaled->setRotation(30);
    root->addChild(scaled);

    // The parent's opacity cascades; its tint does not (colour cascade is off by default).
    auto parent = frameAt("red.png", 210, 165);
    parent->setOpacity(128);
    parent->setColor(Color3B{0, 0, 255});
    auto child = Sprite::createWithSpriteFrameName("walk_b.png");
    // Child positions count from the parent's bottom-left corner, so the child is centred on the
    // red square's bottom-right one.
    child->setPosition(32, 0);
    parent->addChild(child);
    root->addChild(parent);

    auto picture = Sprite::create("picture.png");
    picture->setPosition(60, 70);
    // Scaled to 72x120, it spans x 24 to 96 and y 10 to 130, clear of the sprites above.
    picture->setScale(3.0f);
    picture->setAnchorPoint(Vec2(0.5f, 0.5f));
    root->addChild(picture);
    auto hidden = frameAt("red.png", 200, 70);
    hidden->setVisible(false);
    root->addChild(hidden);

    auto target = RenderTexture::create(256, 256);
    target->renderNode(*root);

    EXPECT_EQ(pixelAt(*target, 24 - 8, 232), (Color4B{255, 255, 255, 255}));  // arrow body
    const Color4B orange = pixelAt(*target, 64 - 8, 232);
    EXPECT_EQ(orange.r, 255);
    EXPECT_NEAR(orange.g, 128, 1);
    EXPECT_EQ(orange.b, 0);
    const Color4B half = pixelAt(*target, 104 - 8, 232);  // white at half over (40, 40, 60)
    // 255 * 128/255 + 40 * 127/255 is 148, and blue with 60 underneath gives 158.
    EXPECT_NEAR(half.r, 148, 2);
    EXPECT_NEAR(half.b, 158, 2);
    EXPECT_EQ(pixelAt(*target, 144, 232 - 12), (Color4B{255, 255, 255, 255}));  // rotated head, below the centre
    // Each flip moves the mark along one axis only, so together they place it at the top left of
    // the unflipped arrow.
    EXPECT_EQ(pixelAt(*target, 184 + 14, 232 + 14), (Color4B{255, 0, 0, 255}));  // X flip: mark at top-right
    EXPECT_EQ(pixelAt(*target, 224 - 14, 232 - 14), (Color4B{255, 0, 0, 255}));  // Y flip: mark at bottom-left
    // The red square spans x 24 to 56 and y 154 to 186, so this point is in it and also 6 left and
    // 5 up from the disc's centre.
    EXPECT_EQ(pixelAt(*target, 50, 165), (Color4B{255, 40, 40, 255}));           // red square above the disc
    EXPECT_EQ(pixelAt(*target, 200, 70), (Color4B{40, 40, 60, 255}));            // hidden: background only
    // The turned and stretched arrow, the cascading parent and the enlarged picture have no pixel
    // check of their own and rest on this comparison.
    EXPECT_TRUE(matchesGolden(*target, "render_sprites"));
}

TEST_F(SpriteTest, SheetFramesDrawTheirOwnRectangles) {
    auto root = Node::create();
    root->addChild(LayerColor::create(Color4B{0, 0, 0, 255}, 192, 96), -1);
    const char* names[] = {"arrow.png", "red.png", "walk_a.png", "walk_b.png"};
    for (int i = 0; i < 4; ++i) root->addChild(frameAt(names[i], 24.0f + 48.0f * static_cast<float>(i), 72));
    root->addChild(frameAt("gauge.png", 56, 32));
    auto stripes = frameAt("stripes.png", 152, 32);
    // The sprite is now 48 wide around x 152, so 128 to 176; the probes at 132 and 172 sit 4
    // points inside its first and last visible stripe.
    stripes->setTextureRect(Rect(8, 48, 48, 16));  // leaves out the first and last stripe
    root->addChild(stripes);

    auto target = RenderTexture::create(192, 96);
    target->renderNode(*root);
    EXPECT_EQ(pixelAt(*target, 72, 72), (Color4B{255, 40, 40, 255}));
    EXPECT_EQ(pixelAt(*target, 120, 72), (Color4B{40, 200, 40, 255}));
    EXPECT_EQ(pixelAt(*target, 168, 72), (Color4B{40, 80, 255, 255}));
    EXPECT_EQ(pixelAt(*target, 152 - 20, 32), (Color4B{255, 128, 0, 255}));  // second stripe comes first
    EXPECT_EQ(pixelAt(*target, 152 + 20, 32), (Color4B{128, 0, 255, 255}));
    EXPECT_TRUE(matchesGolden(*target, "render_sheet_frames"));
}

}  // namespace
