/*
 * Runs the golden comparison on altered copies of a stored picture. The golden is loaded as a
 * texture and painted into a render texture of the same size, with or without a coloured block on
 * top, and matchesGolden then has to accept or refuse the result. The last calls cover a picture
 * of another size and a golden that does not exist.
 */
#include <filesystem>

#include "RenderTest.h"
#include "platform/render_texture.h"
#include "platform/sdl_renderer.h"
#include "platform/texture.h"

using namespace engine;

namespace {
using GoldenComparisonTest = RenderTest;

// The comparison itself: small differences pass, real ones fail and leave the actual picture.
TEST_F(GoldenComparisonTest, ToleratesNoiseButNotChanges) {
    if (std::getenv("UPDATE_GOLDEN") != nullptr) GTEST_SKIP() << "would overwrite a golden";
    TexturePtr golden = Texture::createWithFile(std::string(TEST_DATA_DIR) + "/golden/render_sheet_frames.png");
    ASSERT_NE(golden, nullptr);
    auto copy = RenderTexture::create(golden->getPixelsWide(), golden->getPixelsHigh());
    // An empty rect has width 0 and paints nothing over the golden, so redraw(Rect(), ...) gives a
    // plain copy.
    auto redraw = [&](const Rect& changed, const Color4B& colour) {
        copy->begin();
        const DrawState state;
        copy->getRenderer().drawTexture(*golden, Rect(0, 0, 192, 96), Rect(0, 0, 192, 96), state);
        if (changed.size.width > 0) copy->getRenderer().fillRect(changed, colour, state);
        copy->end();
    };
    redraw(Rect(), Color4B{});
    EXPECT_TRUE(matchesGolden(*copy, "render_sheet_frames"));

    redraw(Rect(100, 50, 1, 1), Color4B{30, 30, 30, 255});  // one pixel, off by 30
    EXPECT_TRUE(matchesGolden(*copy, "render_sheet_frames"));

    // 3,600 of the 18,432 pixels are painted blue, about a fifth of the picture.
    redraw(Rect(0, 0, 60, 60), Color4B{0, 0, 255, 255});
    const auto result = matchesGolden(*copy, "render_sheet_frames");
    EXPECT_FALSE(result);
    const std::string message = result.message();
    const std::string actual =
        (std::filesystem::path(GAME_GENERATED_RESOURCES).parent_path() / "test-output/render/render_sheet_frames.png").string();
    EXPECT_NE(message.find(actual), std::string::npos) << message;
    EXPECT_TRUE(std::filesystem::exists(actual));

    auto wrongSize = RenderTexture::create(10, 10);
    EXPECT_FALSE(matchesGolden(*wrongSize, "render_sheet_frames"));
    EXPECT_FALSE(matchesGolden(*wrongSize, "no_such_golden"));
}

}  // namespace
