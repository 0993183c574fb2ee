/*
 * Gives each drawing test a known starting state and the means to judge what was drawn. Set-up and
 * tear-down both drop the process-wide caches, the Director and the file settings, so leftovers of
 * one test don't reach the next, and the log sink writes into the fixture only in between. Layout
 * is checked by replaying a node into a recorder, while pixels are read from an off-screen picture
 * or compared with a stored one. The helpers turn y-up design points into the picture's y-down
 * rows.
 */
#include "RenderTest.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <utility>
#include <vector>

#include "platform/animation.h"
#include "platform/director.h"
#include "platform/files.h"
#include "platform/label.h"
#include "platform/log.h"
#include "platform/node.h"
#include "platform/render_texture.h"
#include "platform/sprite_frame.h"
#include "platform/texture.h"

using namespace engine;

namespace {
void resetCaches() {
    AnimationCache::destroyInstance();
    SpriteFrameCache::destroyInstance();
    TextureCache::destroyInstance();
    Label::purgeCachedFonts();
}
}  // namespace

void RenderTest::SetUp() {
    resetCaches();
    Director::destroyInstance();
    FileUtils::reset();
    // mkdtemp replaces the six X's in place, hence a writable string rather than a temporary;
    // tests get separate folders, even when run in parallel.
    std::string pattern = (std::filesystem::temp_directory_path() / "render-test-XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    tempFolder = pattern + "/";
    FileUtils::setAssetSearchPaths({std::string(TEST_DATA_DIR) + "/render/"});
    FileUtils::setWritablePath(tempFolder);
    // The sink holds `this`, so TearDown has to replace it before the fixture goes away.
    Log::setSink([this](LogLevel, const std::string& line) { logLines.push_back(line); });
}

void RenderTest::TearDown() {
    Director::destroyInstance();
    resetCaches();
    Log::setSink({});
    FileUtils::reset();
    std::error_code ignored;
    std::filesystem::remove_all(tempFolder, ignored);
}

size_t RenderTest::logCount(const std::string& part) const {
    size_t count = 0;
    for (const auto& line : logLines) count += line.find(part) != std::string::npos ? 1 : 0;
    return count;
}

void RecordingRenderer::drawTexture(const Texture& texture, const Rect& source, const Rect& quad, const DrawState& state) {
    // Two opposite corners are enough for moves, scales and mirrors. With x scale -1 and tx 90, a
    // quad from 0 to 20 maps to 90 and 70, and min and fabs turn that into a box at 70, 20 wide.
    const Vec2 a = state.transform.apply(quad.origin);
    const Vec2 b = state.transform.apply(Vec2(quad.maxX(), quad.maxY()));
    const Rect bounds(std::min(a.x, b.x), std::min(a.y, b.y), std::fabs(b.x - a.x), std::fabs(b.y - a.y));
    draws.push_back(Draw{&texture, source, quad, bounds, state});
}

Color4B pixelAt(const RenderTexture& picture, float x, float y) {
    // Rows count from the top, so y 10 in a picture 100 high is row 89. floor, unlike a bare cast,
    // keeps -0.5 out of pixel 0.
    return picture.getPixel(static_cast<int>(std::floor(x)), picture.getHeight() - 1 - static_cast<int>(std::floor(y)));
}

void drawAlone(Node& node, Renderer& renderer) {
    DrawState state;
    state.transform = node.getNodeToParentTransform();
    state.color = node.getColor();
    state.opacity = node.getOpacity() / 255.0f;
    node.visit(renderer, state);
}

float widestShownLine(Label& label) {
    RecordingRenderer recorder;
    drawAlone(label, recorder);
    std::vector<std::pair<float, float>> extents;  // per line: min x, max x
    for (const auto& d : recorder.draws) {
        // A glyph's middle lies within its line even where its cell reaches into the next.
        const float fromTop = label.getContentSize().height - (d.quad.minY() + d.quad.maxY()) / 2;
        const auto line = static_cast<size_t>(std::max(0.0f, std::floor(fromTop / label.getLineHeight())));
        if (extents.size() <= line) extents.resize(line + 1, {1e9f, -1e9f});
        extents[line].first = std::min(extents[line].first, d.bounds.minX());
        extents[line].second = std::max(extents[line].second, d.bounds.maxX());
    }
    float widest = 0;
    // A line without glyphs still has its start values, and 1e9 taken from -1e9 is negative, so it
    // can't win over 0.
    for (const auto& [from, to] : extents) widest = std::max(widest, to - from);
    return widest;
}

::testing::AssertionResult matchesGolden(const RenderTexture& picture, const std::string& name) {
    const std::string golden = std::string(TEST_DATA_DIR) + "/golden/" + name + ".png";
    const char* update = std::getenv("UPDATE_GOLDEN");
    if (update != nullptr && std::string(update) == "1") {
        if (!picture.saveToFile(golden)) return ::testing::AssertionFailure() << "cannot write " << golden;
        return ::testing::AssertionSuccess() << "rewrote " << golden;
    }
    const std::filesystem::path outFolder =
        std::filesystem::path(GAME_GENERATED_RESOURCES).parent_path() / "test-output" / "render";
    std::error_code ignored;
    std::filesystem::create_directories(outFolder, ignored);
    const std::string actualPath = (outFolder / (name + ".png")).string();

    TexturePtr expected = Texture::createWithFile(golden);
    if (!expected) {
        picture.saveToFile(actualPath);
        return ::testing::AssertionFailure() << "no golden " << golden << " (run with UPDATE_GOLDEN=1); actual: " << actualPath;
    }
    // Checked before the loops, which use this picture's size to index the golden.
    if (expected->getPixelsWide() != picture.getWidth() || expected->getPixelsHigh() != picture.getHeight()) {
        picture.saveToFile(actualPath);
        return ::testing::AssertionFailure() << "size " << picture.getWidth() << "x" << picture.getHeight() << " differs from golden "
                                             << expected->getPixelsWide() << "x" << expected->getPixelsHigh()
                                             << "; actual: " << actualPath;
    }
    double total = 0;
    int worst = 0;
    for (int y = 0; y < picture.getHeight(); ++y) {
        for (int x = 0; x < picture.getWidth(); ++x) {
            const Color4B a = picture.getPixel(x, y);
            const Color4B e = expected->getPixel(x, y);
            const int d[4] = {std::abs(a.r - e.r), std::abs(a.g - e.g), std::abs(a.b - e.b), std::abs(a.a - e.a)};
            for (int v : d) {
                total += v;
                worst = std::max(worst, v);
            }
        }
    }
    const double mean = total / (4.0 * picture.getWidth() * picture.getHeight());
    // Both limits matter: one pixel wrong by 255 in one channel of a 256x256 picture moves the
    // mean by only 0.001, and the largest difference catches it.
    if (mean < 2.0 && worst < 40) return ::testing::AssertionSuccess();
    picture.saveToFile(actualPath);
    return ::testing::AssertionFailure() << name << ": mean difference " << mean << ", largest " << worst
                                         << "; actual picture: " << actualPath << ", golden: " << golden;
}
