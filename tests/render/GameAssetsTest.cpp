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
