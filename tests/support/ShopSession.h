#pragma once
// The shop as a player meets it: built straight away over a store the test prepares (a player past
// the tutorial, the next raid a day away), played through the game driver. A restart starts the
// same shop over what was flushed; the preparation runs at the first launch only.

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <utility>

#include "platform/files.h"
#include "platform/label.h"
#include "platform/scripted_input.h"
#include "platform/sdk_appc.h"
#include "platform/store.h"
#include "platform/widgets.h"
#include "services/PointManager.h"
#include "shop/ShopScene.h"
#include "support/GameDriver.h"
#include "support/PlayerSetups.h"
#include "support/ScreenSession.h"
#include "support/ScreenTestApp.h"

namespace shop_testing {

using testing_support::GameDriver;
using testing_support::ScreenTestApp;
using testing_support::StoreSetup;

constexpr int kRaidWaitSeconds = 24 * 3600;

// The packaged table, read from the source folder, so that it can be read before the game runs.
inline engine::ValueMap packagedSettings() {
    return engine::FileUtils::getValueMapFromFile(std::string(GAME_SOURCE_RESOURCES) + "/settings.plist");
}

inline const engine::Value& boostSetting(const engine::ValueMap& settings, int boost, const char* key) {
    return settings.at("item").at("boost").at(std::to_string(boost)).at(key);
}

inline int boostPrice(int boost) { return boostSetting(packagedSettings(), boost, "price").asInt(); }

class ShopSession : public ::testing::Test {
protected:
    static ScreenTestApp::Setup& app() { return ScreenTestApp::setup; }

    void SetUp() override {
        app() = {};
        app().windowTitle = "Shop test";
        app().page = 3;
    }
    void TearDown() override {
        game_.reset();
        engine::AppCCloudPlugin::Stand::setAfterItemSaved({});
        engine::AppCCloudPlugin::reset();
        app() = {};
    }

    // A fresh install showing the shop; `prepare` adds to the store before the shop is built.
    void open(StoreSetup prepare = nullptr) {
        prepare_ = std::move(prepare);
        prepared_ = false;
        app().prepare = [this](engine::KeyValueStore& store) {
            if (prepared_) return;
            prepared_ = true;
            testing_support::pastTutorial(store, kRaidWaitSeconds);
            store.setStringForKey("current_count", "1000");
            if (prepare_) prepare_(store);
        };
        GameDriver::Options options;
        options.makeApplication = [] { return new ScreenTestApp(); };
        game_ = std::make_unique<GameDriver>(options);
        showFrames();
    }
    // Ends the process (a kill: nothing unflushed survives) and starts the shop again.
    void killAndRestart() {
        game_->restart(/*flushFirst=*/false);
        showFrames();
    }

    GameDriver& game() { return *game_; }
    engine::KeyValueStore& store() { return game_->store(); }
    ShopScene* shop() const { return testing_support::runningScreen<ShopScene>(); }
    int hearts() const { return common::PointManager::getPoint(); }

    engine::Node* goodsRow(const char* row) const { return engine::findWidgetByName(shop()->shopBoostRoot, row); }
    engine::Button* goodButton(const char* row, int i) const {
        char name[16];
        std::snprintf(name, sizeof name, "btnItem%02d", i);
        return engine::findWidgetByName<engine::Button>(goodsRow(row), name);
    }
    std::string labelText(engine::Node* parent, int tag) const {
        auto* label = parent != nullptr ? dynamic_cast<engine::Label*>(parent->getChildByTag(tag)) : nullptr;
        return label != nullptr ? label->getString() : "<none>";
    }
    size_t childrenWithTag(engine::Node* parent, int tag) const {
        size_t n = 0;
        for (const auto& child : parent->getChildren()) n += child->getTag() == tag ? 1 : 0;
        return n;
    }

    // Scrolls the shop so that the widget lies between the header and the tab bar, then taps it.
    bool tapInView(engine::Node* node) {
        if (node == nullptr) return false;
        const float y = engine::ScriptedInput::centreOf(*node).y;
        if (y < kLowestTap || y > kHighestTap) {
            engine::ScrollView* scroll = shop()->scrollMain;
            const engine::Vec2 at = scroll->getInnerContainerPosition();
            scroll->setInnerContainerPosition(engine::Vec2(at.x, at.y + (kMiddle - y)));
        }
        engine::ScriptedInput::tapAt(engine::ScriptedInput::centreOf(*node));
        return true;
    }
    void tapGood(const char* row, int i) { ASSERT_TRUE(tapInView(goodButton(row, i))); }

    // The boost dialog's widgets, while one is open.
    engine::Button* dialogButton(const char* name) const {
        if (!shop()->dialogs().root()) return nullptr;
        return engine::findWidgetByName<engine::Button>(shop()->dialogs().root().get(), name);
    }
    static bool lockShown(engine::Button* button) {
        engine::Node* lock = button != nullptr ? button->getChildByName("imgLock") : nullptr;
        return lock != nullptr && lock->isVisible();
    }
    // Opens boost n's dialog, presses its heart button and answers the confirmation.
    void buyBoost(int boost, bool answerYes = true) {
        tapGood("layoutBoost", boost);
        game().frames(10);
        ASSERT_TRUE(tapInView(dialogButton("btnHeart")));
        game().frames(10);
        ASSERT_TRUE(game().tap(answerYes ? "btnYes" : "btnNo"));
        game().advance(0.2);
    }

private:
    void showFrames() { game_->frames(2); }

    static constexpr float kLowestTap = 260.0f;
    static constexpr float kHighestTap = 960.0f;
    static constexpr float kMiddle = 600.0f;
    std::unique_ptr<GameDriver> game_;
    StoreSetup prepare_;
    bool prepared_ = false;
};

}  // namespace shop_testing
