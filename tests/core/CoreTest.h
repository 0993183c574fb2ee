#pragma once
// A running scene on the frame clock. Frames are counted from 1 after the scene has started,
// so "frame 30" is the 30th mainLoopStep after the test's own set-up.

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/director.h"
#include "platform/frame_pump.h"
#include "platform/scene.h"

class CoreTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::FramePump::reset();
        scene_ = engine::Scene::create();
        engine::Director::getInstance()->runWithScene(scene_);
        engine::Director::getInstance()->mainLoopStep();  // applies the scene
        ASSERT_EQ(engine::Director::getInstance()->getRunningScene(), scene_.get());
    }

    void TearDown() override {
        scene_.reset();
        engine::Director::destroyInstance();
        engine::FramePump::reset();
    }

    void step(int frames = 1) {
        for (int i = 0; i < frames; ++i) {
            ++frame_;
            engine::Director::getInstance()->mainLoopStep();
        }
    }

    int frame() const { return frame_; }

    // "label@frame", for comparing what happened when with one expected list.
    void record(const std::string& label) { events_.push_back(label + "@" + std::to_string(frame_)); }
    std::function<void()> recorder(const std::string& label) {
        return [this, label] { record(label); };
    }
    std::function<void(float)> ticker(const std::string& label) {
        return [this, label](float) { record(label); };
    }

    engine::ScenePtr scene_;
    std::vector<std::string> events_;

private:
    int frame_ = 0;
};
