#pragma once
// A quiet game session for the ad, ad-configuration and wallet tests: a fresh folder, an empty
// scene instead of the game's own application, and the Java side, the SDK stand-ins, the
// notification centre and the ad configuration forgotten before and after each test.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/application.h"
#include "platform/call_journal.h"
#include "platform/director.h"
#include "platform/java_bridge.h"
#include "platform/notification_center.h"
#include "platform/scene.h"
#include "platform/sdk_appc.h"
#include "support/GameDriver.h"
#include "support/PostRecorder.h"
#include "support/QuietApp.h"
#include "Zandor/Zandor.h"

namespace testing_support {

inline void forgetServices() {
    engine::JavaBridge::reset();
    engine::CallJournal::clear();
    engine::AppCCloudPlugin::reset();
    engine::NotificationCenter::destroyInstance();
    Zandor::destroyInstance();
}

class AdsSession : public ::testing::Test {
protected:
    void SetUp() override {
        forgetServices();
        GameDriver::Options options;
        options.makeApplication = [] { return new QuietApp(); };
        options.resetGameState = [] { Zandor::destroyInstance(); };
        game = std::make_unique<GameDriver>(options);
        engine::CallJournal::clear();
    }
    void TearDown() override {
        game.reset();
        forgetServices();
    }

    std::unique_ptr<GameDriver> game;
};

}  // namespace testing_support
