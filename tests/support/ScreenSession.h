#pragma once
// A game session for the screen tests: a fresh folder and a quiet application, then screens
// on the screen base built by the test itself for the page it names, with the store prepared
// first, as a tab press or the loading screen would build them.

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "support/BareScreen.h"
#include "platform/application.h"
#include "platform/call_journal.h"
#include "platform/director.h"
#include "platform/log.h"
#include "platform/notification_center.h"
#include "platform/scene.h"
#include "platform/store.h"
#include "platform/system.h"
#include "services/GameManager.h"
#include "support/GameDriver.h"
#include "support/LogCapture.h"
#include "support/PlayerSetups.h"
#include "support/PostRecorder.h"
#include "support/QuietApp.h"

namespace testing_support {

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
        GameDriver::Options options;
        options.makeApplication = [] { return new QuietApp(); };
        game = std::make_unique<GameDriver>(options);
        // A player past the tutorial, with the launch's one-off work already done and the next raid
        // an hour away.
        pastTutorial(store(), 3600);
        store().flush();
        engine::CallJournal::clear();
    }
    void TearDown() override { game.reset(); }

    engine::KeyValueStore& store() { return game->store(); }

    // Builds a bare screen for the page and lets it become the running screen (it enters during
    // the frame that follows).
    BareScreen* show(int page) {
        auto scene = BareScreen::createScene(ScreenContext::forPage(page));
        if (!scene) return nullptr;
        engine::Director::getInstance()->replaceScene(scene);
        game->frames(1);
        return runningScreen<BareScreen>();
    }

    std::unique_ptr<GameDriver> game;
};

}  // namespace testing_support
