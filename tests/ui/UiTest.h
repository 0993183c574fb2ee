/*
 * Gives each test a fresh engine and takes it apart again afterwards, so that no scene, listener
 * or cached picture passes from one test to the next. SetUp leaves a scene running after one
 * frame; from then on time moves only when a test calls runFrames, while touches go to the
 * dispatcher directly. Derived fixtures that override SetUp must call this one first.
 */
#pragma once
// A running scene on the frame clock, the UI fixtures as the asset folder, and the log collected.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/armature.h"
#include "platform/director.h"
#include "platform/files.h"
#include "platform/log.h"
#include "platform/scene.h"
#include "platform/sprite_frame.h"
#include "platform/texture.h"
#include "platform/touch.h"
#include "platform/widgets.h"

class UiTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Set first, so that messages from the rest of the set-up are collected too. The sink
        // captures this, so TearDown has to replace it before the fixture goes.
        engine::Log::setSink([this](engine::LogLevel, const std::string& line) { logLines.push_back(line); });
        engine::FileUtils::setAssetSearchPaths({std::string(TEST_DATA_DIR) + "/ui"});
        scene = engine::Scene::create();
        director()->runWithScene(scene);
        director()->mainLoopStep();
    }

    void TearDown() override {
        engine::Director::destroyInstance();
        engine::TouchDispatcher::destroyInstance();
        engine::ArmatureDataManager::destroyInstance();
        engine::SpriteFrameCache::destroyInstance();
        engine::TextureCache::destroyInstance();
        engine::FileUtils::reset();
        // Comes last, so that lines logged while the singletons are destroyed still reach
        // logLines.
        engine::Log::setSink({});
    }

    static engine::Director* director() { return engine::Director::getInstance(); }
    static engine::TouchDispatcher* touches() { return engine::TouchDispatcher::getInstance(); }
    // A step counts as a sixtieth of a second: 30 of them complete a scroll of 0.5 s.
    static void runFrames(int count) {
        for (int i = 0; i < count; ++i) director()->mainLoopStep();
    }

    // A plain picture of the given size registered as a sprite frame.
    static void addFrame(const std::string& name, int width, int height) {
        // Four bytes for each pixel, all 255, make it opaque white; 80 by 40 takes 12800 bytes.
        std::vector<uint8_t> pixels(static_cast<size_t>(width * height * 4), 255);
        auto texture = engine::Texture::createWithPixels(width, height, pixels);
        engine::SpriteFrameCache::getInstance()->addSpriteFrame(
            engine::SpriteFrame::create(texture, engine::Rect(0, 0, static_cast<float>(width), static_cast<float>(height))),
            name);
    }

    // The centre of a node's rectangle in design points.
    static engine::Vec2 centreOf(const engine::Node& node) {
        // Half the size is the centre in the node's own coordinates. The conversion brings in the
        // parents' offsets, such as that of a scrolled container.
        const engine::Size& size = node.getContentSize();
        return engine::nodeToDesign(node, engine::Vec2(size.width / 2, size.height / 2));
    }

    std::shared_ptr<engine::Scene> scene;
    // Lines of every level in order of arrival; the level itself is dropped.
    std::vector<std::string> logLines;
};

// The switch has no default, so a compiler can warn when an enumerator is not handled. A value
// outside the enumeration gives "?".
inline const char* eventName(engine::Widget::TouchEventType type) {
    switch (type) {
        case engine::Widget::TouchEventType::BEGAN: return "BEGAN";
        case engine::Widget::TouchEventType::MOVED: return "MOVED";
        case engine::Widget::TouchEventType::ENDED: return "ENDED";
        case engine::Widget::TouchEventType::CANCELED: return "CANCELED";
    }
    return "?";
}
