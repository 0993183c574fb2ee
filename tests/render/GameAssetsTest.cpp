// The game's generated font and sprite sheets, read by the drawing code. Skipped until the
// build has generated them (the "resources" target).

#include <filesystem>

#include "RenderTest.h"
#include "platform/files.h"
#include "platform/label.h"
#include "platform/render_texture.h"
#include "platform/sprite.h"

using namespace engine;

namespace {
namespace fs = std::filesystem;

class GameAssetsTest : public RenderTest {
protected:
    void SetUp() override {
        RenderTest::SetUp();
        generated = GAME_GENERATED_RESOURCES;
        if (!fs::exists(generated / "fonts/a-oft_maru_fork_pro.fnt")) GTEST_SKIP() << "game resources not generated yet";
        FileUtils::setAssetSearchPaths({(generated / "ui").string() + "/", generated.string() + "/"});
    }
    fs::path generated;
};

TEST_F(GameAssetsTest, GameFontDrawsJapaneseText) {
    auto label = Label::createWithBMFont("fonts/a-oft_maru_fork_pro.fnt", "0/秒\nプレイ中", TextHAlignment::CENTER);
    ASSERT_TRUE(label->hasFont());
    EXPECT_EQ(label->getLineCount(), 2u);
    EXPECT_GT(label->getContentSize().width, 100);
    RecordingRenderer recorder;
    drawAlone(*label, recorder);
    EXPECT_EQ(recorder.draws.size(), 7u);  // every character has a glyph
    EXPECT_TRUE(logLines.empty()) << logLines.front();
}

// The game's labels are 50-point glyphs scaled to their point size; a width given to one is the
// width of its lines on the screen: at most that, and for a text that wraps, most of it.
TEST_F(GameAssetsTest, ScaledGameFontTextFillsTheWidthItIsGiven) {
    const char* tutorial = "最初の仲間を呼びましょう！矢印の先のボタンを押して「農民」を解放してください。";
    const char* message = "扉を15回タップすると解放できます。タップするたびに1,200人の仲間が現れます。";
    struct Case {
        const char* text;
        int pointSize;
        float width;
    };
    const Case cases[] = {
        {tutorial, 25, 455},  // a tutorial dialog
        {message, 28, 480},   // a message dialog
        {message, 30, 530},   // a yes/no dialog
        {tutorial, 25, 200},  // a name plate
        {tutorial, 23, 300},  // a heading
        {message, 22, 540},   // a row of the class panel
        {tutorial, 15, 160},  // a speech balloon
        {"扉", 25, 455},      // shorter than the width: one line
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.pointSize << " points at " << c.width << ": " << c.text);
        auto label = Label::createWithBMFont("fonts/a-oft_maru_fork_pro.fnt", c.text, TextHAlignment::CENTER);
        ASSERT_TRUE(label->hasFont());
        label->setScale(static_cast<float>(c.pointSize) / 50.0f);
        label->setMaxLineWidth(c.width);
        const float widest = widestShownLine(*label);
        EXPECT_LE(widest, c.width);
        if (label->getLineCount() > 1) {
            EXPECT_GT(widest, 0.75f * c.width);
        }
        EXPECT_FLOAT_EQ(label->getContentSize().width * label->getScale(), c.width);
    }
    EXPECT_TRUE(logLines.empty()) << logLines.front();
}

TEST_F(GameAssetsTest, EverySheetLoadsAndItsFramesDraw) {
    if (!fs::is_directory(generated / "ui")) GTEST_SKIP() << "sheets not generated yet";
    size_t sheets = 0;
    for (const auto& entry : fs::recursive_directory_iterator(generated / "ui")) {
        if (entry.path().extension() != ".plist") continue;
        const std::string name = entry.path().string();
        SCOPED_TRACE(name);
        const ValueMap manifest = FileUtils::getValueMapFromFile(name);
        if (!manifest.count("frames")) continue;  // other property lists
        ++sheets;
        SpriteFrameCache::getInstance()->addSpriteFramesWithFile(name);
        EXPECT_TRUE(SpriteFrameCache::getInstance()->isSpriteFramesWithFileLoaded(name));
        for (const auto& [frame, rect] : manifest.at("frames").asValueMap()) {
            auto sprite = Sprite::createWithSpriteFrameName(frame);
            ASSERT_NE(sprite, nullptr) << frame;
            EXPECT_EQ(sprite->getContentSize(), Size(rect.at("w").asFloat(), rect.at("h").asFloat())) << frame;
        }
    }
    EXPECT_GT(sheets, 0u);
    EXPECT_TRUE(logLines.empty()) << logLines.front();
}

}  // namespace
