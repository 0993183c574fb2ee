// The shop's two free rewards, played through the game driver: the share dialog with its text,
// its share sheet and the interstitial it may bring; share reports that come late or twice; the
// review dialog opening the store page on every press and giving its two boosts only once, its
// bonus settings as a table, the counts rewritten while a boost runs, and a hidden text.

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <optional>
#include <string>
#include <vector>

#include "Zandor/Zandor.h"
#include "frame/NativeCallbacks.h"
#include "platform/call_journal.h"
#include "platform/java_classes.h"
#include "platform/system.h"
#include "services/TextFormat.h"
#include "support/LogCapture.h"
#include "support/ShopGoodsSession.h"

namespace {

using common::TextFormat;
using engine::CallJournal;
using shop_testing::boostSetting;
using shop_testing::packagedSettings;
using shop_testing::setAt;
using shop_testing::ShopGoodsSession;
using shop_testing::Wallet;

// A seed whose first random draw gives r (1 to 100).
uint32_t seedForDraw(int r) {
    // Tries seeds from 1 upwards and returns the first that fits. The search leaves the generator
    // with one draw spent, so the caller must seed it again with the result. For r outside 1 to
    // 100 no seed can match and the loop would not end.
    for (uint32_t seed = 1;; ++seed) {
        engine::System::seedRandom(seed);
        // The remainder is 0 to 99 and the 1 moves it to 1 to 100: a raw draw of 320 gives 21.
        if (static_cast<int>(engine::System::random32() % 100) + 1 == r) return seed;
    }
}

class ShopRewards : public ShopGoodsSession {
protected:
    void openShare() {
        ASSERT_TRUE(tapInView(shop()->btnShare));
        game().frames(10);
    }
    void openReview() {
        ASSERT_TRUE(tapInView(shop()->btnReview));
        game().frames(10);
    }
    // Stands in for the platform telling the game that a share has finished. The tests call
    // registerNativeCallbacks before it, so that there is a callback to receive the report.
    void reportShare() {
        game().fireNative(engine::kActivityJavaClass, engine::kNativePostShareNotification);
        game().frames(1);
    }
    // An unwritten count reads as 0. Any number other than 1 reads the count of boost 2.
    int boostsHeld(int boost) {
        return store().getIntegerForKey(boost == 1 ? "boost01_count" : "boost02_count", 0);
    }
    static std::string shareText() {
        const auto settings = packagedSettings();
        // The arguments must keep the order of the pattern's placeholders: time, unit, strength.
        return TextFormat::format(boostSetting(settings, 99, "dialog_text").asString(),
                                  {boostSetting(settings, 99, "effect_time").asInt(),
                                   settings.at("common").at("unit_power").asString(),
                                   static_cast<double>(boostSetting(settings, 99, "effect_mag").asFloat())});
    }
    static std::string storePage() {
        const auto app = packagedSettings().at("app");
        return TextFormat::format(app.at("STORE_URL_PATTERN").asString(), {app.at("PACKAGE_NAME").asString()});
    }
    static std::string thanks() { return packagedSettings().at("dialog").at("review_res_text").asString(); }
    // The setting is in minutes and the store counts seconds. Multiplying before the cast keeps a
    // fraction: 1.5 would give 90 and not 60.
    static int shareSeconds() { return static_cast<int>(boostSetting(packagedSettings(), 99, "effect_time").asDouble() * 60); }
};

// ------------------------------------------------------------------ share

TEST_F(ShopRewards, TheShareDialogTellsTheBoostAndAFinishedShareStartsItAndClosesTheDialog) {
    openWith({false, 0});
    registerNativeCallbacks();
    openShare();
    ASSERT_NE(shop()->getChildByTag(2005), nullptr);
    EXPECT_EQ(dialogBody(), shareText());
    ASSERT_NE(engine::findWidgetByName<engine::Button>(shop()->dialogs().imgDialog(), "btnTwitter"), nullptr);
    ASSERT_TRUE(tapInView(engine::findWidgetByName<engine::Button>(shop()->dialogs().imgDialog(), "btnTwitter")));
    // The press only asks the platform for its share dialog. The boost starts with the report
    // fired below, not with the press.
    EXPECT_EQ(CallJournal::countOf("java", "showShareDialogJava"), 1u);

    reportShare();
    EXPECT_EQ(store().getIntegerForKey("is_boost", -1), 99);
    // Read one frame after the report, before a countdown second has passed, so the full time must
    // still be there.
    EXPECT_EQ(store().getIntegerForKey("boost_time", -1), shareSeconds());
    game().advance(0.2);
    EXPECT_EQ(dialogsOnScreen(), 0u);
    EXPECT_FALSE(shop()->btnShare->isEnabled());
}

TEST_F(ShopRewards, ALateShareReportLeavesTheDialogsAloneAndASecondOneChangesNothing) {
    openWith({false, 0});
    registerNativeCallbacks();
    openShare();
    ASSERT_TRUE(tapInView(engine::findWidgetByName<engine::Button>(shop()->dialogs().imgDialog(), "btnFacebook")));
    // The player closes the share dialog and opens the review dialog before the report comes.
    ASSERT_TRUE(tapInView(dialogButton("btnClose")));
    game().advance(0.2);
    openReview();
    // Kept to compare by identity later: the check must find this very dialog still open, not just
    // some dialog.
    const engine::WidgetPtr review = shop()->dialogs().root();
    ASSERT_NE(review, nullptr);

    reportShare();
    EXPECT_EQ(store().getIntegerForKey("is_boost", -1), 99);
    game().advance(0.2);
    EXPECT_TRUE(shop()->dialogs().isOpen(review.get())) << "the report closes only its own share dialog";
    EXPECT_TRUE(dialogButton("btnReview")->isEnabled());

    // Time must pass before the second report. Only when the countdown is below its full length
    // can an unchanged value be told from one that was started over.
    game().advance(3.0);
    const int left = store().getIntegerForKey("boost_time", -1);
    ASSERT_LT(left, shareSeconds());
    LogCapture log;
    reportShare();
    EXPECT_EQ(log.countContaining("share boost ignored"), 1u);
    EXPECT_EQ(store().getIntegerForKey("boost_time", -1), left) << "not started over";
    // Just over one second: a single countdown takes off 1, while a second one started by the
    // repeated report would take off 2.
    game().advance(1.02);
    EXPECT_EQ(store().getIntegerForKey("boost_time", -1), left - 1) << "one countdown, not two";
    EXPECT_TRUE(shop()->dialogs().isOpen(review.get()));
}

TEST_F(ShopRewards, TheShareDialogsInterstitialFollowsItsChances) {
    struct Case {
        const char* what;
        bool adsRemoved;
        bool tutorialEnded;
        std::optional<int> configured;  // none: no ad configuration yet
        int setting;                    // "SHARE_DIALOG"
        int draw;
        bool shown;
    };
    // A draw up to and including the chance shows the ad: 20 against 20 does, 21 does not. A
    // configured value above 0 replaces the setting, so 30 beats 100 and a draw of 31 shows
    // nothing; a configured 0 leaves the setting in force. With no configuration nothing is shown,
    // even at setting 100 and draw 1.
    const Case cases[] = {
        {"within the setting", false, true, 0, 20, 20, true},
        {"just past it", false, true, 0, 20, 21, false},
        {"ads removed", true, true, 100, 100, 1, false},
        {"tutorial not ended", false, false, 100, 100, 1, false},
        {"the configuration at 100", false, true, 100, 0, 100, true},
        {"the configuration replaces the setting", false, true, 30, 100, 31, false},
        {"no configuration yet: -99 wins", false, true, std::nullopt, 100, 1, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TearDown();
        SetUp();
        openWith({false, 0}, [c](engine::KeyValueStore& store) { store.setBoolForKey("ad_delete", c.adsRemoved); });
        restartWithTable([c](engine::ValueMap& table) { setAt(table, {"adFrequency", "SHARE_DIALOG"}, c.setting); });
        // The test application ends the tutorial at every start; this shop is met before its end.
        store().setBoolForKey("tutorial_end", c.tutorialEnded);
        // Comes after the restart, so that no configuration from the start of the game is left
        // when a row wants none.
        Zandor::destroyInstance();
        if (c.configured) {
            nlohmann::json list = nlohmann::json::array();
            // All four entries carry the same frequency, so the result does not depend on which of
            // them the share dialog reads.
            for (int i = 0; i < 4; ++i) list.push_back({{"ad_network_id", "1"}, {"frequency", std::to_string(*c.configured)}});
            Zandor::setJsonData({{"status", 201}, {"3", list}});
        }
        game().advance(1.0);  // past any interstitial of the screen's own construction
        // The journal may already hold ads from opening the shop, so only the difference counts.
        const size_t before = CallJournal::countOf("java", "showIntersAd");
        // The search for the seed runs first and uses up draws of its own; seeding with its result
        // then resets the generator. The dialog must be opened right after, since any draw in
        // between would take the chosen number.
        engine::System::seedRandom(seedForDraw(c.draw));
        openShare();
        game().advance(0.7);
        EXPECT_EQ(CallJournal::countOf("java", "showIntersAd"), before + (c.shown ? 1u : 0u));
    }
}

// ------------------------------------------------------------------ review

TEST_F(ShopRewards, EveryReviewPressOpensTheStorePageAndOnlyTheFirstEverGivesTheBoosts) {
    openWith({false, 0});
    openReview();
    const auto boosts = packagedSettings().at("item").at("boost");
    EXPECT_EQ(dialogBody(), TextFormat::format(packagedSettings().at("dialog").at("review").asString(),
                                               {boosts.at("1").at("name").asString(), boosts.at("2").at("name").asString()}));
    engine::Button* review = dialogButton("btnReview");
    ASSERT_TRUE(tapInView(review));
    // The second tap lands on a button that the first has disabled. It must not open the store
    // page again or give the boosts twice, which the single call and the counts of 1 below
    // confirm.
    ASSERT_TRUE(tapInView(review));
    EXPECT_FALSE(review->isEnabled()) << "one press";
    game().advance(0.2);
    const auto opened = CallJournal::callsTo("java", "showOpenUrl");
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_EQ(opened.front().args, std::vector<std::string>{storePage()});
    EXPECT_EQ(messageText(), thanks());
    EXPECT_EQ(boostsHeld(1), 1);
    EXPECT_EQ(boostsHeld(2), 1);
    // This stored flag is what makes the reward a one-time one. It has to outlast the visit, which
    // the restart in the loop below checks.
    EXPECT_TRUE(store().getBoolForKey("get_review_item"));
    EXPECT_EQ(labelText(goodsRow("layoutBoost"), 2101), "所持数：1");
    EXPECT_EQ(labelText(goodsRow("layoutBoost"), 2102), "所持数：1");

    // Again in the same visit, and years later.
    for (const bool later : {false, true}) {
        SCOPED_TRACE(later ? "a later visit" : "the same visit");
        if (later) {
            killAndRestart();
        } else {
            // The thanks message is still open and has to be closed before the review button of
            // the shop can be pressed again.
            ASSERT_TRUE(game().tap("btnClose"));
            game().advance(0.2);
        }
        const size_t before = CallJournal::countOf("java", "showOpenUrl");
        openReview();
        ASSERT_TRUE(tapInView(dialogButton("btnReview")));
        game().advance(0.2);
        EXPECT_EQ(CallJournal::countOf("java", "showOpenUrl"), before + 1);
        EXPECT_EQ(messageText(), thanks());
        // The page opened once more and the thanks were shown, but the counts stay at 1.
        EXPECT_EQ(boostsHeld(1), 1);
        EXPECT_EQ(boostsHeld(2), 1);
    }
}

TEST_F(ShopRewards, TheReviewBonusSettingsNameTheBoostsThatGainAndOthersAreLeftOut) {
    struct Case {
        engine::Value bonus1;
        engine::Value bonus2;
        int gained1;
        int gained2;
        size_t leftOut;
    };
    // Each setting names the boost that gains one, so 1 and 1 give boost 1 two. Values naming
    // neither boost are left out one by one: 0 and 2 still give boost 2 its one. The fraction 1.5
    // counts as 1, and 2147483647 is left out without overflowing.
    const Case cases[] = {
        {1, 2, 1, 1, 0}, {1, 1, 2, 0, 0}, {2, 2, 0, 2, 0}, {0, 2, 0, 1, 1},
        {3, -1, 0, 0, 2}, {99, 1, 1, 0, 1}, {1.5, 2147483647, 1, 0, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.bonus1.asString() + ", " + c.bonus2.asString());
        TearDown();
        SetUp();
        // Boost 2 starts with 4, so a reward that overwrote the count in place of adding to it
        // would show: settings 2 and 2 must end at 6.
        openWith({false, 0}, [](engine::KeyValueStore& store) { store.setIntegerForKey("boost02_count", 4); });
        restartWithTable([c](engine::ValueMap& table) {
            setAt(table, {"dialog", "review_bonus1"}, c.bonus1);
            setAt(table, {"dialog", "review_bonus2"}, c.bonus2);
        });
        LogCapture log;
        openReview();
        ASSERT_TRUE(tapInView(dialogButton("btnReview")));
        game().advance(0.2);
        EXPECT_EQ(boostsHeld(1), c.gained1);
        EXPECT_EQ(boostsHeld(2), 4 + c.gained2);
        EXPECT_EQ(log.countContaining("not boost 1 or 2"), c.leftOut);
        EXPECT_EQ(labelText(goodsRow("layoutBoost"), 2102), "所持数：" + std::to_string(4 + c.gained2));
        const bool given = c.gained1 + c.gained2 > 0;
        killAndRestart();
        EXPECT_EQ(store().getBoolForKey("get_review_item"), given) << "the one reward is taken only when given";
        // Only the row 3 and -1 goes on from here, since each of the other rows gives at least one
        // boost.
        if (given) continue;
        EXPECT_EQ(log.countContaining("the reward is kept for later"), 1u) << log.text();
        // A table that names the boosts again gives the reward kept.
        restartWithTable([](engine::ValueMap& table) {
            setAt(table, {"dialog", "review_bonus1"}, engine::Value(1));
            setAt(table, {"dialog", "review_bonus2"}, engine::Value(2));
        });
        openReview();
        ASSERT_TRUE(tapInView(dialogButton("btnReview")));
        game().advance(0.2);
        // The reward kept back is given in full under the new table: boost 1 goes from 0 to 1 and
        // boost 2 from 4 to 5.
        EXPECT_EQ(boostsHeld(1), 1);
        EXPECT_EQ(boostsHeld(2), 5);
        EXPECT_TRUE(store().getBoolForKey("get_review_item"));
    }
}

TEST_F(ShopRewards, TheCountsAreRewrittenWhileABoostRunsAndItsCountdownStays) {
    struct Case {
        int boost;
        int countdownTag;
    };
    // The countdown label has a different home for each kind of boost: tag 2201 in the boosts row
    // for boost 1, tag 2200 in the imgBoost panel for the share boost.
    for (const Case& c : {Case{1, 2201}, Case{99, 2200}}) {
        SCOPED_TRACE(c.boost);
        TearDown();
        SetUp();
        openWith({false, 0}, [c](engine::KeyValueStore& store) {
            store.setIntegerForKey("is_boost", c.boost);
            store.setIntegerForKey("boost_time", 300);
        });
        game().advance(1.1);
        engine::Node* countdownParent = c.boost == 99 ? static_cast<engine::Node*>(shop()->imgBoost) : goodsRow("layoutBoost");
        // The countdown must be there before the review press; otherwise the later check could not
        // show that it survived.
        ASSERT_NE(countdownParent->getChildByTag(c.countdownTag), nullptr);
        // The review button of the heart panel stays usable while a boost runs.
        openReview();
        ASSERT_TRUE(tapInView(dialogButton("btnReview")));
        game().frames(1);
        // For boost 1 these count labels share their parent with the countdown, so rewriting them
        // must replace only their own tags.
        EXPECT_EQ(labelText(goodsRow("layoutBoost"), 2101), "所持数：1");
        EXPECT_EQ(labelText(goodsRow("layoutBoost"), 2102), "所持数：1");
        EXPECT_NE(countdownParent->getChildByTag(c.countdownTag), nullptr) << "the countdown is not taken away";
        EXPECT_EQ(store().getIntegerForKey("is_boost", -1), c.boost);
    }
}

TEST_F(ShopRewards, AStatusFlagOfOneHidesTheReviewTextButNotTheReward) {
    openWith({false, 0}, [](engine::KeyValueStore& store) { store.setIntegerForKey("status_flag", 1); });
    openReview();
    // The body text is gone from the dialog, but its two buttons must remain, or the player could
    // neither close it nor collect the reward.
    EXPECT_EQ(shop()->dialogs().imgDialog()->getChildByTag(2006), nullptr);
    ASSERT_NE(dialogButton("btnClose"), nullptr);
    ASSERT_TRUE(tapInView(dialogButton("btnReview")));
    game().advance(0.2);
    EXPECT_EQ(boostsHeld(1), 1);
    EXPECT_EQ(boostsHeld(2), 1);
    // The flag affects only the text of the review dialog; the thanks message after the press is
    // still shown in full.
    EXPECT_EQ(messageText(), thanks());
}

}  // namespace
