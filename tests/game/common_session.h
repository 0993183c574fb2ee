#pragma once
// A game session for the screen-base tests: a fresh folder and a quiet application, then screens
// on the screen base built by the test itself for the page it names, with the store prepared
// first, as a tab press or the loading screen would build them.

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "frame/BareScreen.h"
#include "frame/GameManager.h"
#include "platform/application.h"
#include "platform/call_journal.h"
#include "platform/director.h"
#include "platform/log.h"
#include "platform/notification_center.h"
#include "platform/scene.h"
#include "platform/store.h"
#include "platform/system.h"
#include "support/GameDriver.h"

namespace common_testing {

class QuietApp final : public engine::Application {
public:
    bool launch() override {
        engine::Director::getInstance()->runWithScene(engine::Scene::create());
        return true;
    }
    void enterBackground() override { engine::Director::getInstance()->stopAnimation(); }
    void enterForeground() override { engine::Director::getInstance()->startAnimation(); }
};

// Keeps every log line while it lives.
class LogRecorder final {
public:
    LogRecorder() {
        engine::Log::setSink([this](engine::LogLevel, const std::string& line) { lines.push_back(line); });
    }
    ~LogRecorder() { engine::Log::setSink({}); }
    LogRecorder(const LogRecorder&) = delete;
    LogRecorder& operator=(const LogRecorder&) = delete;

    size_t countContaining(const std::string& part) const {
        return static_cast<size_t>(
            std::count_if(lines.begin(), lines.end(), [&](const std::string& l) { return l.find(part) != std::string::npos; }));
    }

    std::vector<std::string> lines;
};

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

    size_t count(const std::string& name) const {
        return static_cast<size_t>(std::count(posts.begin(), posts.end(), name));
    }

    std::vector<std::string> posts;
};

// The screen held by the running scene, if it is of type T.
template <class T = Common>
T* runningScreen() {
    engine::Scene* scene = engine::Director::getInstance()->getRunningScene();
    if (scene == nullptr) return nullptr;
    for (const auto& child : scene->getChildren()) {
        if (auto* screen = dynamic_cast<T*>(child.get())) return screen;
    }
    return nullptr;
}

class ScreenSession : public ::testing::Test {
protected:
    void SetUp() override {
        testing_support::GameDriver::Options options;
        options.makeApplication = [] { return new QuietApp(); };
        game = std::make_unique<testing_support::GameDriver>(options);
        // A player past the tutorial, with the launch's one-off work already done and the next raid
        // an hour away.
        store().setBoolForKey("tutorial_end", true);
        store().setBoolForKey("did_finish_launching", false);
        store().setInteger64ForKey("raid_schedule", engine::System::unixTime());
        store().setIntegerForKey("raid_schedule_time", 3600);
        store().flush();
        engine::CallJournal::clear();
    }
    void TearDown() override { game.reset(); }

    engine::KeyValueStore& store() { return game->store(); }

    // Builds a bare screen for the page and lets it become the running screen (it enters during
    // the frame that follows).
    BareScreen* show(int page) {
        GameManager::getInstance()->currentScene = page;
        auto scene = BareScreen::createScene();
        if (!scene) return nullptr;
        engine::Director::getInstance()->replaceScene(scene);
        game->frames(1);
        return runningScreen<BareScreen>();
    }

    std::unique_ptr<testing_support::GameDriver> game;
};

}  // namespace common_testing
