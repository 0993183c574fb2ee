#pragma once
// A quiet game session for the ad, ad-configuration and wallet tests: a fresh folder, an empty
// scene instead of the game's own application, and the Java side, the SDK stand-ins, the
// notification centre and the ad configuration forgotten before and after each test.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "Zandor/Zandor.h"
#include "platform/application.h"
#include "platform/call_journal.h"
#include "platform/director.h"
#include "platform/java_bridge.h"
#include "platform/notification_center.h"
#include "platform/scene.h"
#include "platform/sdk_appc.h"
#include "support/GameDriver.h"

namespace ads_testing {

class QuietApp final : public engine::Application {
public:
    bool launch() override {
        engine::Director::getInstance()->runWithScene(engine::Scene::create());
        return true;
    }
    void enterBackground() override { engine::Director::getInstance()->stopAnimation(); }
    void enterForeground() override { engine::Director::getInstance()->startAnimation(); }
};

inline void forgetServices() {
    engine::JavaBridge::reset();
    engine::CallJournal::clear();
    engine::AppCCloudPlugin::reset();
    engine::NotificationCenter::destroyInstance();
    Zandor::destroyInstance();
}

// Counts the posts of the names it is told to watch, in order.
class PostRecorder final {
public:
    explicit PostRecorder(const std::vector<std::string>& names) {
        for (const auto& name : names) {
            engine::NotificationCenter::getInstance()->addObserver(this, name,
                                                                   [this, name](void*) { posts.push_back(name); });
        }
    }
    ~PostRecorder() { engine::NotificationCenter::getInstance()->removeAllObservers(this); }
    PostRecorder(const PostRecorder&) = delete;
    PostRecorder& operator=(const PostRecorder&) = delete;

    std::vector<std::string> posts;
};

class GameSession : public ::testing::Test {
protected:
    void SetUp() override {
        forgetServices();
        testing_support::GameDriver::Options options;
        options.makeApplication = [] { return new QuietApp(); };
        options.resetGameState = [] { Zandor::destroyInstance(); };
        game = std::make_unique<testing_support::GameDriver>(options);
        engine::CallJournal::clear();
    }
    void TearDown() override {
        game.reset();
        forgetServices();
    }

    std::unique_ptr<testing_support::GameDriver> game;
};

}  // namespace ads_testing
