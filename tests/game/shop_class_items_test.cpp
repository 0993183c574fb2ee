// Class items in the shop, played through the game driver: the dialog's three views, the class
// name its texts use, buying with count and with hearts, the production of the class multiplied
// (as the header shows it), the line's button marked owned, answers that come too late or twice,
// double taps, a process killed at every step of a purchase, costs past the 64-bit range and
// strange settings.

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <limits>
#include <map>
#include <string>
#include <vector>

#include "platform/files.h"
#include "platform/notification_center.h"
#include "platform/sdk_appc.h"
#include "platform/sprite.h"
#include "platform/sprite_frame.h"
#include "services/NumberFormat.h"
#include "services/SafeNumber.h"
#include "services/StoreKeys.h"
#include "services/TextFormat.h"
#include "support/FolderSnapshot.h"
#include "support/GoldenPicture.h"
#include "support/LogCapture.h"
#include "support/ShopSession.h"

namespace {

using common::SafeNumber;
using common::StoreKeys;
using common::TextFormat;
using engine::Value;
using engine::ValueMap;
using shop_testing::packagedSettings;
using shop_testing::ShopSession;

// The table is read once and kept for the whole run. The helpers below return references into it,
// which would dangle if they called packagedSettings() directly, as that gives a new map on each
// call.
const ValueMap& packaged() {
    static const ValueMap settings = packagedSettings();
    return settings;
}
const Value& itemTable() { return packaged().at("item").at("class"); }
const Value& itemSetting(int c, const char* key) { return itemTable().at(std::to_string(c)).at(key); }
std::string text(const char* section, const char* key) { return packaged().at(section).at(key).asString(); }
// The count price is stored as text and read as a 64-bit number; the price in hearts below is a
// plain int.
long long releaseOf(int c) { return SafeNumber::parseInt64(itemSetting(c, "release").asString()); }
int priceOf(int c) { return itemSetting(c, "price").asInt(); }

// The expected name follows the shop's rule: the group if the class has one, or else the name of
// its first level.
std::string classNameOf(int c) {
    const Value& entry = packaged().at("classes").at(std::to_string(c));
    return entry.has("group") ? entry.at("group").asString() : entry.at("1").at("name").asString();
}
// The text takes the class name, the unit of the rate and the item's factor, in that order. The
// factor is one setting shared by the items of all classes.
std::string effectText(int c) {
    return TextFormat::format(itemTable().at("dialog_text3").asString(),
                              {classNameOf(c), text("common", "unit_power"), itemTable().at("mag").asDouble()});
}
std::string lockedText(int c) { return TextFormat::format(itemTable().at("dialog_text1").asString(), {classNameOf(c)}); }
std::string costText(long long cost) {
    return TextFormat::format(itemTable().at("dialog_text2").asString(),
                              {common::NumberFormat::thousands(cost, text("common", "unit"))});
}

// Units, level and item of a class.
struct Holding {
    int units;
    int level;
    bool item;
};

// The rate the holdings give at door level 1, with no reincarnation and no boost.
double rateOf(const std::map<int, Holding>& classes) {
    double sum = 0;
    // Sums and products follow a fixed order because floating-point results depend on it in the
    // last digits, and the tests compare with EXPECT_DOUBLE_EQ, which allows a difference of only
    // 4 units in the last place.
    for (int c = 1; c <= 11; ++c) {
        const auto found = classes.find(c);
        if (found == classes.end()) continue;
        const Holding& h = found->second;
        const double f = packaged().at("classes").at(std::to_string(c)).at("fecundity").asDouble();
        // Level 1 has the factor 1 without a look into the table. Five units at level 2 with the
        // item give 5 * f * mag["2"] * the item's factor; without the item the last factor is 1.
        const double levelMag = h.level > 1 ? packaged().at("classes").at("mag").at(std::to_string(h.level)).asDouble() : 1.0;
        const double itemMag = h.item ? itemTable().at("mag").asDouble() : 1.0;
        sum = sum + ((static_cast<double>(h.units) * f) * levelMag) * itemMag;
    }
    return sum;
}

// The starting state of a test. The count is text because the store keeps it so, which also lets a
// test start with a value such as "1e300".
struct Player {
    std::map<int, Holding> classes;
    int hearts = 0;
    std::string count = "0";
    bool appc = false;
};

// Tests start from a Player, whose holdings are written to the store before the shop opens, then
// tap through the dialogs and compare the store with rateOf() and the price helpers. The button
// getters look into the dialog in front, so openItemDialog() has to come before them.
class ShopClassItems : public ShopSession {
protected:
    void openWith(const Player& player) {
        // The player is captured by value, so the function handed to open() does not depend on how
        // long the caller's argument lives.
        open([player](engine::KeyValueStore& store) {
            for (const auto& [c, h] : player.classes) {
                store.setIntegerForKey(StoreKeys::classCount(c), h.units);
                store.setIntegerForKey(StoreKeys::classLevel(c), h.level);
                store.setBoolForKey(StoreKeys::classItem(c), h.item);
            }
            store.setStringForKey("current_count", player.count);
            store.setBoolForKey("appc", player.appc);
            store.setIntegerForKey("point", player.hearts);
            // With appc on, the hearts are also set as the item count "point" of the purchase
            // service, so that both places start with the same balance.
            if (player.appc) engine::AppCCloudPlugin::Purchase::setItemCount("point", player.hearts);
        });
        ASSERT_NE(shop(), nullptr);
        // The holdings went straight into the store, so the rate is worked out from them here.
        // Without this call storedRate() would not yet match rateOf().
        shop()->updateFecundity();
    }
    // The changed table is written as settings_server.plist into the game's data folder and takes
    // effect through the restart. The store is flushed first so that the state set up by
    // openWith() is on disk when the process is killed.
    void restartWithSettings(const ValueMap& table) {
        ASSERT_TRUE(engine::FileUtils::writeValueMapToFile(table, (game().dataFolder() / "settings_server.plist").string()));
        store().flush();
        killAndRestart();
        ASSERT_NE(shop(), nullptr);
    }

    engine::Button* classButton(int c) const {
        engine::Node* line = shop()->scrollMain->getChildByTag(5000 + (c - 1) / 4);
        return engine::findWidgetByName<engine::Button>(line, StoreKeys::indexed("btnClass%02d", (c - 1) % 4 + 1));
    }
    void openItemDialog(int c) {
        ASSERT_TRUE(tapInView(classButton(c)));
        game().frames(10);
        ASSERT_NE(shop()->dialogs().root(), nullptr);
    }
    engine::Button* buyButton() const { return dialogButton("btnBuy"); }
    engine::Button* heartButton() const { return dialogButton("btnHeart"); }
    // Needs an open dialog with an enabled heart button. The hearts are taken after the yes,
    // during the last wait, as the kill test's doneAfter for hearts shows.
    void buyWithHearts() {
        ASSERT_TRUE(tapInView(heartButton()));
        game().frames(10);
        ASSERT_TRUE(game().tap("btnYes"));
        game().advance(0.2);
    }
    bool owned(int c) { return store().getBoolForKey(StoreKeys::classItem(c), false); }
    double count() { return SafeNumber::parseDouble(store().getStringForKey("current_count", "0")); }
    double storedRate() { return SafeNumber::parseDouble(store().getStringForKey("fecundity", "0")); }
    std::string rateLabel() const { return labelText(shop()->header().layoutHeader(), 2004); }
    static std::string rateText(double rate) {
        return common::NumberFormat::oneDecimal(rate, text("common", "unit_power")) + "/秒";
    }
    // Tags are looked up among direct children, so 2006 on the shop means the question, while 2006
    // inside a dialog's panel or a button is a text label.
    bool confirmationOpen() const { return shop()->getChildByTag(2006) != nullptr; }
    engine::Sprite* picture() const { return dynamic_cast<engine::Sprite*>(shop()->dialogs().imgDialog()->getChildByTag(2010)); }
    // The line's button shows the owned look: its icon in colour and the OK badge.
    void expectMarkedOwned(int c) {
        engine::Button* button = classButton(c);
        auto* icon = button->getChildByTag(2014);
        ASSERT_NE(icon, nullptr);
        EXPECT_EQ(icon->getColor(), engine::Color3B::white());
        auto* badge = dynamic_cast<engine::Sprite*>(button->getChildByTag(2015));
        ASSERT_NE(badge, nullptr);
        EXPECT_EQ(badge->getSpriteFrame(), engine::SpriteFrameCache::getInstance()->getSpriteFrameByName("ok_batch.png"));
        // Exactly one badge: marking a line that is already marked must not stack a second badge
        // on it.
        EXPECT_EQ(childrenWithTag(button, 2015), 1u);
    }
};

// ------------------------------------------------------------------ the views

TEST_F(ShopClassItems, TheDialogShowsTheViewThatFitsTheClass) {
    enum class View { Owned, Buyable, Locked };
    struct Case {
        const char* name;
        int c;
        Holding holding;
        int hearts;
        View view;
    };
    // The cases sit on the borders of the rule. Level 2 is the first that can buy, one heart too
    // few keeps the buyable view and locks just the heart button, and an owned item shows as owned
    // even at level 1.
    const std::vector<Case> cases = {
        {"LevelOne", 2, {3, 1, false}, 100, View::Locked},
        {"LevelTwo", 3, {1, 2, false}, 100, View::Buyable},
        {"LevelTwoHeartsShort", 3, {1, 2, false}, priceOf(3) - 1, View::Buyable},
        {"LevelFour", 10, {5, 4, false}, 100, View::Buyable},
        {"Owned", 5, {2, 3, true}, 100, View::Owned},
        {"OwnedEvenAtLevelOne", 11, {1, 1, true}, 100, View::Owned},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        TearDown();
        SetUp();
        openWith({{{k.c, k.holding}}, k.hearts});
        openItemDialog(k.c);
        const engine::Size panel = shop()->dialogs().imgDialog()->getContentSize();
        // The cost line exists in the buyable view alone, so this may be null; the switch below
        // checks it for each view before using it.
        engine::Node* cost = shop()->dialogs().imgDialog()->getChildByTag(2011);
        engine::Node* body = shop()->dialogs().imgDialog()->getChildByTag(2006);
        ASSERT_NE(body, nullptr);
        EXPECT_EQ(body->getAnchorPoint().y, 1.0f) << "texts hang from their top";
        ASSERT_NE(picture(), nullptr);
        // The file name holds the class in two digits, so class 3 is expected to show
        // 03_item_on.png in all three views; only the tint tells owned from not owned.
        EXPECT_EQ(picture()->getSpriteFrame(),
                  engine::SpriteFrameCache::getInstance()->getSpriteFrameByName(StoreKeys::indexed("%02d_item_on.png", k.c)));
        EXPECT_EQ(picture()->getColor() == engine::Color3B::black(), k.view != View::Owned) << "a silhouette until owned";
        EXPECT_EQ(heartButton()->isVisible(), k.view == View::Buyable);
        switch (k.view) {
            case View::Owned:
                EXPECT_EQ(labelText(shop()->dialogs().imgLabel(), 2006), itemSetting(k.c, "name").asString());
                EXPECT_EQ(cost, nullptr);
                EXPECT_EQ(labelText(shop()->dialogs().imgDialog(), 2006), effectText(k.c));
                EXPECT_FLOAT_EQ(body->getPositionY(), panel.height / 2 - 50);
                EXPECT_FALSE(buyButton()->isVisible()) << "left as the layout has it";
                break;
            case View::Buyable: {
                EXPECT_EQ(labelText(shop()->dialogs().imgLabel(), 2006), text("classes", "unknow"));
                ASSERT_NE(cost, nullptr);
                EXPECT_EQ(labelText(shop()->dialogs().imgDialog(), 2011), costText(releaseOf(k.c)));
                // The cost line takes the place the body text has in the other two views, 50 below
                // the middle, and the body moves down to 85 below it, leaving 35 for the cost.
                EXPECT_FLOAT_EQ(cost->getPositionY(), panel.height / 2 - 50);
                EXPECT_EQ(labelText(shop()->dialogs().imgDialog(), 2006), effectText(k.c));
                EXPECT_FLOAT_EQ(body->getPositionY(), panel.height / 2 - 85) << "below the cost line";
                // Heights grow upwards, so the top of the body has to lie at or under the bottom
                // of the cost line.
                EXPECT_LE(body->getBoundingBox().maxY(), cost->getBoundingBox().minY());
                EXPECT_TRUE(buyButton()->isVisible());
                EXPECT_TRUE(buyButton()->isEnabled());
                EXPECT_FALSE(lockShown(buyButton()));
                EXPECT_EQ(labelText(heartButton(), 2006), std::to_string(priceOf(k.c)));
                // Equal counts as enough: with hearts at priceOf(3) the button would be open, and
                // at priceOf(3) - 1 it is disabled and shows its lock.
                const bool covered = k.hearts >= priceOf(k.c);
                EXPECT_EQ(heartButton()->isEnabled(), covered);
                EXPECT_EQ(lockShown(heartButton()), !covered);
                break;
            }
            case View::Locked:
                EXPECT_EQ(labelText(shop()->dialogs().imgLabel(), 2006), text("classes", "unknow"));
                EXPECT_EQ(cost, nullptr);
                EXPECT_EQ(labelText(shop()->dialogs().imgDialog(), 2006), lockedText(k.c));
                EXPECT_FLOAT_EQ(body->getPositionY(), panel.height / 2 - 50);
                EXPECT_TRUE(buyButton()->isVisible());
                EXPECT_FALSE(buyButton()->isEnabled());
                EXPECT_TRUE(lockShown(buyButton()));
                EXPECT_FLOAT_EQ(buyButton()->getPositionX(), panel.width / 2) << "centred in the panel";
                break;
        }
        // Nothing in any view reaches the pay buttons.
        const float buttonsTop = buyButton()->getBoundingBox().maxY();
        EXPECT_GE(body->getBoundingBox().minY(), buttonsTop);
    }
}

TEST_F(ShopClassItems, TheClassNameIsItsGroupOrElseTheNameOfItsFirstLevel) {
    // Both classes are at level 1, so their dialogs show the locked text, whose only field is the
    // class name.
    openWith({{{2, {1, 1, false}}, {3, {1, 1, false}}}});
    // The packaged groups match their first levels' names: these differ.
    ValueMap table = packagedSettings();
    // Nested maps are taken out as copies, so a change counts only after it is put back into its
    // parent. The new name goes into "1", that into class 3, that into the classes and those into
    // the table.
    ValueMap classes = table["classes"].asValueMap();
    ValueMap two = classes["2"].asValueMap();
    two["group"] = "海の民";
    classes["2"] = two;
    ValueMap three = classes["3"].asValueMap();
    three.erase("group");
    ValueMap threeOne = three["1"].asValueMap();
    threeOne["name"] = "見習い木こり";
    three["1"] = threeOne;
    classes["3"] = three;
    table["classes"] = classes;
    restartWithSettings(table);
    const auto lockedTextFor = [](const char* name) {
        return TextFormat::format(itemTable().at("dialog_text1").asString(), {name});
    };

    openItemDialog(3);
    EXPECT_EQ(labelText(shop()->dialogs().imgDialog(), 2006), lockedTextFor("見習い木こり"));
    shop()->dialogs().closeAll();
    openItemDialog(2);
    EXPECT_EQ(labelText(shop()->dialogs().imgDialog(), 2006), lockedTextFor("海の民"));
}

// ------------------------------------------------------------------ buying

TEST_F(ShopClassItems, TheExactCountBuysTheItemAndOneLessBuysNothing) {
    const long long release = releaseOf(3);
    openWith({{{3, {4, 2, false}}}});
    openItemDialog(3);
    // Set just before the tap: the class keeps producing while the dialog opens.
    store().setStringForKey("current_count", SafeNumber::sixDecimals(static_cast<double>(release) - 0.000001));
    store().flush();
    // The count is short by 0.000001, the smallest step that six decimals can hold. No frame runs
    // between storing it and the tap, so no income can close the gap.
    const std::string before = store().getStringForKey("current_count");
    ASSERT_TRUE(tapInView(buyButton()));
    EXPECT_FALSE(owned(3));
    EXPECT_EQ(store().getStringForKey("current_count"), before);
    // The refusal turns the cost line red and keeps the dialog busy while it shakes; 0.4 seconds
    // later both have to be back to normal, or the second try below would be blocked.
    EXPECT_EQ(shop()->dialogs().imgDialog()->getChildByTag(2011)->getColor(), (engine::Color3B{255, 0, 0}));
    EXPECT_TRUE(shop()->dialogs().isBusy()) << "until the shake ends";
    game().advance(0.4);
    EXPECT_FALSE(shop()->dialogs().isBusy());
    EXPECT_EQ(shop()->dialogs().imgDialog()->getChildByTag(2011)->getColor(), engine::Color3B::black());

    store().setStringForKey("current_count", SafeNumber::sixDecimals(static_cast<double>(release)));
    store().flush();
    // Class 3 is the only class held, so the item's factor applies to the whole rate, and the old
    // rate times that factor is the exact new one.
    const double rate = storedRate();
    ASSERT_TRUE(tapInView(buyButton()));
    EXPECT_TRUE(owned(3));
    // The full price was set just before the tap and no frame ran since, so the remainder is
    // exactly zero and not a small income.
    EXPECT_DOUBLE_EQ(count(), 0.0);
    EXPECT_DOUBLE_EQ(storedRate(), rate * itemTable().at("mag").asDouble());
    EXPECT_FALSE(buyButton()->isVisible());
    EXPECT_FALSE(heartButton()->isVisible());
    expectMarkedOwned(3);

    // The release effect: the picture comes to light, the item's name replaces the title.
    game().advance(1.1);
    EXPECT_EQ(picture()->getColor(), engine::Color3B::white());
    // After the effect the name is looked up under tag 2007, not under the 2006 of a title set at
    // opening. The reopened dialog at the end of this test has it under 2006 again.
    EXPECT_EQ(labelText(shop()->dialogs().imgLabel(), 2007), itemSetting(3, "name").asString());
    EXPECT_FALSE(shop()->dialogs().isBusy());

    killAndRestart();
    EXPECT_TRUE(owned(3));
    EXPECT_LT(count(), static_cast<double>(release)) << "only the income since";
    openItemDialog(3);
    EXPECT_EQ(labelText(shop()->dialogs().imgLabel(), 2006), itemSetting(3, "name").asString()) << "the owned view";
}

TEST_F(ShopClassItems, AnItemBoughtWithHeartsMultipliesOnlyItsClassesProduction) {
    const int price = priceOf(4);
    // Two classes produce, so a factor wrongly applied to the whole rate gives a different sum
    // from rateOf(after), where only the share of class 4 grows.
    const std::map<int, Holding> before = {{1, {6, 3, false}}, {4, {5, 2, false}}};
    for (const bool appc : {false, true}) {
        SCOPED_TRACE(appc ? "appc true" : "appc false");
        TearDown();
        SetUp();
        // The count is "0", so only hearts can have paid, and price + 3 of them leave the 3
        // checked below.
        openWith({before, price + 3, "0", appc});
        game().frames(3);
        ASSERT_DOUBLE_EQ(storedRate(), rateOf(before));
        EXPECT_EQ(rateLabel(), rateText(rateOf(before)));

        openItemDialog(4);
        buyWithHearts();
        std::map<int, Holding> after = before;
        after[4].item = true;
        EXPECT_TRUE(owned(4));
        EXPECT_FALSE(owned(1));
        EXPECT_EQ(hearts(), 3);
        EXPECT_EQ(labelText(shop()->imgCount, 2006), "残り\n03");
        EXPECT_DOUBLE_EQ(storedRate(), rateOf(after));
        EXPECT_GT(rateOf(after), rateOf(before));
        // The stored rate is right as soon as the purchase is done, but the header gets a few
        // frames to redraw before its label is read.
        game().frames(3);
        EXPECT_EQ(rateLabel(), rateText(rateOf(after))) << "the header shows the new rate";
        expectMarkedOwned(4);
        EXPECT_FALSE(buyButton()->isVisible());
        EXPECT_FALSE(heartButton()->isVisible());

        // The restart shows that item, hearts and rate were all saved, not just changed in memory,
        // in both appc modes.
        killAndRestart();
        EXPECT_TRUE(owned(4));
        EXPECT_EQ(hearts(), 3);
        EXPECT_DOUBLE_EQ(storedRate(), rateOf(after));
    }
}

// ------------------------------------------------------------------ answers checked again

TEST_F(ShopClassItems, TheAnswerChecksTheBalanceAndTheItemAgain) {
    const int price = priceOf(3);
    // What happens between the question and the yes is done by meanwhile, and ownedAfter tells
    // whether the item is there in the end, however it got there.
    struct Case {
        const char* name;
        std::function<void(engine::KeyValueStore&)> meanwhile;
        bool ownedAfter;
    };
    const std::vector<Case> cases = {
        {"TheBalanceFell", [price](engine::KeyValueStore&) { common::PointManager::setPoint(price - 1); }, false},
        {"OwnedMeanwhile", [](engine::KeyValueStore& s) { s.setBoolForKey(StoreKeys::classItem(3), true); }, true},
        {"TheLevelFellMeanwhile", [](engine::KeyValueStore& s) { s.setIntegerForKey(StoreKeys::classLevel(3), 1); }, false},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        TearDown();
        SetUp();
        // The balance is exactly the price, so the first case makes the purchase impossible by
        // taking a single heart.
        openWith({{{3, {1, 2, false}}}, price});
        openItemDialog(3);
        ASSERT_TRUE(tapInView(heartButton()));
        game().frames(10);
        ASSERT_TRUE(confirmationOpen());
        k.meanwhile(store());
        store().flush();
        // The balance is read after the change made meanwhile, so the heart lost in the first case
        // is not mistaken for a payment.
        const int balance = hearts();
        LogCapture log;
        ASSERT_TRUE(game().tap("btnYes"));
        game().advance(0.2);
        EXPECT_EQ(hearts(), balance) << "nothing taken";
        EXPECT_EQ(owned(3), k.ownedAfter);
        EXPECT_EQ(log.countContaining("refused"), 1u);
        EXPECT_FALSE(shop()->dialogs().isBusy());

        // With 100 hearts the refused purchase could now be paid. If the first refusal had left
        // its question's data behind, this second post would use it, so the unchanged 100 shows
        // that it was dropped.
        common::PointManager::setPoint(100);
        engine::NotificationCenter::getInstance()->postNotification("getItem");
        EXPECT_EQ(hearts(), 100) << "the refused answer cannot be delivered again";
    }
}

TEST_F(ShopClassItems, AnAnswerNotAskedByAnOpenItemDialogPaysNothing) {
    // Both classes are at level 2 and there is plenty of hearts and count, so the purchases below
    // cannot fail for lack of money or level.
    openWith({{{3, {1, 2, false}}, {4, {1, 2, false}}}, 100, "1000000000"});
    engine::NotificationCenter::getInstance()->postNotification("getItem");
    EXPECT_EQ(hearts(), 100);
    EXPECT_FALSE(owned(3));

    // A defence's question answered under this name.
    shop()->createDefenseDialog(2);
    game().frames(10);
    ASSERT_TRUE(tapInView(heartButton()));
    game().frames(10);
    // A question is open and waiting, but it belongs to a defence. The post under the item's name
    // must not take that question's data for an item.
    engine::NotificationCenter::getInstance()->postNotification("getItem");
    EXPECT_EQ(hearts(), 100);
    ASSERT_TRUE(game().tap("btnNo"));
    game().advance(0.2);

    // An item's question answered once its dialog was replaced, then once it was closed.
    openItemDialog(3);
    ASSERT_TRUE(tapInView(heartButton()));
    game().frames(10);
    ASSERT_TRUE(game().tap("btnYes"));
    // One frame after the yes the answer is not yet carried out, and the next line puts another
    // dialog in its place. The late answer for item 3 must buy neither item 3 nor the item 4 now
    // shown.
    game().frames(1);
    shop()->createItemDialog(4, 0);
    game().advance(0.2);
    EXPECT_EQ(hearts(), 100);
    EXPECT_FALSE(owned(3));
    EXPECT_FALSE(owned(4));

    ASSERT_TRUE(tapInView(heartButton()));
    game().frames(10);
    // This time nothing replaces the dialog: the question outlives it and can still be answered,
    // but the answer has no dialog behind it.
    shop()->dialogs().closeAll();
    ASSERT_TRUE(game().tap("btnYes"));
    game().advance(0.2);
    EXPECT_EQ(hearts(), 100);
    EXPECT_FALSE(owned(4));

    // Bought, then its answer delivered again.
    openItemDialog(4);
    buyWithHearts();
    ASSERT_TRUE(owned(4));
    const int after = hearts();
    // Exactly one price is gone, so none of the refused answers above took its payment late.
    ASSERT_EQ(after, 100 - priceOf(4));
    engine::NotificationCenter::getInstance()->postNotification("getItem");
    EXPECT_EQ(hearts(), after);
}

// ------------------------------------------------------------------ one tap, one purchase

TEST_F(ShopClassItems, EveryPayingButtonTappedTwiceActsOnce) {
    const long long release = releaseOf(3);
    // Three prices in count, so a second payment could be covered and would show in the balance
    // instead of being refused for lack of count.
    openWith({{{3, {1, 2, false}}, {4, {1, 2, false}}}, 100, std::to_string(3 * release)});
    ASSERT_TRUE(tapInView(classButton(3)));
    ASSERT_TRUE(tapInView(classButton(3)));
    game().frames(10);
    EXPECT_EQ(childrenWithTag(shop(), 2005), 1u);

    // The pointer is kept so that the same button can be tapped after the purchase has hidden it.
    engine::Button* buy = buyButton();
    ASSERT_TRUE(tapInView(buy));
    ASSERT_TRUE(tapInView(buy));
    game().advance(0.3);
    shop()->dialogs().setBusy(false);  // as if the effect had ended: the hidden button still takes no press
    ASSERT_TRUE(tapInView(buy));
    EXPECT_TRUE(owned(3));
    // The class keeps producing meanwhile: a second payment would take a whole release.
    EXPECT_NEAR(count(), static_cast<double>(2 * release), static_cast<double>(release) / 2) << "paid once";
    // The effect of the release has to end before the close button is tapped, as setBusy(false)
    // above only cleared the flag and did not stop it.
    game().advance(1.2);
    ASSERT_TRUE(tapInView(dialogButton("btnClose")));
    game().advance(0.2);

    openItemDialog(4);
    ASSERT_TRUE(tapInView(heartButton()));
    ASSERT_TRUE(tapInView(heartButton()));
    game().frames(10);
    EXPECT_EQ(childrenWithTag(shop(), 2006), 1u);
    // Two answers arrive before a frame runs and a third comes after two frames. The third is not
    // checked for success, since the question may be gone; the hearts below show that one price
    // was taken.
    ASSERT_TRUE(game().tap("btnYes"));
    ASSERT_TRUE(game().tap("btnYes"));
    game().frames(2);
    game().tap("btnYes");
    game().advance(0.2);
    EXPECT_TRUE(owned(4));
    EXPECT_EQ(hearts(), 100 - priceOf(4));
}

// ------------------------------------------------------------------ killed during a purchase

TEST_F(ShopClassItems, AKillAtAnyStepOfAPurchaseNeverChargesWithoutTheItem) {
    const int price = priceOf(3);
    const long long release = releaseOf(3);
    struct Purchase {
        std::vector<std::function<void()>> steps;
        // The index of the first step after which the item has to be there. For count it is 2, the
        // tap on the buy button itself; for hearts it is 6, the wait after the yes, so kills after
        // steps 0 to 5 must find no item.
        size_t doneAfter;
    };
    const Purchase inCount = {{
                                  [this] { tapInView(classButton(3)); },
                                  [this] { game().frames(10); },
                                  [this] { tapInView(buyButton()); },
                                  [this] { game().frames(3); },
                                  [this] { game().advance(1.2); },
                              },
                              2};
    const Purchase inHearts = {{
                                   [this] { tapInView(classButton(3)); },
                                   [this] { game().frames(10); },
                                   [this] { tapInView(heartButton()); },
                                   [this] { game().frames(10); },
                                   [this] { game().tap("btnYes"); },
                                   [this] { game().frames(3); },
                                   [this] { game().advance(0.2); },
                                   [this] { game().advance(1.2); },
                               },
                               6};
    for (const bool withHearts : {false, true}) {
        const Purchase& purchase = withHearts ? inHearts : inCount;
        for (const bool appc : {false, true}) {
            // Each round starts a new session and runs steps 0 to killAfter, so killAfter = 2
            // means three steps and then the kill.
            for (size_t killAfter = 0; killAfter < purchase.steps.size(); ++killAfter) {
                SCOPED_TRACE(std::string(withHearts ? "hearts" : "count") + (appc ? ", appc true" : ", appc false") +
                             ", killed after step " + std::to_string(killAfter));
                TearDown();
                SetUp();
                const std::string start = std::to_string(2 * release);
                // The player starts with two prices in both hearts and count, so paying twice is
                // possible and would show as a wrong sum.
                openWith({{{3, {1, 2, false}}}, 2 * price, start, appc});
                for (size_t step = 0; step <= killAfter; ++step) purchase.steps[step]();
                killAndRestart();
                const bool delivered = owned(3);
                const int heartsPaid = 2 * price - hearts();
                const double countPaid = static_cast<double>(2 * release) - count();
                if (withHearts) {
                    // Half a price is a wide enough margin for the income of the few seconds
                    // played, and still far from a whole payment.
                    EXPECT_NEAR(countPaid, 0.0, static_cast<double>(release) / 2) << "no count taken";
                    // With hearts, an item delivered without payment is accepted, because the item
                    // is stored before the hearts are taken. Hearts gone without the item fail.
                    EXPECT_TRUE(heartsPaid == (delivered ? price : 0) || (heartsPaid == 0 && delivered))
                        << heartsPaid << " hearts paid, delivered " << delivered;
                } else {
                    EXPECT_EQ(heartsPaid, 0);
                    // The class produces meanwhile, a few seconds' worth, far less than the cost.
                    EXPECT_NEAR(countPaid, delivered ? static_cast<double>(release) : 0.0, static_cast<double>(release) / 2)
                        << "both or neither";
                }
                // This works both ways: from doneAfter on the item has to be there, and before it
                // the item must not be.
                EXPECT_EQ(killAfter >= purchase.doneAfter, delivered);
                if (delivered) {
                    EXPECT_DOUBLE_EQ(storedRate(), rateOf({{3, {1, 2, true}}})) << "the rate was stored with the item";
                }
            }
        }
    }
}

TEST_F(ShopClassItems, AKillBetweenTheCloudsWriteAndTheStoresFlushKeepsTheItem) {
    const int price = priceOf(5);
    openWith({{{5, {2, 3, false}}}, price + 1, "0", true});
    // The snapshot has to exist before the purchase, since it captures the game's state at the
    // moment the cloud saves "point".
    testing_support::CloudSaveSnapshot atPayment(game(), "point");
    openItemDialog(5);
    buyWithHearts();
    // One save means one payment, and it makes sure that the state restored below is the one at
    // that payment.
    ASSERT_EQ(atPayment.saves(), 1);

    atPayment.restartFromTheSave();
    // One heart left out of price + 1 shows that the restored state lies after the cloud took the
    // hearts.
    EXPECT_EQ(hearts(), 1);
    EXPECT_TRUE(owned(5)) << "the item was stored before the hearts were taken";
}

// ------------------------------------------------------------------ costs out of range, strange settings

TEST_F(ShopClassItems, ACostPastThe64BitRangeIsShownAtTheLimitAndANegativeOneIsNeverPaid) {
    struct Case {
        const char* release;
        long long shown;
    };
    // Twenty nines are more than 9223372036854775807, the largest 64-bit number, so the cost is
    // shown as that limit and does not wrap round. The negative cost is shown as it stands.
    for (const Case& k : {Case{"99999999999999999999", std::numeric_limits<long long>::max()}, Case{"-500", -500}}) {
        SCOPED_TRACE(k.release);
        TearDown();
        SetUp();
        // A count of 1e300 covers either cost, so the refusal has to come from checking the cost
        // itself and not from a lack of count.
        openWith({{{3, {1, 2, false}}}, 0, "1e300"});
        ValueMap table = packagedSettings();
        ValueMap item = table["item"].asValueMap();
        ValueMap classItems = item["class"].asValueMap();
        ValueMap three = classItems["3"].asValueMap();
        three["release"] = k.release;
        classItems["3"] = three;
        item["class"] = classItems;
        table["item"] = item;
        restartWithSettings(table);

        openItemDialog(3);
        EXPECT_EQ(labelText(shop()->dialogs().imgDialog(), 2011), costText(k.shown));
        // No frame runs between this reading and the last check, so the text has to stay the same
        // to the last digit.
        const std::string before = store().getStringForKey("current_count");
        ASSERT_TRUE(tapInView(buyButton()));
        EXPECT_FALSE(owned(3));
        EXPECT_EQ(store().getStringForKey("current_count"), before);
    }
}

// Texts a downloaded table may carry as a count price that read as 0 or as a part of themselves.
TEST_F(ShopClassItems, AnItemWhoseCountPriceIsNoNumberIsNotSoldForCount) {
    // Each text fools a lenient reader in its own way: one that stops at the first odd character
    // would sell "12abc" for 12 and "0x500" for 0.
    for (const char* release : {"0x500", ".5", "nan", "12abc"}) {
        SCOPED_TRACE(release);
        TearDown();
        SetUp();
        openWith({{{3, {1, 2, false}}}, 0, "100000000"});
        ValueMap table = packagedSettings();
        ValueMap item = table["item"].asValueMap();
        ValueMap classItems = item["class"].asValueMap();
        ValueMap three = classItems["3"].asValueMap();
        three["release"] = release;
        classItems["3"] = three;
        item["class"] = classItems;
        table["item"] = item;
        restartWithSettings(table);

        LogCapture log;
        openItemDialog(3);
        ASSERT_NE(buyButton(), nullptr);
        // Unlike a number out of range, a text that is no number closes the buy button already
        // when the dialog opens, and the cost line is left out.
        EXPECT_FALSE(buyButton()->isEnabled());
        EXPECT_EQ(shop()->dialogs().imgDialog()->getChildByTag(2011), nullptr) << "no cost line";
        // The tap is made all the same, and its result is not checked: a press that gets through
        // must still not buy the item.
        tapInView(buyButton());
        game().advance(1.2);
        EXPECT_FALSE(owned(3));
        EXPECT_GE(count(), 100000000.0) << "nothing paid; the income tick only adds";
        EXPECT_EQ(log.countContaining("no count price; the item is not sold for count"), 1u) << log.text();
        killAndRestart();
        EXPECT_FALSE(owned(3));
    }
}

TEST_F(ShopClassItems, StrangeItemSettingsNeitherCrashNorPayThePlayer) {
    struct Case {
        // The function gets the class items and the classes as separate maps, both of which are
        // put back into the table after it has run.
        const char* name;
        std::function<void(ValueMap& classItems, ValueMap& classes)> change;
    };
    const std::vector<Case> cases = {
        {"NoEntryForTheClass", [](ValueMap& items, ValueMap&) { items.erase("3"); }},
        {"TextRelease", [](ValueMap& items, ValueMap&) { items["3"] = ValueMap{{"release", Value("plenty")}}; }},
        {"NegativePrice", [](ValueMap& items, ValueMap&) {
             ValueMap three = items["3"].asValueMap();
             // Paying a price of -3 would add 3 hearts, which the upper limit of 50 at the end of
             // the loop would catch.
             three["price"] = -3;
             items["3"] = three;
         }},
        {"HugePrice", [](ValueMap& items, ValueMap&) {
             ValueMap three = items["3"].asValueMap();
             // 1 << 40 does not fit into 32 bits, and its low 32 bits are all zero: simply cutting
             // it off would turn the highest price into a free item.
             three["price"] = static_cast<int64_t>(1) << 40;
             items["3"] = three;
         }},
        {"TextFactor", [](ValueMap& items, ValueMap&) { items["mag"] = "twice"; }},
        {"HugeFactor", [](ValueMap& items, ValueMap&) { items["mag"] = 1e308; }},
        {"TextsWithOtherFields", [](ValueMap& items, ValueMap&) {
             // The fields here do not match the values passed in, in number or in kind. A
             // printf-like function would read arguments that were not given, or write through one
             // for %n; the formatting here has to get through without that.
             items["dialog_text1"] = "%d%d%s%n";
             items["dialog_text2"] = "%f";
             items["dialog_text3"] = "%d %s %s %s";
         }},
        {"NamesAsLists", [](ValueMap& items, ValueMap& classes) {
             ValueMap three = items["3"].asValueMap();
             // A list stands where a text is expected, so reading the name must cope with a value
             // of the wrong type.
             three["name"] = engine::ValueVector{Value(1)};
             items["3"] = three;
             ValueMap two = classes["2"].asValueMap();
             two["group"] = engine::ValueVector{Value("a"), Value("b")};
             classes["2"] = two;
             classes.erase("unknow");
         }},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        TearDown();
        SetUp();
        // Class 2 is locked, class 3 can be bought and class 5 is owned, so the loop below takes
        // each changed table through all three views.
        openWith({{{2, {1, 1, false}}, {3, {2, 2, false}}, {5, {1, 3, true}}}, 50, "100000000"});
        ValueMap table = packagedSettings();
        ValueMap item = table["item"].asValueMap();
        ValueMap classItems = item["class"].asValueMap();
        ValueMap classes = table["classes"].asValueMap();
        k.change(classItems, classes);
        item["class"] = classItems;
        table["item"] = item;
        table["classes"] = classes;
        restartWithSettings(table);

        for (const int c : {2, 3, 5}) {
            openItemDialog(c);
            tapInView(buyButton());
            game().advance(1.2);
            // Whether the heart button is offered depends on the class and on the changed
            // settings, so it is tried only when it is there. The taps are not checked for success
            // for the same reason.
            if (heartButton() != nullptr && heartButton()->isVisible()) {
                tapInView(heartButton());
                game().frames(10);
                game().tap("btnYes");
                game().advance(1.5);
            }
            tapInView(dialogButton("btnClose"));
            game().advance(0.2);
        }
        // Calls no button makes: a class and a line that do not exist.
        shop()->createItemDialog(12, 2);
        shop()->createItemDialog(0, 0);
        shop()->updateItemIcon(3, 2);
        game().advance(1.0);
        // The limits hold for whatever was bought: hearts may have been spent from the 50 but not
        // gained, and the count may not fall below zero.
        EXPECT_GE(hearts(), 0);
        EXPECT_LE(hearts(), 50) << "no price pays the player";
        EXPECT_GE(count(), 0.0);
        EXPECT_NE(shop(), nullptr);
    }
}

// ------------------------------------------------------------------ the picture

TEST_F(ShopClassItems, TheBuyableItemDialogLooksAsItsGoldenPicture) {
    // Hearts, count and holdings are fixed, so the dialog's own texts and locks come out the same
    // on each run, as a comparison of pictures needs.
    openWith({{{6, {3, 2, false}}}, 40, "987654321"});
    openItemDialog(6);
    game().advance(0.3);
    const std::filesystem::path shot = game().dataFolder() / "shop_class_item_dialog.png";
    ASSERT_TRUE(game().screenshot(shot.string()));
    EXPECT_TRUE(testing_support::matchesGoldenPicture(shot, "shop_class_item_dialog"));
}

}  // namespace
