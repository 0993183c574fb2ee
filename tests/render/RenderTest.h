#pragma once
// Shared set-up of the drawing tests: fixture assets under tests/data/render as the asset folder,
// empty caches, a fresh Director, collected log lines, and comparison with golden pictures.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/geometry.h"
#include "platform/renderer.h"

namespace engine {
class Label;
class Node;
class RenderTexture;
}

class RenderTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    static std::string fixturePath(const std::string& name) { return std::string(TEST_DATA_DIR) + "/render/" + name; }
    static std::string ipaGothic() { return "/usr/share/fonts/opentype/ipafont-gothic/ipag.ttf"; }
    // Lines logged since SetUp that contain `part`.
    size_t logCount(const std::string& part) const;

    std::vector<std::string> logLines;
    std::string tempFolder;  // ends in '/'
};

// Keeps what was drawn, in design points, so a test can check layout without pixels.
class RecordingRenderer final : public engine::Renderer {
public:
    struct Draw {
        const engine::Texture* texture;
        engine::Rect source;
        engine::Rect quad;  // node space
        engine::Rect bounds;  // design points, after the transform
        engine::DrawState state;
    };
    void drawTexture(const engine::Texture& texture, const engine::Rect& source, const engine::Rect& quad,
                     const engine::DrawState& state) override;
    void fillRect(const engine::Rect&, const engine::Color4B&, const engine::DrawState&) override { ++fills; }
    void pushClip(const engine::Rect&, const engine::DrawState&) override {}
    void popClip() override {}
    bool wantsPictures() const override { return asksForPictures; }

    bool asksForPictures = false;
    std::vector<Draw> draws;
    int fills = 0;
};

// Pixel at a design point (y up) of an off-screen picture.
engine::Color4B pixelAt(const engine::RenderTexture& picture, float x, float y);

// Draws a node as the only thing on screen (its parent's space is the design space).
void drawAlone(engine::Node& node, engine::Renderer& renderer);

// Widest line of a label as drawn where it is shown, in its parent's points: from the first glyph
// cell to the last of a bitmap-font line, the whole picture of a TrueType text.
float widestShownLine(engine::Label& label);

// Compares a picture with tests/data/golden/<name>.png: mean absolute difference per channel
// below 2 and no channel off by 40 or more. UPDATE_GOLDEN=1 rewrites the golden instead. On a
// mismatch the actual picture is written under the build folder and its path is in the message.
::testing::AssertionResult matchesGolden(const engine::RenderTexture& picture, const std::string& name);
