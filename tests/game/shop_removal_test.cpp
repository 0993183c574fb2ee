// Ad and enemy removal in the shop, played through the game driver: the dialog and its heart
// button, ads removed (banner hidden, its strip gone, the tab bar sliding straight down, sold out),
// enemies removed with a raid under way or waiting (no loss, no new raid, music and badge back),
// double taps and late or repeated answers paying once, the balance and the sold-out state checked
// again at the answer, and a process killed at every step of a purchase.

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/call_journal.h"
#include "platform/notification_center.h"
#include "platform/system.h"
#include "support/LogCapture.h"
#include "support/PlayerSetups.h"
#include "support/ShopGoodsSession.h"

namespace {

using engine::CallJournal;
using shop_testing::packagedSettings;
using shop_testing::ShopGoodsSession;
using shop_testing::Wallet;

constexpr int kAds = 3;
constexpr int kEnemies = 4;

// One removal as the tests see it. The entry serves twice: as the key under "item" in the settings
// table and as the key of the stored flag that says the removal was bought. The actionName is the
// notification posted to imitate a late answer, and trackedLabel is the third argument expected
// from trackEvent.
struct Kind {
    int kind;
    const char* entry;
    const char* actionName;
    int button;  // column of the shop's goods row
    const char* trackedLabel;
};
// The order matters, because some tests pick kKinds[0] for the ads and kKinds[1] for the enemies.
// The button columns run opposite to the kind numbers: ads are kind 3 in column 4, enemies are
// kind 4 in column 3.
constexpr Kind kKinds[] = {{kAds, "ad_delete", "adDelete", 4, "広告削除"},
                           {kEnemies, "enemy_delete", "enemyDelete", 3, "敵削除"}};

// Read from the packaged table, so balances such as price - 1 or 3 * price follow a changed price.
// Tests that open with a literal 500 still need a price of at most 500.
int priceOf(const Kind& k) { return packagedSettings().at("item").at(k.entry).at("price").asInt(); }

// Adds the purchase steps and the screen checks shared by the tests below. The helpers act on the
// running session, so openWith has to come first.
class ShopRemoval : public ShopGoodsSession {
protected:
    // The frames after the tap let the dialog appear before a caller looks up its buttons.
    void openDialog(const Kind& k) {
        tapGood("layoutBoost", k.button);
        game().frames(10);
    }
    // Plays a whole purchase, from the goods row to Yes. A failing ASSERT leaves only this helper,
    // not the test that called it, so callers check the stored flag or the balance afterwards.
    void buy(const Kind& k) {
        openDialog(k);
        ASSERT_TRUE(tapInView(dialogButton("btnHeart")));
        game().frames(10);
        ASSERT_TRUE(game().tap("btnYes"));
        game().advance(0.2);
    }
    // Reads the button and its picture, not the stored flag, so a test can compare what the screen
    // shows with what was saved.
    bool soldOut(const Kind& k) const {
        engine::Button* button = goodButton("layoutBoost", k.button);
        return !button->isEnabled() && button->getChildByName("imgSoldOut")->isVisible();
    }
    // Gives the file names of the started tracks in journal order, so back() is the latest one. A
    // path without a slash is kept whole, because npos + 1 wraps to 0.
    std::vector<std::string> musicPlayed() {
        std::vector<std::string> played;
        for (const auto& entry : game().soundJournal()) {
            if (entry.kind != engine::AudioEvent::MusicPlay) continue;
            played.push_back(entry.path.substr(entry.path.find_last_of('/') + 1));
        }
        return played;
    }
    bool homeBadgeShown() { return game().find("btnHome/batch") != nullptr; }
};

// ------------------------------------------------------------------ the dialog

TEST_F(ShopRemoval, TheDialogShowsTheRemovalAndAnExactBalanceBuysIt) {
    for (const Kind& k : kKinds) {
        for (const bool appc : {false, true}) {
            SCOPED_TRACE(std::string(k.entry) + (appc ? ", appc true" : ", appc false"));
            // The framework runs SetUp and TearDown once around the whole test body. Calling them
            // by hand gives each combination a fresh session; the last one is left for the
            // framework to tear down.
            TearDown();
            SetUp();
            const int price = priceOf(k);
            // The balance equals the price, the lowest one that must still buy. The next test
            // takes one heart less, and together they pin the limit.
            openWith({appc, price});
            openDialog(k);
            const auto entry = packagedSettings().at("item").at(k.entry);
            EXPECT_EQ(dialogTitle(), entry.at("name").asString());
            EXPECT_EQ(dialogBody(), entry.at("dialog_text").asString());
            engine::Button* heart = dialogButton("btnHeart");
            ASSERT_NE(heart, nullptr);
            EXPECT_EQ(labelText(heart, 2006), std::to_string(price));
            EXPECT_FLOAT_EQ(heart->getPositionX(), shop()->dialogs().imgDialog()->getContentSize().width / 2);
            EXPECT_TRUE(heart->isEnabled());
            EXPECT_NE(shop()->dialogs().imgDialog()->getChildByTag(2010), nullptr) << "the picture";

            ASSERT_TRUE(tapInView(heart));
            game().frames(10);
            ASSERT_TRUE(confirmationOpen());
            ASSERT_TRUE(game().tap("btnYes"));
            game().advance(0.2);
            EXPECT_EQ(hearts(), 0);
            // A balance of 0 is written with two digits.
            EXPECT_EQ(labelText(shop()->imgCount, 2006), "残り\n00");
            EXPECT_TRUE(store().getBoolForKey(k.entry));
            // This is the pointer fetched before the purchase, so these checks rely on the dialog
            // staying open with the same button.
            EXPECT_FALSE(heart->isEnabled());
            EXPECT_TRUE(lockShown(heart));
            EXPECT_TRUE(soldOut(k));
            EXPECT_NE(shop()->dialogs().root(), nullptr) << "the dialog stays open";
            EXPECT_EQ(CallJournal::lastCallTo("java", "trackEvent").args,
                      (std::vector<std::string>{"RESULT", "ITEM", k.trackedLabel}));

            // The new screen has only the saved state to go by, so this shows that payment and
            // removal were both stored.
            killAndRestart();
            EXPECT_EQ(hearts(), 0);
            EXPECT_TRUE(soldOut(k)) << "on every later visit";
        }
    }
}

TEST_F(ShopRemoval, OneHeartShortGreysTheHeartButtonAndItTakesNoPress) {
    for (const Kind& k : kKinds) {
        SCOPED_TRACE(k.entry);
        TearDown();
        SetUp();
        openWith({true, priceOf(k) - 1});
        openDialog(k);
        engine::Button* heart = dialogButton("btnHeart");
        EXPECT_FALSE(heart->isEnabled());
        EXPECT_EQ(heart->getColor(), (engine::Color3B{166, 166, 166}));
        // The tap counts as delivered even though the button is disabled, so the proof of refusal
        // is the missing confirmation, not this result.
        ASSERT_TRUE(tapInView(heart));
        game().frames(10);
        EXPECT_FALSE(confirmationOpen());
        EXPECT_FALSE(store().getBoolForKey(k.entry));
    }
}

TEST_F(ShopRemoval, SayingNoChangesNothingAndLeavesTheHeartButtonUsable) {
    openWith({false, 500});
    openDialog(kKinds[0]);
    engine::Button* heart = dialogButton("btnHeart");
    ASSERT_TRUE(tapInView(heart));
    game().frames(10);
    ASSERT_TRUE(game().tap("btnNo"));
    game().advance(0.2);
    EXPECT_EQ(hearts(), 500);
    EXPECT_FALSE(store().getBoolForKey("ad_delete"));
    EXPECT_NE(shop()->getChildByTag(3000), nullptr);
    EXPECT_TRUE(heart->isEnabled());
    // A second press has to open the confirmation again, which fails if answering No leaves the
    // dialog locked.
    ASSERT_TRUE(tapInView(heart));
    game().frames(10);
    EXPECT_TRUE(confirmationOpen());
}

// ------------------------------------------------------------------ ads removed

TEST_F(ShopRemoval, AdRemovalHidesTheBannerAndSlidesTheTabBarStraightDown) {
    openWith({false, 500});
    engine::Node* footer = shop()->tabBar().root();
    const engine::Vec2 before = footer->getPosition();
    ASSERT_GT(before.y, 0.0f) << "lifted over the banner";
    ASSERT_EQ(before.y, static_cast<float>(store().getIntegerForKey("banner_height")));
    ASSERT_NE(shop()->getChildByTag(3000), nullptr);
    footer->setPositionX(12.0f);  // a tab bar that stands off the left edge keeps its place across

    openDialog(kKinds[0]);
    ASSERT_TRUE(tapInView(dialogButton("btnHeart")));
    game().frames(10);
    ASSERT_TRUE(game().tap("btnYes"));
    // Stops partway through the 0.5 s slide, so the strip can be seen gone while the bar is still
    // between its old height and the edge.
    game().advance(0.12);
    EXPECT_EQ(shop()->getChildByTag(3000), nullptr) << "the strip goes at once";
    EXPECT_EQ(CallJournal::countOf("java", "hideBannerAd"), 1u);
    EXPECT_GT(footer->getPositionY(), 0.0f) << "still sliding";
    EXPECT_LT(footer->getPositionY(), before.y);
    // Checking frame by frame catches a sideways step or an overshoot that the end position would
    // hide. The 40 frames have to outlast the rest of the slide, since the bar is expected on the
    // edge right after them.
    for (int frame = 0; frame < 40; ++frame) {
        game().frames(1);
        EXPECT_FLOAT_EQ(footer->getPositionX(), 12.0f) << "never sideways";
        EXPECT_GE(footer->getPositionY(), 0.0f) << "never below the edge";
    }
    EXPECT_FLOAT_EQ(footer->getPositionY(), 0.0f) << "on the bottom edge after 0.5 s";
    game().advance(1.0);
    EXPECT_FLOAT_EQ(footer->getPositionY(), 0.0f);
    EXPECT_TRUE(soldOut(kKinds[0]));
}

// ------------------------------------------------------------------ enemies removed

TEST_F(ShopRemoval, EnemyRemovalEndsTheRaidOfTheScreenForGood) {
    struct Case {
        const char* what;
        bool underWay;
        int waitSeconds;  // before the next raid, when none is under way
    };
    const Case cases[] = {{"a raid under way", true, 0}, {"a raid due in 20 s", false, 20}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TearDown();
        SetUp();
        openWith({false, 500}, [c](engine::KeyValueStore& store) {
            // The count is later compared as text across long waits, so it must stand still by
            // itself; then a difference points to an attack.
            store.setStringForKey("fecundity", "0");
            if (c.underWay) {
                testing_support::raidUnderWay(store, 3, 5);
                store.setBoolForKey("tab_batch_home", true);
            } else {
                // The wait starts now and ends 20 s later. The 120 s played after the purchase go
                // well past that, so a raid left scheduled would show in raid_count.
                store.setInteger64ForKey("raid_schedule", engine::System::unixTime());
                store.setIntegerForKey("raid_schedule_time", c.waitSeconds);
            }
        });
        if (c.underWay) {
            ASSERT_EQ(musicPlayed().back(), "bgm04.wav");
            ASSERT_TRUE(homeBadgeShown());
        }
        const int raidsBefore = store().getIntegerForKey("raid_count", 0);
        buy(kKinds[1]);  // well inside the first approach's 5.5 s
        ASSERT_TRUE(store().getBoolForKey("enemy_delete"));
        EXPECT_FALSE(store().getBoolForKey("raid_now"));
        // The default of -1 tells a stored 0 from a missing key, so the schedule must really have
        // been written as 0.
        EXPECT_EQ(store().getInteger64ForKey("raid_schedule", -1), 0);
        EXPECT_EQ(store().getIntegerForKey("raid_schedule_time", -1), 0);
        EXPECT_EQ(hearts(), 500 - priceOf(kKinds[1]));
        if (c.underWay) {
            EXPECT_EQ(store().getIntegerForKey("beat_off_pattern_03", 0), 3) << "the raid ended has its outcome";
            EXPECT_EQ(store().getIntegerForKey("beat_off_count", 0), 0) << "it was not beaten by taps";
        } else {
            // No raid was running, so there is none to end and no outcome may be recorded.
            EXPECT_FALSE(store().hasKey("beat_off_pattern_00"));
        }
        if (c.underWay) {
            EXPECT_EQ(musicPlayed().back(), "bgm01.wav");
            EXPECT_EQ(store().getIntegerForKey("play_bgm_id"), 1);
            EXPECT_FALSE(homeBadgeShown());
            EXPECT_FALSE(store().getBoolForKey("tab_batch_home"));
        }

        // Taken after the purchase, so only losses that come later count as a failure.
        const std::string count = store().getStringForKey("current_count");
        const int attacksLeft = store().getIntegerForKey("raid_attack", -1);
        game().advance(120.0);
        EXPECT_EQ(store().getStringForKey("current_count"), count) << "no attack took a share";
        EXPECT_EQ(store().getIntegerForKey("raid_attack", -1), attacksLeft);
        EXPECT_EQ(store().getIntegerForKey("raid_count", 0), raidsBefore) << "no new raid";
        EXPECT_FALSE(store().getBoolForKey("raid_now"));
        EXPECT_EQ(musicPlayed().back(), "bgm01.wav");
        EXPECT_FALSE(homeBadgeShown());

        // Nor after a return from the background, nor on the next screen built.
        game().background();
        game().advance(3600.0);
        game().foreground();
        game().advance(120.0);
        killAndRestart();
        game().advance(120.0);
        EXPECT_EQ(store().getIntegerForKey("raid_count", 0), raidsBefore);
        EXPECT_FALSE(store().getBoolForKey("raid_now"));
        EXPECT_EQ(store().getStringForKey("current_count"), count);
    }
}

// ------------------------------------------------------------------ one purchase per answer

TEST_F(ShopRemoval, DoubleTapsAndRepeatedOrLateAnswersPayOnce) {
    for (const Kind& k : kKinds) {
        SCOPED_TRACE(k.entry);
        TearDown();
        SetUp();
        const int price = priceOf(k);
        // Enough for three purchases, so a second payment would go through and show in the balance
        // instead of being refused for lack of hearts.
        openWith({true, 3 * price});
        engine::Button* good = goodButton("layoutBoost", k.button);
        // No frame passes between the two taps, so the second arrives before the dialog has had
        // time to open.
        ASSERT_TRUE(tapInView(good));
        ASSERT_TRUE(tapInView(good));
        game().frames(10);
        EXPECT_EQ(dialogsOnScreen(), 1u);
        engine::Button* heart = dialogButton("btnHeart");
        ASSERT_TRUE(tapInView(heart));
        ASSERT_TRUE(tapInView(heart));
        game().frames(10);
        EXPECT_EQ(childrenWithTag(shop(), 2006), 1u);
        ASSERT_TRUE(game().tap("btnYes"));
        ASSERT_TRUE(game().tap("btnYes"));
        game().frames(2);
        // The result is not asserted, because the confirmation may already be gone by now; only
        // the balance matters.
        game().tap("btnYes");
        game().advance(0.2);
        EXPECT_EQ(hearts(), 2 * price);

        LogCapture log;
        // Posts the answer directly with no purchase waiting for it. The log capture starts just
        // before, so the one expected line belongs to this post.
        engine::NotificationCenter::getInstance()->postNotification(k.actionName);
        EXPECT_EQ(hearts(), 2 * price);
        EXPECT_EQ(log.countContaining("nothing is paid"), 1u);
        EXPECT_EQ(CallJournal::countOf("java", "trackEvent"), 1u);
    }
}

TEST_F(ShopRemoval, TheAnswerChecksTheBalanceAndTheSoldOutStateAgain) {
    // Here meanwhile changes the state between the opened confirmation and the Yes, and logged is
    // a piece of the message expected for that refusal.
    struct Case {
        const char* what;
        std::function<void(const Kind&)> meanwhile;
        const char* logged;
    };
    // The lambdas ask for the store and the shop when they are called, so they reach the session
    // rebuilt for each case, not the one running when this table was made.
    const Case cases[] = {
        {"hearts spent elsewhere", [](const Kind& k) { common::PointManager::setPoint(priceOf(k) - 1); }, "do not cover"},
        {"bought already on another screen",
         [this](const Kind& k) {
             store().setBoolForKey(k.entry, true);
             store().flush();
         },
         "bought already"},
        {"the dialog closed by other code", [this](const Kind&) { shop()->dialogs().closeAll(); }, "nothing is paid"},
    };
    for (const Kind& k : kKinds) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(k.entry) + ": " + c.what);
            TearDown();
            SetUp();
            // Twice the price covers the purchase, so only the change made in between can stop it.
            openWith({true, 2 * priceOf(k)});
            openDialog(k);
            ASSERT_TRUE(tapInView(dialogButton("btnHeart")));
            game().frames(10);
            c.meanwhile(k);
            // Read after the change, since the first case moves the balance itself.
            const int balance = hearts();
            LogCapture log;
            ASSERT_TRUE(game().tap("btnYes"));
            game().advance(0.2);
            EXPECT_EQ(hearts(), balance);
            EXPECT_GE(log.countContaining(c.logged), 1u);
            // A refused answer must also release the dialogs, or the shop would take no further
            // purchase.
            EXPECT_FALSE(shop()->dialogs().isBusy());
            EXPECT_EQ(CallJournal::countOf("java", "hideBannerAd"), 0u);
        }
    }
}

// ------------------------------------------------------------------ killed during a purchase

TEST_F(ShopRemoval, AKillAtAnyStepOfAPurchaseNeverChargesWithoutTheRemoval) {
    for (const Kind& k : kKinds) {
        for (const bool appc : {false, true}) {
            SCOPED_TRACE(std::string(k.entry) + (appc ? ", appc true" : ", appc false"));
            const int price = priceOf(k);
            const int start = 2 * price;
            // Taps and waits are separate steps, so a kill falls both right after a tap and after
            // the frames that follow it.
            const std::vector<std::function<void()>> steps = {
                [&] { tapGood("layoutBoost", k.button); },
                [&] { game().frames(10); },
                [&] { tapInView(dialogButton("btnHeart")); },
                [&] { game().frames(10); },
                [&] { game().tap("btnYes"); },
                [&] { game().frames(3); },
                [&] { game().advance(0.2); },
            };
            killAfterEachStep([&] { openWith({appc, start}); }, steps, [&](bool allRan) {
                const int paid = start - hearts();
                const bool delivered = store().getBoolForKey(k.entry);
                // Two outcomes pass: nothing paid, with or without the removal, or exactly one
                // price paid with the removal stored. Starting from 2 * price, a double charge
                // gives paid == 2 * price and fails.
                EXPECT_TRUE(paid == 0 || (paid == price && delivered)) << paid << " paid";
                // Also demands the reverse: a run cut short must not show a purchase both paid and
                // delivered.
                EXPECT_EQ(allRan, delivered && paid == price) << "done once answered";
                EXPECT_EQ(delivered, soldOut(k));
            });
        }
    }
}

TEST_F(ShopRemoval, AKillTheInstantTheCloudTakesTheHeartsKeepsTheRemoval) {
    for (const Kind& k : kKinds) {
        SCOPED_TRACE(k.entry);
        TearDown();
        SetUp();
        const int price = priceOf(k);
        openWith({true, 3 * price});
        // The assertion makes sure that the kill really happened during the save. From 3 * price
        // one payment leaves 2 * price, and the flag must already be stored, or the hearts would
        // be gone with nothing given.
        ASSERT_TRUE(killWhenTheCloudSaves("point", [&] { buy(k); }));
        EXPECT_EQ(hearts(), 2 * price) << "the cloud's count is the balance";
        EXPECT_TRUE(store().getBoolForKey(k.entry)) << "stored before the hearts were taken";
        EXPECT_TRUE(soldOut(k));
    }
}

}  // namespace
