// Boosts in the shop, played through the game driver: buying one with hearts (in both states of
// the wallet), the modal confirmation, double taps, answers that come late or twice, using a
// boost with its countdowns and its end, the share boost, and a process killed at every step of
// a heart purchase, including between the purchase cloud's write and the game's store.

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "frame/NativeCallbacks.h"
#include "platform/call_journal.h"
#include "platform/files.h"
#include "platform/java_classes.h"
#include "platform/notification_center.h"
#include "platform/sdk_appc.h"
#include "services/SafeNumber.h"
#include "services/StoreKeys.h"
#include "services/TextFormat.h"
#include "support/FolderSnapshot.h"
#include "support/ShopSession.h"
#include "support/LogCapture.h"

namespace {

using common::TextFormat;
using shop_testing::boostPrice;
using shop_testing::boostSetting;
using shop_testing::packagedSettings;
using shop_testing::ShopSession;

// The wallet's state for a test: local counts, or the purchase cloud's once it has been ready.
struct Wallet {
    // Selects the source of the balance and is stored under the key of the same name.
    bool appc;
    int hearts;
};

// The local count is written in both states, and the cloud's only when appc is true. Both start
// from the same number, so a later difference comes from the game.
void fillWallet(engine::KeyValueStore& store, const Wallet& wallet) {
    store.setBoolForKey("appc", wallet.appc);
    store.setIntegerForKey("point", wallet.hearts);
    if (wallet.appc) engine::AppCCloudPlugin::Purchase::setItemCount("point", wallet.hearts);
}

// Fixture that seeds the store before the shop opens and then reads results from three places: the
// store, the wallet and the labels on the screen. Labels are found by tag below a given parent.
class ShopBoosts : public ShopSession {
protected:
    void openWith(const Wallet& wallet, testing_support::StoreSetup more = nullptr) {
        // The store is filled before the game reads it. The extra setup runs last and may
        // therefore override the wallet; without one it is skipped. Both are captured by value.
        open([wallet, more](engine::KeyValueStore& store) {
            fillWallet(store, wallet);
            if (more) more(store);
        });
        // Stops only this helper when no shop came up; the test itself runs on.
        ASSERT_NE(shop(), nullptr);
    }
    int boostsHeld(int boost) {
        // The number is padded to two digits, so boost 1 is read from "boost01_count". A key not
        // yet written counts as none held.
        return store().getIntegerForKey(common::StoreKeys::indexed("boost%02d_count", boost), 0);
    }
    // The tag is looked up among the shop's direct children. Labels inside the dialog and its
    // buttons use 2006 too, so the parent matters.
    bool confirmationOpen() const { return shop()->getChildByTag(2006) != nullptr; }
    engine::Node* layoutBoost() const { return goodsRow("layoutBoost"); }
    // The rate is kept as text, so it is parsed before being compared as a number.
    double storedRate() { return common::SafeNumber::parseDouble(store().getStringForKey("fecundity", "0")); }
    std::string rateLabelText() const { return labelText(shop()->header().layoutHeader(), 2004); }
    std::string dialogBody() const { return labelText(shop()->dialogs().imgDialog(), 2006); }
    // Builds the expected text from the packaged settings, so new wording or values need no change
    // here. The arguments must keep this order: unit, minutes as a whole number, multiplier, stock
    // held. The multiplier goes through float first and so carries float precision.
    static std::string bodyFor(int boost, int count) {
        const auto settings = packagedSettings();
        return TextFormat::format(boostSetting(settings, boost, "dialog_text").asString(),
                                  {settings.at("common").at("unit_power").asString(),
                                   boostSetting(settings, boost, "effect_time").asInt(),
                                   static_cast<double>(boostSetting(settings, boost, "effect_mag").asFloat()), count});
    }
    // Splits the seconds into minutes and a remainder: 1800 gives 30 and 0, 1799 gives 29 and 59.
    static std::string countdownText(int seconds) {
        return TextFormat::format(packagedSettings().at("item").at("boost").at("common_text").asString(),
                                  {seconds / 60, seconds % 60});
    }
};

// ------------------------------------------------------------------ buying with hearts

TEST_F(ShopBoosts, AnExactBalanceBuysABoostAndLeavesNone) {
    for (const bool appc : {false, true}) {
        SCOPED_TRACE(appc ? "appc true" : "appc false");
        // Gives each state of the wallet a new session. The framework ran SetUp before the body
        // and runs TearDown after it, so this order keeps the calls paired.
        TearDown();
        SetUp();
        const int price = boostPrice(1);
        // The balance equals the price, which tests that the comparison lets an exact amount
        // through.
        openWith({appc, price});
        tapGood("layoutBoost", 1);
        game().frames(10);
        engine::Button* heart = dialogButton("btnHeart");
        engine::Button* use = dialogButton("btnUse");
        ASSERT_NE(heart, nullptr);
        ASSERT_NE(use, nullptr);
        EXPECT_TRUE(heart->isEnabled());
        EXPECT_FALSE(lockShown(heart));
        EXPECT_FALSE(use->isEnabled()) << "nothing in stock yet";
        EXPECT_TRUE(lockShown(use));
        EXPECT_EQ(labelText(heart, 2006), std::to_string(price));
        EXPECT_EQ(dialogBody(), bodyFor(1, 0));

        ASSERT_TRUE(tapInView(heart));
        game().frames(10);
        ASSERT_TRUE(confirmationOpen());
        ASSERT_TRUE(game().tap("btnYes"));
        // The answer is acted on when the confirmation's fade ends, so time has to pass before the
        // payment can be checked.
        game().advance(0.2);

        EXPECT_EQ(hearts(), 0);
        EXPECT_EQ(boostsHeld(1), 1);
        // The same two buttons are examined again without reopening the dialog, so the purchase
        // has to refresh the dialog that is already open.
        EXPECT_FALSE(heart->isEnabled()) << "nothing left to pay a second one";
        EXPECT_TRUE(lockShown(heart));
        EXPECT_TRUE(use->isEnabled()) << "unlocked at once";
        EXPECT_FALSE(lockShown(use));
        EXPECT_EQ(dialogBody(), bodyFor(1, 1));
        EXPECT_EQ(labelText(shop()->imgCount, 2006), "残り\n00");
        // The stock label of boost n has the tag 2100 + n: 2101 here and 2102 for its neighbour.
        engine::Node* count = layoutBoost()->getChildByTag(2101);
        ASSERT_NE(count, nullptr);
        EXPECT_EQ(labelText(layoutBoost(), 2101), "所持数：1");
        EXPECT_FLOAT_EQ(count->getPositionY(), layoutBoost()->getChildByTag(2102)->getPositionY()) << "in line with its neighbour";

        // From here on only what was persisted counts. The buttons and labels fetched above belong
        // to the ended session and must not be used again.
        killAndRestart();
        EXPECT_EQ(hearts(), 0);
        EXPECT_EQ(boostsHeld(1), 1);
        // The default of -1 tells a stored zero from a missing key. The local count must have
        // followed the payment in both states, also where the cloud holds the balance.
        EXPECT_EQ(store().getIntegerForKey("point", -1), 0);
    }
}

TEST_F(ShopBoosts, OneHeartShortLocksTheHeartButton) {
    for (const bool appc : {false, true}) {
        SCOPED_TRACE(appc ? "appc true" : "appc false");
        TearDown();
        SetUp();
        const int price = boostPrice(2);
        // One heart below the price is the nearest balance that must be refused.
        openWith({appc, price - 1});
        tapGood("layoutBoost", 2);
        game().frames(10);
        engine::Button* heart = dialogButton("btnHeart");
        ASSERT_NE(heart, nullptr);
        EXPECT_FALSE(heart->isEnabled());
        EXPECT_TRUE(lockShown(heart));
        // A true result means that the touch was delivered, not that the button acted: this one is
        // disabled and nothing opens.
        ASSERT_TRUE(tapInView(heart));
        game().frames(10);
        EXPECT_FALSE(confirmationOpen());
        EXPECT_EQ(hearts(), price - 1);
        EXPECT_EQ(boostsHeld(2), 0);
    }
}

TEST_F(ShopBoosts, TheConfirmationIsModalAndItsNoLeavesTheDialogUsable) {
    openWith({false, 100});
    tapGood("layoutBoost", 1);
    game().frames(10);
    engine::Button* heart = dialogButton("btnHeart");
    ASSERT_TRUE(tapInView(heart));
    game().frames(10);
    ASSERT_TRUE(confirmationOpen());
    // Under the confirmation nothing takes a touch: the dialog's close, the tab bar, the shop.
    const engine::WidgetPtr dialog = shop()->dialogs().root();
    // Both taps are delivered, yet neither may close the dialog or leave the shop. The pointer
    // kept above shows that the very same dialog is still the open one.
    ASSERT_TRUE(tapInView(dialogButton("btnClose")));
    ASSERT_TRUE(game().tap("layoutFooter/btnHome"));
    game().frames(10);
    EXPECT_EQ(shop()->dialogs().root(), dialog);
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_NE(shop(), nullptr) << "still the shop";

    ASSERT_TRUE(game().tap("btnNo"));
    game().advance(0.2);
    EXPECT_FALSE(confirmationOpen());
    // A no must leave both sides of the purchase untouched, the hearts and the stock.
    EXPECT_EQ(hearts(), 100);
    EXPECT_EQ(boostsHeld(1), 0);
    EXPECT_TRUE(heart->isEnabled());
    ASSERT_TRUE(tapInView(heart));
    game().frames(10);
    EXPECT_TRUE(confirmationOpen()) << "the dialog beneath is usable again";
}

TEST_F(ShopBoosts, EveryPayingButtonTappedTwiceActsOnce) {
    const int price = boostPrice(1);
    // Enough for three boosts, so a repeated payment would go through and show: one payment leaves
    // two prices, two would leave one.
    openWith({true, 3 * price});
    // Two taps on the boost button in one frame: one dialog.
    engine::Button* boostButton = goodButton("layoutBoost", 1);
    ASSERT_TRUE(tapInView(boostButton));
    ASSERT_TRUE(tapInView(boostButton));
    game().frames(10);
    EXPECT_EQ(childrenWithTag(shop(), 2005), 1u);
    // Two taps on the heart button: one confirmation; two on its yes: one payment.
    engine::Button* heart = dialogButton("btnHeart");
    ASSERT_TRUE(tapInView(heart));
    ASSERT_TRUE(tapInView(heart));
    game().frames(10);
    EXPECT_EQ(childrenWithTag(shop(), 2006), 1u);
    ASSERT_TRUE(game().tap("btnYes"));
    ASSERT_TRUE(game().tap("btnYes"));
    // The third tap comes while the confirmation is fading. It is not asserted, since the button
    // need not be there any more.
    game().frames(2);
    game().tap("btnYes");
    game().advance(0.2);
    EXPECT_EQ(hearts(), 2 * price);
    EXPECT_EQ(boostsHeld(1), 1);
    EXPECT_TRUE(heart->isEnabled()) << "the balance still covers another";
    EXPECT_FALSE(lockShown(heart));
    // Two taps on the use button: one boost, one item used.
    engine::Button* use = dialogButton("btnUse");
    // Both taps fall before the next frame, so the first must block the second at once.
    ASSERT_TRUE(tapInView(use));
    ASSERT_TRUE(tapInView(use));
    game().frames(2);
    EXPECT_EQ(boostsHeld(1), 0);
    EXPECT_EQ(store().getIntegerForKey("is_boost", -1), 1);
    // The stock was one, so the count alone could hide a second use. The single tracked event
    // rules that out, and also shows that buying tracked nothing.
    EXPECT_EQ(engine::CallJournal::callsTo("java", "trackEvent").size(), 1u);
}

TEST_F(ShopBoosts, ASecondAnswerOrALateOneAfterTheDialogClosedPaysNothing) {
    const int price = boostPrice(1);
    openWith({true, 5 * price});
    // Completes one ordinary purchase, which leaves four prices as the reference for all that
    // follows.
    buyBoost(1);
    ASSERT_EQ(hearts(), 4 * price);
    ASSERT_EQ(boostsHeld(1), 1);

    // The same answer delivered again: the payload it carried is used up.
    LogCapture log;
    // Posts the notification by hand, without any confirmation behind it.
    engine::NotificationCenter::getInstance()->postNotification("getBoost");
    EXPECT_EQ(hearts(), 4 * price);
    EXPECT_EQ(boostsHeld(1), 1);
    EXPECT_EQ(log.countContaining("nothing is paid"), 1u);

    // An answer that arrives once its dialog has gone: a yes whose fade ends after the dialog
    // beneath was replaced, then one after every dialog was closed.
    ASSERT_TRUE(tapInView(dialogButton("btnHeart")));
    game().frames(10);
    ASSERT_TRUE(game().tap("btnYes"));
    // One frame starts the yes but does not finish its fade, so the dialog for boost 2 opens while
    // the answer for boost 1 is still on its way. Neither boost may be paid for.
    game().frames(1);
    shop()->createBoostDialog(2);
    game().advance(0.2);
    EXPECT_EQ(hearts(), 4 * price);
    EXPECT_EQ(boostsHeld(1), 1);
    EXPECT_EQ(boostsHeld(2), 0);

    ASSERT_TRUE(tapInView(dialogButton("btnHeart")));
    game().frames(10);
    // The confirmation survives this call, so its yes can still be tapped although no dialog is
    // left to receive the answer.
    shop()->dialogs().closeAll();
    ASSERT_TRUE(game().tap("btnYes"));
    game().advance(0.2);
    EXPECT_EQ(hearts(), 4 * price);
    EXPECT_EQ(boostsHeld(2), 0);
    // The late answer must not leave the dialogs marked as busy with a purchase that did not
    // happen.
    EXPECT_FALSE(shop()->dialogs().isBusy());
}

TEST_F(ShopBoosts, TheBalanceIsCheckedAgainWhenTheAnswerComes) {
    const int price = boostPrice(2);
    openWith({true, price});
    tapGood("layoutBoost", 2);
    game().frames(10);
    ASSERT_TRUE(tapInView(dialogButton("btnHeart")));
    game().frames(10);
    // Spent elsewhere while the question was open.
    common::PointManager::setPoint(price - 1);
    // Set by hand so that the check below proves something: the refusal itself has to clear the
    // mark.
    shop()->dialogs().setBusy(true);
    LogCapture log;
    ASSERT_TRUE(game().tap("btnYes"));
    game().advance(0.2);
    EXPECT_EQ(hearts(), price - 1) << "never below zero, nothing taken";
    EXPECT_EQ(boostsHeld(2), 0);
    EXPECT_FALSE(shop()->dialogs().isBusy());
    EXPECT_EQ(log.countContaining("refused"), 1u);

    // Topped up afterwards: the refused answer cannot be delivered again.
    common::PointManager::setPoint(2 * price);
    engine::NotificationCenter::getInstance()->postNotification("getBoost");
    // The balance now covers the price, so only the used-up payload can have stopped this payment.
    EXPECT_EQ(hearts(), 2 * price);
    EXPECT_EQ(boostsHeld(2), 0);
}

// ------------------------------------------------------------------ one dialog at a time

TEST_F(ShopBoosts, ABoostDialogReplacesAnyOpenDialogWhateverItsTag) {
    openWith({false, 100});
    // A goods dialog under the charges dialog's tag, with a purchase of its own under way.
    auto goodsDialog = engine::Widget::create();
    shop()->addChild(goodsDialog, 15, 3005);
    shop()->dialogs().setRoot(goodsDialog);
    // The mark belongs to the dialog about to be replaced. If it outlived that dialog, the new one
    // would start out busy with another's purchase.
    shop()->dialogs().setBusy(true);
    shop()->createNormalDialog("message");
    // What the boost button does; the message in front would take the tap itself.
    shop()->createBoostDialog(1);
    game().frames(10);
    // Checked on the widget and by tag, as the new dialog has a tag of its own and a search for
    // that tag alone would miss a leftover.
    EXPECT_EQ(goodsDialog->getParent(), nullptr);
    EXPECT_EQ(childrenWithTag(shop(), 3005), 0u);
    EXPECT_EQ(childrenWithTag(shop(), 2005), 1u);
    EXPECT_FALSE(shop()->dialogs().isBusy());
    EXPECT_NE(dialogButton("btnHeart"), nullptr) << "the members point at the boost dialog";
}

TEST_F(ShopBoosts, AHideActsOnlyOnADialogStillOnTheScreen) {
    openWith({false, 100});
    tapGood("layoutBoost", 1);
    game().frames(10);
    const engine::WidgetPtr dialog = shop()->dialogs().root();
    ASSERT_NE(dialog, nullptr);
    dialog->removeFromParent(true);  // gone another way
    LogCapture log;
    // The shop still remembers the removed dialog. The call must notice that it has no place on
    // the screen, log it and forget both the root and its panel.
    shop()->hideDialog();
    game().advance(0.2);
    EXPECT_EQ(log.countContaining("no longer on the screen"), 1u);
    EXPECT_EQ(shop()->dialogs().root(), nullptr);
    EXPECT_EQ(shop()->dialogs().imgDialog(), nullptr);
    // With the members cleared, the second call takes the other path and logs a different line.
    shop()->hideDialog();
    EXPECT_EQ(log.countContaining("no dialog is open"), 1u);
}

// ------------------------------------------------------------------ using a boost

TEST_F(ShopBoosts, UsingABoostMultipliesTheRateCountsDownAndEndsRestoringEverything) {
    // The ten items give a rate above zero. With a rate of zero, multiplying would change nothing
    // and the checks on the rate would pass for no reason.
    openWith({false, 0}, [](engine::KeyValueStore& store) {
        store.setIntegerForKey("class01_count", 10);
        store.setIntegerForKey("boost02_count", 2);
    });
    shop()->updateFecundity();
    game().advance(0.1);
    const double rate = storedRate();
    ASSERT_GT(rate, 0.0);
    // Taken before the boost starts, as the reference for the restored header at the end.
    const std::string restingRateText = rateLabelText();
    const auto settings = packagedSettings();
    // The setting is in minutes, and the cast drops any fraction of a second just as the game is
    // expected to.
    const int seconds = static_cast<int>(boostSetting(settings, 2, "effect_time").asDouble() * 60);

    tapGood("layoutBoost", 2);
    game().frames(10);
    ASSERT_TRUE(tapInView(dialogButton("btnUse")));
    // No frame has run since the tap, so the hiding, the stock, the store and the rate must all
    // change within the tap itself.
    EXPECT_FALSE(shop()->dialogs().root()->isVisible()) << "hidden at once, no fade";
    EXPECT_EQ(boostsHeld(2), 1);
    EXPECT_EQ(labelText(layoutBoost(), 2102), "所持数：1") << "the panel shows the stock left at once";
    EXPECT_FLOAT_EQ(layoutBoost()->getChildByTag(2102)->getPositionY(), layoutBoost()->getChildByTag(2101)->getPositionY());
    EXPECT_EQ(store().getIntegerForKey("is_boost", -1), 2);
    EXPECT_EQ(store().getIntegerForKey("boost_time", -1), seconds);
    EXPECT_DOUBLE_EQ(storedRate(), rate * boostSetting(settings, 2, "effect_mag").asDouble());
    const auto event = engine::CallJournal::lastCallTo("java", "trackEvent");
    EXPECT_EQ(event.args, (std::vector<std::string>{"RESULT", "ITEM", "ブースト02"}));

    // The countdown on the goods panel, the buttons greyed, the header in its boost look.
    EXPECT_EQ(labelText(layoutBoost(), 2202), countdownText(seconds));
    // Slightly more than a second, so that one tick is sure to fall inside it but not a second
    // one.
    game().advance(1.02);
    EXPECT_EQ(labelText(layoutBoost(), 2202), countdownText(seconds - 1));
    EXPECT_EQ(store().getIntegerForKey("boost_time", -1), seconds - 1);
    for (int boost = 1; boost <= 2; ++boost) EXPECT_FALSE(goodButton("layoutBoost", boost)->isEnabled());
    EXPECT_FALSE(shop()->btnShare->isEnabled());
    EXPECT_TRUE(shop()->imgBoost->isVisible());
    EXPECT_NE(rateLabelText(), restingRateText);
    EXPECT_EQ(shop()->header().layoutHeader()->getChildByTag(2004)->getColor(), (engine::Color3B{255, 156, 33}));

    // Its last seconds.
    store().setIntegerForKey("boost_time", 2);
    store().flush();
    // Long enough for both remaining ticks and for the clean-up at zero.
    game().advance(2.5);
    EXPECT_EQ(store().getIntegerForKey("is_boost", -1), 0);
    EXPECT_EQ(store().getIntegerForKey("boost_time", -1), 0);
    // The rate must return to its exact start, not merely drop.
    EXPECT_DOUBLE_EQ(storedRate(), rate);
    EXPECT_EQ(layoutBoost()->getChildByTag(2202), nullptr) << "the countdown is gone";
    for (int boost = 1; boost <= 2; ++boost) {
        EXPECT_TRUE(goodButton("layoutBoost", boost)->isEnabled());
        EXPECT_EQ(goodButton("layoutBoost", boost)->getColor(), engine::Color3B::white());
    }
    EXPECT_TRUE(shop()->btnShare->isEnabled());
    EXPECT_FALSE(shop()->imgBoost->isVisible());
    EXPECT_EQ(rateLabelText(), restingRateText);
    EXPECT_EQ(shop()->header().layoutHeader()->getChildByTag(2004)->getColor(), engine::Color3B::black());
    // Two were held and one was used, so ending the boost must not change the stock again.
    EXPECT_EQ(labelText(layoutBoost(), 2102), "所持数：1");

    // The boost buttons act again: the dialog opens with the one item left usable.
    tapGood("layoutBoost", 2);
    game().frames(10);
    EXPECT_TRUE(dialogButton("btnUse")->isEnabled());
}

TEST_F(ShopBoosts, EffectTimesInMinutesDropTheFractionOfASecond) {
    struct Case {
        double minutes;
        int seconds;
    };
    // 0.33 minutes are 19.8 seconds and count as 19; 1.999 minutes are 119.94 and count as 119.
    // Rounding would give 20 and 120, so these cases tell the two apart.
    for (const Case& c : {Case{30, 1800}, Case{0.33, 19}, Case{0.5, 30}, Case{1.999, 119}}) {
        SCOPED_TRACE(c.minutes);
        TearDown();
        SetUp();
        open();
        engine::ValueMap table = packagedSettings();
        // Each level is copied into a local map, so a change reaches the table only when the
        // copies are put back, from the innermost outwards.
        engine::ValueMap item = table["item"].asValueMap();
        engine::ValueMap boosts = item["boost"].asValueMap();
        engine::ValueMap one = boosts["1"].asValueMap();
        one["effect_time"] = c.minutes;
        boosts["1"] = one;
        item["boost"] = boosts;
        table["item"] = item;
        ASSERT_TRUE(engine::FileUtils::writeValueMapToFile(table, (game().dataFolder() / "settings_server.plist").string()));
        // The item and the settings file have to be on disk before the restart, because the new
        // process is what reads them.
        store().setIntegerForKey("boost01_count", 1);
        store().flush();
        killAndRestart();
        tapGood("layoutBoost", 1);
        game().frames(10);
        ASSERT_TRUE(tapInView(dialogButton("btnUse")));
        EXPECT_EQ(store().getIntegerForKey("boost_time", -1), c.seconds);
    }
}

// ------------------------------------------------------------------ the share boost

TEST_F(ShopBoosts, SharingStartsTheShareBoostWhenNoBoostRuns) {
    // Gives the shop a rate above zero for the boost to multiply.
    openWith({false, 0}, [](engine::KeyValueStore& store) { store.setIntegerForKey("class01_count", 10); });
    shop()->updateFecundity();
    const double rate = storedRate();
    const auto settings = packagedSettings();
    // The share boost is entry 99 of the same settings and takes its time and multiplier from
    // there.
    const int seconds = static_cast<int>(boostSetting(settings, 99, "effect_time").asDouble() * 60);
    registerNativeCallbacks();
    game().fireNative(engine::kActivityJavaClass, engine::kNativePostShareNotification);
    game().frames(1);
    EXPECT_EQ(store().getIntegerForKey("is_boost", -1), 99);
    EXPECT_EQ(store().getIntegerForKey("boost_time", -1), seconds);
    EXPECT_DOUBLE_EQ(storedRate(), rate * boostSetting(settings, 99, "effect_mag").asDouble());
    EXPECT_EQ(shop()->imgBoost->getChildByTag(2200), nullptr) << "made by the first second";
    game().advance(1.02);
    // The label lies on the boost image rather than in the goods row, and shows one second less
    // because the first tick creates it.
    EXPECT_EQ(labelText(shop()->imgBoost, 2200), countdownText(seconds - 1));
    EXPECT_EQ(shop()->imgBoost->getChildByTag(2200)->getColor(), (engine::Color3B{255, 33, 89}));
    EXPECT_FALSE(shop()->btnShare->isEnabled());
    // Unlike a boost used from the dialog, the share boost tracks no event.
    EXPECT_EQ(engine::CallJournal::callsTo("java", "trackEvent").size(), 0u);

    // With one second left, a single tick must end the boost and remove everything it added.
    store().setIntegerForKey("boost_time", 1);
    store().flush();
    game().advance(1.02);
    EXPECT_EQ(store().getIntegerForKey("is_boost", -1), 0);
    EXPECT_EQ(shop()->imgBoost->getChildrenCount(), 0u);
    EXPECT_FALSE(shop()->imgBoost->isVisible());
    EXPECT_TRUE(shop()->btnShare->isEnabled());
}

TEST_F(ShopBoosts, AShareBoostDuringAnotherBoostIsIgnored) {
    // The store already holds a running boost, so the shop has to resume its countdown on opening.
    openWith({false, 0}, [](engine::KeyValueStore& store) {
        store.setIntegerForKey("boost01_count", 3);
        store.setIntegerForKey("is_boost", 1);
        store.setIntegerForKey("boost_time", 500);
    });
    game().advance(2.0);
    // Read after two seconds instead of being worked out from 500, so the test does not depend on
    // how many ticks fell into them.
    const int left = store().getIntegerForKey("boost_time", -1);
    LogCapture log;
    engine::NotificationCenter::getInstance()->postNotification("startShareBoost");
    EXPECT_EQ(log.countContaining("share boost ignored"), 1u);
    EXPECT_EQ(store().getIntegerForKey("is_boost", -1), 1);
    EXPECT_EQ(store().getIntegerForKey("boost_time", -1), left);
    EXPECT_EQ(boostsHeld(1), 3);
    game().advance(1.02);
    // A second countdown running alongside would take two seconds off within this one.
    EXPECT_EQ(store().getIntegerForKey("boost_time", -1), left - 1) << "one countdown, not two";
}

TEST_F(ShopBoosts, AShareBoostLeavesAnOpenBoostDialogWithoutAUsableButton) {
    openWith({false, 0}, [](engine::KeyValueStore& store) { store.setIntegerForKey("boost01_count", 1); });
    tapGood("layoutBoost", 1);
    game().frames(10);
    engine::Button* use = dialogButton("btnUse");
    ASSERT_TRUE(use->isEnabled());
    // The boost starts while the dialog is open and its use button is enabled, so that button has
    // to be switched off in place.
    engine::NotificationCenter::getInstance()->postNotification("startShareBoost");
    game().frames(10);
    EXPECT_TRUE(shop()->dialogs().root()->isVisible()) << "the report closes only the share dialog";
    EXPECT_FALSE(use->isEnabled());
    // The touch is delivered to the disabled button. The share boost stays the running one and the
    // item stays in stock.
    ASSERT_TRUE(tapInView(use));
    EXPECT_EQ(store().getIntegerForKey("is_boost", -1), 99);
    EXPECT_EQ(boostsHeld(1), 1);
}

// ------------------------------------------------------------------ killed during a purchase

TEST_F(ShopBoosts, AKillAtAnyStepOfAHeartPurchaseNeverChargesWithoutTheBoost) {
    const int price = boostPrice(1);
    // Money for two, so a double charge would be visible too.
    const int start = 2 * price;
    // The purchase, step by step; after step k the process is killed.
    const std::vector<std::function<void()>> steps = {
        [this] { tapGood("layoutBoost", 1); },
        [this] { game().frames(10); },
        [this] { tapInView(dialogButton("btnHeart")); },
        [this] { game().frames(10); },
        [this] { game().tap("btnYes"); },
        [this] { game().frames(3); },
        [this] { game().advance(0.2); },
    };
    for (const bool appc : {false, true}) {
        for (size_t killAfter = 0; killAfter < steps.size(); ++killAfter) {
            SCOPED_TRACE(std::string(appc ? "appc true" : "appc false") + ", killed after step " + std::to_string(killAfter));
            TearDown();
            SetUp();
            openWith({appc, start});
            // Replays the purchase from the start up to and including step killAfter. The steps
            // call game() when they run, not when they are made, so they reach the session that
            // SetUp has just created.
            for (size_t step = 0; step <= killAfter; ++step) steps[step]();
            killAndRestart();
            const int paid = start - hearts();
            const int delivered = boostsHeld(1);
            // Nothing paid and nothing held passes, as does one price for one boost. A boost
            // without payment is tolerated, since the boost is stored before the hearts are taken.
            // The price paid with no boost held fails.
            EXPECT_TRUE(paid == delivered * price || (paid == 0 && delivered == 1)) << paid << " paid, " << delivered;
            // The two sides agree only if the purchase is complete after the last step, killAfter
            // 6 of 7, and at no earlier one. After step 5 the confirmation is still fading, so
            // nothing may have changed hands yet.
            EXPECT_EQ(killAfter + 1 == steps.size(), delivered == 1 && paid == price) << "done once answered";
        }
    }
}

TEST_F(ShopBoosts, AKillBetweenTheCloudsWriteAndTheStoresFlushKeepsTheBoost) {
    const int price = boostPrice(2);
    openWith({true, 3 * price});
    // Created after the wallet is filled and before the purchase, so the single save expected
    // below is the payment and not the setup.
    testing_support::CloudSaveSnapshot atPayment(game(), "point");
    buyBoost(2);
    ASSERT_EQ(atPayment.saves(), 1);

    // The process dies the instant the cloud has taken the hearts.
    atPayment.restartFromTheSave();
    // Three prices minus one. The local count may still be the old one at this point, so the
    // balance has to come from the cloud.
    EXPECT_EQ(hearts(), 2 * price) << "the cloud's count is the balance";
    EXPECT_EQ(boostsHeld(2), 1) << "the boost was stored before the hearts were taken";
}

}  // namespace
