// Instant-production charges in the shop, played through the game driver: the dialog's texts from
// a charge's value and the production rate, a use adding the gain to both counts once, double
// taps and repeated answers using one charge, none held using nothing, the no giving the use
// button back, the way to the purchase view, a boost's end rewriting the open dialog, dialogs
// opened over it by other code, and a process killed at every step of a use.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/call_journal.h"
#include "platform/notification_center.h"
#include "services/StoreKeys.h"
#include "services/TextFormat.h"
#include "support/LogCapture.h"
#include "support/PostRecorder.h"
#include "support/ShopGoodsSession.h"

namespace {

using engine::CallJournal;
using shop_testing::packagedSettings;
using shop_testing::setAt;
using shop_testing::ShopGoodsSession;
using shop_testing::Wallet;

const engine::Color3B kSpentGrey{166, 166, 166};

// Kinds count from 1 and the array from 0, so holding(false, 3, 1) writes charges[2] and leaves
// the other kinds as Wallet sets them. A kind of 0 would index before the array.
Wallet holding(bool appc, int kind, int held) {
    Wallet wallet{appc, 0};
    wallet.charges[kind - 1] = held;
    return wallet;
}

// The helpers depend on an order: useOne() looks for its button in the dialog that openCharges()
// has opened. Expected texts are built from the packaged settings, not written out here, so a new
// wording in the settings does not break the tests.
class ShopCharges : public ShopGoodsSession {
protected:
    void openCharges(int kind) {
        tapGood("layoutItem", kind);
        game().frames(10);
    }
    // Presses use and answers the question.
    void useOne(bool answerYes = true) {
        // An ASSERT in a helper ends the helper, not the test that called it, so the test's later
        // checks still run after a failure here.
        ASSERT_TRUE(tapInView(dialogButton("btnUse")));
        game().frames(10);
        ASSERT_TRUE(game().tap(answerYes ? "btnYes" : "btnNo"));
        // The answer is not carried out within the tap. The kill test below counts a use as
        // finished only after this same advance of 0.3 seconds, so a shorter wait could check the
        // counts too early.
        game().advance(0.3);
    }
    // Only the charge moves the counts: the income tick is stopped.
    void stopIncome() { shop()->unschedule("updateNaviBarLabel"); }
    // The values fill the text's fields in this order. Seconds and gain arrive as ready text
    // because they carry thousands separators, as in "28,800"; minutes and held are plain numbers.
    static std::string bodyFor(const std::string& seconds, int minutes, const std::string& gain, int held) {
        const auto settings = packagedSettings();
        return common::TextFormat::format(settings.at("item").at("charges").at("dialog_text").asString(),
                                          {seconds, minutes, gain, held});
    }
    static std::string unit() { return packagedSettings().at("common").at("unit").asString(); }
    static std::string resultText() { return packagedSettings().at("dialog").at("charges_res_text").asString(); }
};

// ------------------------------------------------------------------ what the dialog tells

TEST_F(ShopCharges, TheDialogTellsTheSecondsMinutesAndGainOfOneCharge) {
    // The value is the length of production in seconds and the rate is the text stored under
    // "fecundity"; the other three fields are what the dialog has to make of them.
    struct Case {
        int value;
        const char* rate;
        const char* seconds;
        int minutes;
        std::string gain;
    };
    // The gain is value times rate: 600 * 2.5 = 1,500. Minutes are whole ones, so 90 seconds give
    // 1 and 59 give 0, while 28,800 / 60 = 480.
    const Case cases[] = {
        {600, "2.5", "600", 10, "1,500" + unit()},
        {90, "1", "90", 1, "90" + unit()},
        {59, "100.9", "59", 0, "5,953" + unit()},  // the gain's fraction is dropped for the text
        {28800, "0", "28,800", 480, "0" + unit()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        // The framework has already run SetUp() once before the body, so every round first ends
        // the running session and then starts a new one. The calls stay paired, and no store
        // contents pass from one case to the next.
        TearDown();
        SetUp();
        openWith(holding(false, 2, 3), [c](engine::KeyValueStore& store) { store.setStringForKey("fecundity", c.rate); });
        // The shop is opened first with the wallet and the rate, then restarted with a table in
        // which charge 2 has the value of the case. The checks below therefore also need the
        // stored rate and the three held charges to outlive the restart.
        restartWithTable([c](engine::ValueMap& table) { setAt(table, {"item", "charges", "2", "value"}, c.value); });
        openCharges(2);
        ASSERT_EQ(shop()->getChildByTag(3005), shop()->dialogs().root().get()) << "the charges dialog has its own tag";
        EXPECT_EQ(shop()->dialogs().chargesDialogNo(), 2);
        EXPECT_EQ(dialogBody(), bodyFor(c.seconds, c.minutes, c.gain, 3));
        EXPECT_EQ(dialogTitle(), packagedSettings().at("item").at("charges").at("2").at("name").asString());
        EXPECT_NE(shop()->dialogs().imgDialog()->getChildByTag(2010), nullptr) << "the picture";
        EXPECT_TRUE(dialogButton("btnUse")->isEnabled());
        EXPECT_TRUE(dialogButton("btnBuy")->isEnabled());
    }
}

// ------------------------------------------------------------------ using a charge

TEST_F(ShopCharges, AUseAddsTheGainToBothCountsOnceAndTakesOneCharge) {
    for (const bool appc : {false, true}) {
        SCOPED_TRACE(appc ? "appc true" : "appc false");
        TearDown();
        SetUp();
        openWith(holding(appc, 1, 2), [](engine::KeyValueStore& store) {
            store.setStringForKey("fecundity", "2.5");
            store.setStringForKey("current_count", "123.450000");
            store.setStringForKey("total_count", "1000");
        });
        // The counts are compared as exact text below, so a single income tick at 2.5 a second
        // would break the comparison.
        stopIncome();
        openCharges(1);
        useOne();
        // 600 seconds at 2.5 a second; the stored fraction is dropped on reading.
        EXPECT_EQ(store().getStringForKey("current_count"), "1623.000000");
        EXPECT_EQ(store().getStringForKey("total_count"), "2500.000000");
        EXPECT_EQ(chargesHeld(1), 1);
        // The stored count has to follow in both appc modes. The default of -1 keeps a missing key
        // from passing as a real count.
        EXPECT_EQ(store().getIntegerForKey("charges01_count", -1), 1);
        EXPECT_EQ(shop()->dialogs().chargesDialogNo(), 0);
        EXPECT_EQ(messageText(), resultText()) << "the dialog gave way to the result";
        EXPECT_EQ(shop()->getChildByTag(3005), nullptr);
        EXPECT_EQ(CallJournal::lastCallTo("java", "trackEvent").args, (std::vector<std::string>{"RESULT", "ITEM", "増殖01"}));
        // The count labels in the panel's row are tagged 2100 plus the kind: 2101 here, 2103 for
        // charge 3 in the buying test.
        EXPECT_EQ(labelText(goodsRow("layoutItem"), 2101), "所持数：1");

        // The last one: the next opening shows the use button grey.
        ASSERT_TRUE(game().tap("btnClose"));
        game().advance(0.3);
        openCharges(1);
        useOne();
        EXPECT_EQ(chargesHeld(1), 0);
        ASSERT_TRUE(game().tap("btnClose"));
        game().advance(0.3);
        openCharges(1);
        engine::Button* use = dialogButton("btnUse");
        EXPECT_FALSE(use->isEnabled());
        EXPECT_EQ(use->getColor(), kSpentGrey);
        // The second use adds another 600 * 2.5 to the 1623 left by the first: 1623 + 1500 = 3123.
        // Opening the dialog again adds nothing.
        EXPECT_EQ(store().getStringForKey("current_count"), "3123.000000");
    }
}

TEST_F(ShopCharges, ARateOfZeroStillUsesAChargeAndGainsNothing) {
    openWith(holding(false, 3, 1), [](engine::KeyValueStore& store) {
        store.setStringForKey("fecundity", "0");
        store.setStringForKey("current_count", "77");
    });
    // The income tick may keep running in this test, because a rate of zero gives it nothing to
    // add.
    openCharges(3);
    // The packaged value of charge 3 is used unchanged: 10,800 seconds, or 180 minutes.
    EXPECT_EQ(dialogBody(), bodyFor("10,800", 180, "0" + unit(), 1));
    useOne();
    EXPECT_EQ(chargesHeld(3), 0);
    EXPECT_EQ(store().getStringForKey("current_count"), "77.000000");
    EXPECT_EQ(messageText(), resultText());
}

TEST_F(ShopCharges, WithNoneHeldNothingIsUsedWhateverArrives) {
    openWith(holding(true, 4, 0), [](engine::KeyValueStore& store) { store.setStringForKey("fecundity", "10"); });
    stopIncome();
    openCharges(4);
    engine::Button* use = dialogButton("btnUse");
    EXPECT_FALSE(use->isEnabled());
    EXPECT_EQ(use->getColor(), kSpentGrey);
    EXPECT_TRUE(dialogButton("btnBuy")->isEnabled()) << "the way to buy stays open";
    // The tap itself has to succeed even on the disabled button; the refusal shows in the question
    // not opening.
    ASSERT_TRUE(tapInView(use));
    game().frames(10);
    EXPECT_FALSE(confirmationOpen());

    // A stray answer and one whose charge went while the question was open.
    LogCapture log;
    // Posting the notification by hand imitates an answer to which no question belongs. It has to
    // be logged and dropped, not matched to the kind whose dialog happens to be open.
    engine::NotificationCenter::getInstance()->postNotification("useCharges");
    EXPECT_EQ(log.countContaining("nothing is used"), 1u);
    engine::AppCCloudPlugin::Purchase::setItemCount("upitem04", 1);
    ASSERT_TRUE(game().tap("btnClose"));
    game().advance(0.3);
    // The dialog was built with none held, so it is closed and opened again to get an enabled use
    // button for the one charge now there.
    openCharges(4);
    ASSERT_TRUE(tapInView(dialogButton("btnUse")));
    game().frames(10);
    engine::AppCCloudPlugin::Purchase::setItemCount("upitem04", 0);  // spent on another device meanwhile
    ASSERT_TRUE(game().tap("btnYes"));
    game().advance(0.3);
    EXPECT_EQ(log.countContaining("no charges of kind 4 are held"), 1u);
    EXPECT_EQ(chargesHeld(4), 0) << "never below zero";
    // The text is still "1000" without decimals. A use writes the count with six of them, as 77
    // became "77.000000" above, so this also shows that no gain of zero was written.
    EXPECT_EQ(store().getStringForKey("current_count"), "1000");
}

TEST_F(ShopCharges, EveryTapTwiceUsesOneCharge) {
    openWith(holding(false, 2, 5), [](engine::KeyValueStore& store) { store.setStringForKey("fecundity", "1"); });
    stopIncome();
    engine::Button* charges = goodButton("layoutItem", 2);
    // Both taps arrive before a frame runs, so the second one cannot rely on the first dialog
    // already covering the button.
    ASSERT_TRUE(tapInView(charges));
    ASSERT_TRUE(tapInView(charges));
    game().frames(10);
    EXPECT_EQ(dialogsOnScreen(), 1u);

    engine::Button* use = dialogButton("btnUse");
    ASSERT_TRUE(tapInView(use));
    EXPECT_FALSE(use->isEnabled()) << "disabled by its press";
    ASSERT_TRUE(tapInView(use));
    game().frames(10);
    EXPECT_EQ(childrenWithTag(shop(), 2006), 1u) << "one question";
    ASSERT_TRUE(game().tap("btnYes"));
    ASSERT_TRUE(game().tap("btnYes"));
    game().frames(2);
    // By this third tap the question may already be gone, so its result is not checked; what
    // counts is that the balance below stays the same.
    game().tap("btnYes");
    game().advance(0.3);
    EXPECT_EQ(chargesHeld(2), 4);
    // Charge 2 is worth 3,600 seconds: 1000 + 3600 * 1 = 4600. A second use would have given 8200.
    EXPECT_EQ(store().getStringForKey("current_count"), "4600.000000");

    // The same answer delivered again: its payload is used up.
    LogCapture log;
    engine::NotificationCenter::getInstance()->postNotification("useCharges");
    game().advance(0.3);
    EXPECT_EQ(chargesHeld(2), 4);
    EXPECT_EQ(store().getStringForKey("current_count"), "4600.000000");
    EXPECT_EQ(log.countContaining("nothing is used"), 1u);
    EXPECT_EQ(CallJournal::countOf("java", "trackEvent"), 1u);
}

TEST_F(ShopCharges, TheNoGivesTheUseButtonBackAndUsesNothing) {
    openWith(holding(false, 1, 1));
    openCharges(1);
    useOne(/*answerYes=*/false);
    engine::Button* use = dialogButton("btnUse");
    ASSERT_NE(use, nullptr) << "the dialog stays open";
    EXPECT_TRUE(use->isEnabled());
    EXPECT_TRUE(dialogButton("btnBuy")->isEnabled());
    EXPECT_TRUE(dialogButton("btnClose")->isEnabled());
    EXPECT_EQ(chargesHeld(1), 1);
    EXPECT_EQ(shop()->dialogs().chargesDialogNo(), 1);
    // The same button is pressed again to show that the no cleared whatever blocks a second
    // question, not just the button's disabled state.
    ASSERT_TRUE(tapInView(use));
    game().frames(10);
    EXPECT_TRUE(confirmationOpen()) << "asks again";
}

// ------------------------------------------------------------------ buying and closing

TEST_F(ShopCharges, TheBuyButtonClosesTheDialogThenOpensThePurchaseViewOnce) {
    openWith(holding(true, 1, 0));
    openCharges(3);
    engine::Button* buy = dialogButton("btnBuy");
    // Two taps without a frame between them: the first has to clear the dialog's number at once,
    // so that the second finds nothing left to act on.
    ASSERT_TRUE(tapInView(buy));
    ASSERT_TRUE(tapInView(buy));
    EXPECT_EQ(shop()->dialogs().chargesDialogNo(), 0);
    EXPECT_EQ(CallJournal::countOf("appc", "openPurchaseView"), 1u);
    game().advance(0.3);
    EXPECT_EQ(dialogsOnScreen(), 0u);

    // Charges bought there reach the panel's count; the dialog is not opened again.
    engine::AppCCloudPlugin::Purchase::setItemCount("upitem03", 4);
    // The new balance is announced by this notification, and the panel's label is expected to
    // follow it.
    common::PointManager::postPointUpdateNotification();
    game().advance(0.2);
    EXPECT_EQ(labelText(goodsRow("layoutItem"), 2103), "所持数：4");
    EXPECT_EQ(dialogsOnScreen(), 0u);
}

// ------------------------------------------------------------------ a boost's end

TEST_F(ShopCharges, ABoostEndingRewritesTheOpenDialogButNotTheResultOfAUse) {
    openWith(holding(false, 1, 2), [](engine::KeyValueStore& store) {
        store.setIntegerForKey("class01_count", 10);
        store.setIntegerForKey("is_boost", 1);
        store.setIntegerForKey("boost_time", 2);
    });
    // The boost was written straight into the store, so the rate has to be worked out again before
    // the dialog opens. Otherwise its first text would not be the boosted one that the later text
    // is compared with.
    shop()->updateFecundity();
    openCharges(1);
    const std::string duringBoost = dialogBody();
    game().advance(2.5);
    ASSERT_EQ(store().getIntegerForKey("is_boost", -1), 0);
    const double rate = storedNumber("fecundity");
    ASSERT_GT(rate, 0.0);
    // The cast drops the fraction, as the dialog does for its gain, and 600 is the value of charge
    // 1 in seconds.
    const auto gain = static_cast<long long>(rate * 600);
    EXPECT_NE(dialogBody(), duringBoost);
    EXPECT_EQ(dialogBody(), bodyFor("600", 10, shop()->numberFormat(gain, unit()), 2));
    EXPECT_TRUE(dialogButton("btnUse")->isEnabled()) << "the button keeps its state";

    // A boost that ends while the result of a use is shown posts nothing to rewrite.
    useOne();
    store().setIntegerForKey("is_boost", 2);
    store().setIntegerForKey("boost_time", 1);
    store().flush();
    // The first boost has run out, so the second one, written into the store by hand, gets its own
    // countdown here, with a tick each second.
    shop()->schedule([s = shop()](float dt) { s->boostItemTimeCount(dt); }, 1.0f, engine::Scheduler::kRepeatForever, 1.0f,
                     Common::kBoostCountdownKey);
    // The recorder is created after the first boost's end, so the rewrite posted then is not
    // counted.
    testing_support::PostRecorder posts({"updateChargesDialog"});
    const std::string result = messageText();
    game().advance(1.5);
    EXPECT_EQ(posts.count("updateChargesDialog"), 0u);
    EXPECT_EQ(messageText(), result);
}

// ------------------------------------------------------------------ other dialogs

TEST_F(ShopCharges, ADialogOpenedOverItNeitherTakesTheUseNorItsText) {
    openWith(holding(false, 2, 3), [](engine::KeyValueStore& store) {
        store.setIntegerForKey("class01_count", 10);
        store.setIntegerForKey("is_boost", 1);
        store.setIntegerForKey("boost_time", 2);
    });
    shop()->updateFecundity();
    openCharges(2);
    // The widget is held by its own pointer because dialogs().root() will return the message once
    // that is opened on top.
    engine::WidgetPtr charges = shop()->dialogs().root();
    ASSERT_TRUE(tapInView(dialogButton("btnUse")));
    game().frames(10);
    // Other code (a video offer, say) opens a message over it while the question is open.
    shop()->createNormalDialog("ほかのお知らせ");
    game().frames(10);
    ASSERT_TRUE(game().tap("btnYes"));
    game().advance(0.3);
    EXPECT_EQ(chargesHeld(2), 3) << "asked from a dialog no longer in front";
    EXPECT_EQ(messageText(), "ほかのお知らせ");

    // The boost ends: the charges dialog's own text is rewritten, the message keeps its own.
    game().advance(2.5);
    EXPECT_EQ(messageText(), "ほかのお知らせ");
    // The panel is searched from the kept pointer, since dialogs().imgDialog() would now give the
    // panel of the message in front.
    auto* panel = engine::findWidgetByName<engine::ImageView>(charges.get(), "imgDialog");
    EXPECT_EQ(labelText(panel, 2006), bodyFor("3,600", 60,
                                              shop()->numberFormat(static_cast<long long>(storedNumber("fecundity") * 3600), unit()), 3));
}

TEST_F(ShopCharges, ADialogRemovedWhileItsQuestionIsOpenIsNeverTouched) {
    for (const char* answer : {"btnYes", "btnNo"}) {
        SCOPED_TRACE(answer);
        TearDown();
        SetUp();
        openWith(holding(false, 1, 2));
        openCharges(1);
        ASSERT_TRUE(tapInView(dialogButton("btnUse")));
        game().frames(10);
        // This removes the charges dialog but leaves the question on screen, so the answer below
        // comes from a question whose dialog no longer exists.
        shop()->dialogs().closeAll();
        ASSERT_TRUE(game().tap(answer));
        game().advance(0.3);
        EXPECT_EQ(chargesHeld(1), 2);
        EXPECT_EQ(storedNumber("current_count"), 1000);
        EXPECT_EQ(dialogsOnScreen(), 0u);
    }
}

// ------------------------------------------------------------------ killed during a use

TEST_F(ShopCharges, AKillAtAnyStepOfAUseNeverTakesAChargeWithoutTheGain) {
    // Every entry is a point after which the process can die. Taps and the frames after them are
    // separate entries, so a kill also falls between an answer being given and its being carried
    // out.
    const std::vector<std::function<void()>> steps = {
        [this] { tapGood("layoutItem", 1); },
        [this] { game().frames(10); },
        [this] { tapInView(dialogButton("btnUse")); },
        [this] { game().frames(10); },
        [this] { game().tap("btnYes"); },
        [this] { game().frames(3); },
        [this] { game().advance(0.3); },
    };
    for (const bool appc : {false, true}) {
        SCOPED_TRACE(appc ? "appc true" : "appc false");
        killAfterEachStep(
            [&] {
                // 600 seconds at 100 a second: a use adds 60,000, far beyond what the income tick adds meanwhile.
                openWith(holding(appc, 1, 2), [](engine::KeyValueStore& store) { store.setStringForKey("fecundity", "100"); });
            },
            steps,
            [&](bool allRan) {
                const int used = 2 - chargesHeld(1);
                const bool gained = storedNumber("total_count") >= 60000;
                // A kept gain with the charge still held is accepted, as the player loses nothing
                // by it. A missing charge without the gain, or two missing charges, fails.
                EXPECT_TRUE(used == 0 || (used == 1 && gained)) << used << " used, total " << storedNumber("total_count");
                // The comparison works both ways: the use has to be complete when all steps ran,
                // and must not be complete when they did not.
                EXPECT_EQ(allRan, used == 1 && gained) << "done once answered";
            });
    }
}

TEST_F(ShopCharges, AKillTheInstantTheCloudTakesTheChargeKeepsTheGain) {
    openWith(holding(true, 2, 2), [](engine::KeyValueStore& store) { store.setStringForKey("fecundity", "100"); });
    // The dialog is opened outside the watched action, so the kill can only come from the use
    // itself.
    openCharges(2);
    ASSERT_TRUE(killWhenTheCloudSaves("upitem02", [this] { useOne(); }));
    EXPECT_EQ(chargesHeld(2), 1);
    EXPECT_GE(storedNumber("total_count"), 360000) << "the gain was stored before the charge was taken";
    // 3,600 seconds at 100 a second give 360,000 on top of the starting 1000. The bounds are lower
    // limits because the income tick is left running.
    EXPECT_GE(storedNumber("current_count"), 361000);
}

}  // namespace
