// Loading a screen-sized layout of 200 widgets: the cost a screen pays each time it is built.

#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "platform/director.h"
#include "platform/files.h"
#include "platform/layout_loader.h"
#include "platform/log.h"
#include "platform/sprite_frame.h"
#include "platform/texture.h"

namespace {

constexpr int kRows = 20;  // 1 root + 20 rows of 10 widgets = 201 widgets

// Registers a plain picture made in memory, four bytes a pixel and every byte 200, under the name
// the layout's image fields use. The benchmark therefore writes no image files: the layout's
// folder holds just the JSON.
void addFrame(const std::string& name, int width, int height) {
    std::vector<uint8_t> pixels(static_cast<size_t>(width * height * 4), 200);
    auto texture = engine::Texture::createWithPixels(width, height, pixels);
    engine::SpriteFrameCache::getInstance()->addSpriteFrame(
        engine::SpriteFrame::create(texture, engine::Rect(0, 0, static_cast<float>(width), static_cast<float>(height))),
        name);
}

// Rows like the class rows of a screen: a panel, its picture, buttons, icons and two texts.
std::string layoutOf200Widgets() {
    // The root's height of 4000 holds all the rows: the last starts at 19 × 193 = 3667 and ends at
    // 3860.
    std::string json = R"({"kind": "Layout", "name": "root", "size": [640, 4000], "children": [)";
    for (int row = 0; row < kRows; ++row) {
        const std::string n = std::to_string(row);
        // JSON allows no trailing comma, so the separator goes before each row but the first.
        if (row > 0) json += ",";
        // One panel with nine children makes the ten widgets a row counts for. The row number ends
        // every name, as in txtName0 to txtName19, which keeps names unique and lets a search by
        // name have one possible match. Adding or removing a widget here changes the total that
        // the widgets counter works out from kRows * 10.
        json += R"({"kind": "Panel", "name": "row)" + n + R"(", "position": [0, )" + std::to_string(row * 193) +
                R"(], "size": [640, 193], "children": [)"
                R"({"kind": "ImageView", "name": "imgBack)" + n + R"(", "image": "row.png", "position": [320, 96]},)"
                R"({"kind": "Button", "name": "btnLvUp)" + n + R"(", "image": "button.png", "pressedImage": "button_on.png", "position": [540, 60]},)"
                R"({"kind": "Button", "name": "btnClass01_)" + n + R"(", "image": "button.png", "position": [100, 60], "tag": 1},)"
                R"({"kind": "Button", "name": "btnClass02_)" + n + R"(", "image": "button.png", "position": [220, 60], "tag": 2},)"
                R"({"kind": "ImageView", "name": "imgLockLeft)" + n + R"(", "image": "icon.png", "position": [40, 150]},)"
                R"({"kind": "ImageView", "name": "imgLockRight)" + n + R"(", "image": "icon.png", "position": [600, 150]},)"
                R"({"kind": "ImageView", "name": "imgStatus)" + n + R"(", "image": "icon.png", "position": [320, 150], "opacity": 128},)"
                R"({"kind": "TextBMFont", "name": "txtLevel)" + n + R"(", "size": [100, 30], "position": [320, 100]},)"
                R"({"kind": "Text", "name": "txtName)" + n + R"(", "text": "クラス)" + n + R"(", "fontSize": 24, "color": [0, 0, 0], "position": [320, 40]})"
                R"(]})";
    }
    json += "]}";
    return json;
}

class LayoutFixture : public benchmark::Fixture {
public:
    // The library calls this before each run of a benchmark body, and may run a body several times
    // while it settles on an iteration count. The setup must therefore be repeatable, and none of
    // it is timed.
    void SetUp(const benchmark::State&) override {
        engine::Log::setMinimumLevel(engine::LogLevel::Warning);
        addFrame("row.png", 640, 193);
        addFrame("button.png", 100, 60);
        addFrame("button_on.png", 100, 60);
        addFrame("icon.png", 40, 40);
        text = layoutOf200Widgets();
        folder = std::filesystem::temp_directory_path() / "layout_bench";
        std::filesystem::create_directories(folder);
        // The stream is a temporary, so it is closed and its text flushed at the end of this
        // statement, before any benchmark opens the file.
        std::ofstream(folder / "Rows.json") << text;
        // With this folder as the one search path given, the bare name Rows.json leads to the file
        // just written.
        engine::FileUtils::setAssetSearchPaths({folder.string()});
    }
    // Undoes the folder, the search path and the cached frames and textures, so the next SetUp
    // registers its pictures afresh. The frames were created from textures, and their cache is
    // dropped before the texture cache.
    void TearDown(const benchmark::State&) override {
        std::filesystem::remove_all(folder);
        engine::FileUtils::reset();
        engine::SpriteFrameCache::destroyInstance();
        engine::TextureCache::destroyInstance();
        engine::Director::destroyInstance();
    }

    // The same JSON that is written to Rows.json, so the text and file benchmarks load identical
    // layouts.
    std::string text;
    std::filesystem::path folder;
};

BENCHMARK_F(LayoutFixture, Load200WidgetsFromText)(benchmark::State& state) {
    for (auto _ : state) {
        // root leaves scope inside the loop, so each pass times letting go of the widgets as well
        // as creating them.
        engine::WidgetPtr root = engine::LayoutLoader::loadString(text, "Rows.json");
        benchmark::DoNotOptimize(root.get());
    }
    // Worked out, 1 + 20 * 10 = 201, not counted from the loaded tree.
    state.counters["widgets"] = 1 + kRows * 10;
}

// The difference from the benchmark that loads from text is what finding and reading the file
// adds.
BENCHMARK_F(LayoutFixture, Load200WidgetsFromFile)(benchmark::State& state) {
    for (auto _ : state) {
        engine::WidgetPtr root = engine::LayoutLoader::loadFile("Rows.json");
        benchmark::DoNotOptimize(root.get());
    }
}

BENCHMARK_F(LayoutFixture, Load200WidgetsAndFindTheLastByName)(benchmark::State& state) {
    // txtName19 is the last child of the last row, so a search going through the layout from front
    // to back passes the other 200 widgets first. The load is timed along with the search: compare
    // with Load200WidgetsFromText to see the share of the search.
    const std::string last = "txtName" + std::to_string(kRows - 1);
    for (auto _ : state) {
        engine::WidgetPtr root = engine::LayoutLoader::loadString(text, "Rows.json");
        benchmark::DoNotOptimize(engine::findWidgetByName(root.get(), last));
    }
}

}  // namespace
