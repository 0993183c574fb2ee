// The shop screen as a player meets it: its goods and counters as the store and the settings say,
// the looks of its buttons, its layout with and without the banner, the counters following the
// wallet's notifications, a settings table with strange values for its goods, and its picture.

#include <gtest/gtest.h>

#include <climits>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/director.h"
#include "platform/files.h"
#include "platform/notification_center.h"
#include "platform/sprite.h"
#include "platform/sprite_frame.h"
#include "services/StoreKeys.h"
#include "services/TextFormat.h"
#include "support/ShopSession.h"
#include "support/GoldenPicture.h"
#include "support/LogCapture.h"

namespace {

using common::StoreKeys;
using shop_testing::packagedSettings;
using shop_testing::ShopSession;

// The body is empty because the base class brings the session: open starts the game with a
// prepared store, shop gives the running screen and game drives the frames and the clock.
class ShopScreen : public ShopSession {};

// Expected labels are read from the packaged table, so a reworded label needs no change here.
// Goods are keyed by decimal strings: group "boost" with i = 2 reads item, boost, "2", label.
std::string itemLabel(const char* group, int i) {
    return packagedSettings().at("item").at(group).at(std::to_string(i)).at("label").asString();
}

// ------------------------------------------------------------------ goods and counters

TEST_F(ShopScreen, TheGoodsShowWhatTheStoreAndTheSettingsSay) {
    // The counts of boost 2 and of charge 2 are left unwritten, so the loops below also check that
    // a missing key shows as 0 held.
    open([](engine::KeyValueStore& store) {
        store.setIntegerForKey("boost01_count", 2);
        store.setIntegerForKey("charges01_count", 1);
        store.setIntegerForKey("charges03_count", 3);
        store.setIntegerForKey("charges04_count", 7);
        store.setIntegerForKey("defense_count", 4);
        store.setIntegerForKey("defense_max", 6);
        store.setBoolForKey("enemy_delete", true);
    });
    ASSERT_NE(shop(), nullptr);
    engine::Node* boosts = goodsRow("layoutBoost");
    engine::Node* charges = goodsRow("layoutItem");
    const auto settings = packagedSettings();
    // Indexed from 0 while the kinds count from 1, hence the i - 1 below. The second entry is the
    // unwritten key.
    const int chargesHeld[] = {1, 0, 3, 7};
    for (int i = 1; i <= 2; ++i) {
        // Each good has two labels in its row: its name at 2100 + 10 * i and its count at 2100 +
        // i, so boost 2 uses 2120 and 2102. The charges use the same tags under another parent, so
        // a lookup must start from the right row.
        EXPECT_EQ(labelText(boosts, 2100 + 10 * i), itemLabel("boost", i));
        EXPECT_EQ(labelText(boosts, 2100 + i), "所持数：" + std::to_string(i == 1 ? 2 : 0));
    }
    for (int i = 1; i <= 4; ++i) {
        EXPECT_EQ(labelText(charges, 2100 + 10 * i), itemLabel("charges", i));
        EXPECT_EQ(labelText(charges, 2100 + i), "所持数：" + std::to_string(chargesHeld[i - 1]));
    }
    EXPECT_EQ(labelText(boosts, 2050), settings.at("item").at("ad_delete").at("name").asString());
    // Tag 2100 is the base of the numbering above with nothing added. The loops start at i = 1, so
    // it does not clash with a boost's name or count.
    EXPECT_EQ(labelText(boosts, 2100), settings.at("item").at("enemy_delete").at("name").asString());
    engine::Node* defense = engine::findWidgetByName(shop()->shopDefenseRoot, "layoutDefense");
    // The packaged texts are patterns. They are formatted with the seeded 4 and 6, so both the
    // wording and the number shown have to match.
    EXPECT_EQ(labelText(defense, 2020), common::TextFormat::format(settings.at("shop").at("defense").asString(), {4}));
    EXPECT_EQ(labelText(defense, 2021), common::TextFormat::format(settings.at("shop").at("defense_limit").asString(), {6}));
    for (int i = 1; i <= 3; ++i) {
        // The order of the panels must follow the numbers of the headings: i = 3 reads heading03
        // and looks for it in the defence panel.
        engine::Widget* panels[] = {shop()->shopHeadRoot, shop()->shopBoostRoot, shop()->shopDefenseRoot};
        EXPECT_EQ(labelText(engine::findWidgetByName(panels[i - 1], "heading"), 2007),
                  settings.at("shop").at(StoreKeys::indexed("heading%02d", i)).asString());
    }

    // Removals: the one bought is sold out and takes no press; the other opens its dialog.
    engine::Button* enemyRemoval = goodButton("layoutBoost", 3);
    // Boosts 1 and 2 take the first two buttons of the row, the removals the next two. Nothing was
    // stored for the ad removal, so it must still be on sale.
    engine::Button* adRemoval = goodButton("layoutBoost", 4);
    EXPECT_FALSE(enemyRemoval->isEnabled());
    EXPECT_TRUE(enemyRemoval->getChildByName("imgSoldOut")->isVisible());
    EXPECT_TRUE(adRemoval->isEnabled());
    EXPECT_FALSE(adRemoval->getChildByName("imgSoldOut")->isVisible());
    tapGood("layoutBoost", 3);
    // The frames are run before looking for a dialog, so that one added a little after the tap
    // would still be caught by the null check.
    game().frames(2);
    EXPECT_EQ(shop()->getChildByTag(2005), nullptr) << "the sold-out removal opens nothing";
    tapGood("layoutBoost", 4);
    game().frames(2);
    ASSERT_NE(shop()->getChildByTag(2005), nullptr);
    EXPECT_EQ(labelText(shop()->dialogs().imgLabel(), 2006), settings.at("item").at("ad_delete").at("name").asString());
    shop()->dialogs().closeAll();
    engine::Button* limit = engine::findWidgetByName<engine::Button>(defense, "btnDefenseLimit");
    EXPECT_TRUE(limit->isEnabled()) << "6 of 10: more can be bought";
    // The mark belongs to a limit of 10 only. A later test opens the shop with defense_max at 10
    // and expects exactly one.
    EXPECT_EQ(defense->getChildByName(ShopScene::kMaxMarkName), nullptr);
}

TEST_F(ShopScreen, TheHeartCounterReadsWhatTheWalletHolds) {
    struct Case {
        bool appc;
        int hearts;
        const char* text;
    };
    // The number is padded with zeros to two digits and longer ones are kept whole: 5 reads 05,
    // while 123 and 1000 are not cut.
    const Case cases[] = {{false, 0, "残り\n00"}, {false, 5, "残り\n05"}, {false, 123, "残り\n123"},
                          {true, 7, "残り\n07"}, {true, 1000, "残り\n1000"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        open([c](engine::KeyValueStore& store) {
            store.setBoolForKey("appc", c.appc);
            // The flag "appc" decides where hearts are kept: in the store under "point", or in the
            // purchase plugin. With the flag set the store gets 99 as a decoy, so a counter
            // reading the wrong place would show 99 in place of 07.
            store.setIntegerForKey("point", c.appc ? 99 : c.hearts);
            if (c.appc) engine::AppCCloudPlugin::Purchase::setItemCount("point", c.hearts);
        });
        ASSERT_NE(shop(), nullptr);
        EXPECT_EQ(labelText(shop()->imgCount, 2006), c.text);
        // Each row needs a fresh session. The loop has to end with SetUp, because the test
        // framework calls TearDown once more after the body and expects a session to take down.
        TearDown();
        SetUp();
    }
}

TEST_F(ShopScreen, CountersFollowTheWalletOnceForABurstOfNotifications) {
    open([](engine::KeyValueStore& store) { store.setBoolForKey("appc", true); });
    // The counts change after the shop has been opened, so its labels can show 40 and 6 only
    // through a refresh and not from their construction.
    engine::AppCCloudPlugin::Purchase::setItemCount("point", 40);
    engine::AppCCloudPlugin::Purchase::setItemCount("upitem02", 6);
    LogCapture log;
    // The purchase view closes twice in a row: the wallet posts both names each time.
    common::PointManager::postPointUpdateNotification();
    common::PointManager::postPointUpdateNotification();
    // No frame has run since the notifications, so the label must still be the old one. The 0.15 s
    // that follow are enough to pass the delay of 0.1 s.
    EXPECT_NE(labelText(shop()->imgCount, 2006), "残り\n40") << "refreshed 0.1 s later";
    game().advance(0.15);
    EXPECT_EQ(labelText(shop()->imgCount, 2006), "残り\n40");
    EXPECT_EQ(labelText(goodsRow("layoutItem"), 2102), "所持数：6");
    // Two calls with two names each make four notifications, yet the refresh may log its line only
    // once. A refresh for each notification would give 4.
    EXPECT_EQ(log.countContaining("ポイントラベル更新!"), 1u);
}

// ------------------------------------------------------------------ class items

TEST_F(ShopScreen, EachClassItemButtonLooksAsItsClassStands) {
    // The three middle fields are written to the store for the class; look is the appearance its
    // button must then have.
    struct Case {
        int classNumber;
        int count;
        int level;
        bool item;
        const char* look;  // "layout", "locked", "buyable", "owned"
    };
    // The rows fix which value wins. A count of 0 gives the plain layout whatever the rest says
    // (class 1). Then a held item gives "owned", even at level 1 (class 11). Without the item,
    // level 1 gives "locked" (class 2) and the higher levels give "buyable" (classes 3 and 4).
    const std::vector<Case> cases = {
        {1, 0, 4, true, "layout"},  {2, 3, 1, false, "locked"}, {3, 1, 2, false, "buyable"},
        {4, 5, 4, false, "buyable"}, {5, 2, 3, true, "owned"},   {11, 1, 1, true, "owned"},
    };
    open([&cases](engine::KeyValueStore& store) {
        for (const Case& c : cases) {
            store.setIntegerForKey(StoreKeys::classCount(c.classNumber), c.count);
            store.setIntegerForKey(StoreKeys::classLevel(c.classNumber), c.level);
            store.setBoolForKey(StoreKeys::classItem(c.classNumber), c.item);
        }
        // Whatever the store says, there is no class 12.
        store.setIntegerForKey("class12_count", 9);
    });
    ASSERT_NE(shop(), nullptr);
    const auto buttonOf = [this](int classNumber) {
        const int line = (classNumber - 1) / 4;
        engine::Node* lineRoot = shop()->scrollMain->getChildByTag(5000 + line);
        return engine::findWidgetByName<engine::Button>(lineRoot, StoreKeys::indexed("btnClass%02d", (classNumber - 1) % 4 + 1));
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("class " + std::to_string(c.classNumber) + " " + c.look);
        engine::Button* button = buttonOf(c.classNumber);
        ASSERT_NE(button, nullptr);
        // In the "layout" look there is no such child. The cast of a null pointer is null again,
        // and the icon is used only in the branch that first asserts it.
        auto* icon = dynamic_cast<engine::Sprite*>(button->getChildByTag(2014));
        engine::Node* badge = button->getChildByTag(2015);
        const std::string look = c.look;
        if (look == "layout") {
            EXPECT_EQ(button->getChildrenCount(), 0u);
            EXPECT_EQ(button->getNormalImage(), "box_off.png");
        } else {
            ASSERT_NE(icon, nullptr);
            EXPECT_EQ(button->getNormalImage(), look == "locked" ? "box_off.png" : "box_on.png");
            // Comparing two truth values checks both directions: the icon is black for a buyable
            // item and must not be black for a locked or an owned one.
            EXPECT_EQ(icon->getColor() == engine::Color3B::black(), look == "buyable") << "a silhouette until bought";
            ASSERT_EQ(badge != nullptr, look != "buyable");
            if (badge != nullptr) {
                auto* badgeSprite = dynamic_cast<engine::Sprite*>(badge);
                // That a badge exists is not enough, since the owned and the locked looks both
                // have one. The frame tells them apart.
                EXPECT_EQ(badgeSprite->getSpriteFrame(),
                          engine::SpriteFrameCache::getInstance()->getSpriteFrameByName(look == "owned" ? "ok_batch.png"
                                                                                                        : "box_lock_batch.png"));
            }
            // The class number is padded to two digits: locked class 2 uses 02item_lock.png, owned
            // class 11 uses 11item.png.
            const std::string iconName =
                StoreKeys::indexed(look == "locked" ? "%02ditem_lock.png" : "%02ditem.png", c.classNumber);
            EXPECT_EQ(icon->getSpriteFrame(), engine::SpriteFrameCache::getInstance()->getSpriteFrameByName(iconName));
        }
    }
    // The last line of the layout has a fourth button that no class fills. It must stay hidden
    // although a count of 9 was stored for it.
    EXPECT_FALSE(buttonOf(12)->isVisible());

    LogCapture log;
    ASSERT_TRUE(tapInView(buttonOf(1)));
    ASSERT_TRUE(tapInView(buttonOf(2)));
    shop()->dialogs().closeAll();  // the dialog it opened would take the next tap
    ASSERT_TRUE(tapInView(buttonOf(11)));
    // The search is for a part of a line. The colon after the number keeps the lines of class 11
    // from being counted for class 1.
    EXPECT_EQ(log.countContaining("class1:0"), 0u) << "a class not owned takes no press";
    EXPECT_EQ(log.countContaining("class2:0"), 1u) << "a locked item still opens its dialog";
    EXPECT_EQ(log.countContaining("class11:2"), 1u);
}

// ------------------------------------------------------------------ layout

TEST_F(ShopScreen, PanelsMoveDownByTheBannerOnlyOnceAdsAreRemoved) {
    struct Case {
        bool adDelete;
        int banner;
        float shift;
    };
    // Only the last row moves anything: a banner height without the removal, or the removal with
    // height 0, leaves the layout alone. The shift is negative because y grows upwards.
    const Case cases[] = {{false, 0, 0.0f}, {false, 100, 0.0f}, {true, 0, 0.0f}, {true, 100, -100.0f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.adDelete) + " " + std::to_string(c.banner));
        open([c](engine::KeyValueStore& store) {
            store.setBoolForKey("ad_delete", c.adDelete);
            store.setIntegerForKey("banner_height", c.banner);
        });
        ASSERT_NE(shop(), nullptr);
        EXPECT_FLOAT_EQ(shop()->shopHeadRoot->getPositionY(), 1699.0f + c.shift);
        EXPECT_FLOAT_EQ(shop()->shopBoostRoot->getPositionY(), 1059.0f + c.shift);
        EXPECT_FLOAT_EQ(shop()->shopDefenseRoot->getPositionY(), 779.0f + c.shift);
        for (int line = 0; line < 3; ++line) {
            EXPECT_FLOAT_EQ(shop()->scrollMain->getChildByTag(5000 + line)->getPositionY(), 193.0f * (3 - line) + c.shift);
        }
        // The container shrinks by the same amount, so the panels keep their distance from its
        // top: 2059 - 1699 = 360, and with the banner 1959 - 1599 = 360.
        EXPECT_FLOAT_EQ(shop()->scrollMain->getInnerContainerSize().height, 2059.0f + c.shift);
        EXPECT_TRUE(shop()->scrollMain->isAtTop());
        TearDown();
        SetUp();
    }
}

// ------------------------------------------------------------------ marks that follow the boost seconds

TEST_F(ShopScreen, TheMaxMarkAndTheNamesAreNeverStacked) {
    open([](engine::KeyValueStore& store) {
        // At 10 the limit is reached, so the mark is shown from the start and each later redraw is
        // a chance to add another. Four boost seconds give several redraws.
        store.setIntegerForKey("defense_max", 10);
        store.setIntegerForKey("is_boost", 2);
        store.setIntegerForKey("boost_time", 4);
    });
    ASSERT_NE(shop(), nullptr);
    engine::Node* defense = engine::findWidgetByName(shop()->shopDefenseRoot, "layoutDefense");
    engine::Button* limit = engine::findWidgetByName<engine::Button>(defense, "btnDefenseLimit");
    // Every boost second redraws the buttons; the boost's end redraws the panel's labels.
    game().advance(6.0);
    // This has to hold first: if the boost were still running, the redraw at its end would not
    // have happened and the counts below would prove less.
    ASSERT_EQ(store().getIntegerForKey("is_boost", -1), 0);
    EXPECT_FALSE(limit->isEnabled());
    EXPECT_EQ(limit->getColor(), (engine::Color3B{100, 100, 100}));
    // A lookup by name gives one child and cannot show a second lying on top of it, so all
    // children are counted.
    size_t marks = 0;
    for (const auto& child : defense->getChildren()) marks += child->getName() == ShopScene::kMaxMarkName ? 1 : 0;
    EXPECT_EQ(marks, 1u);
    EXPECT_EQ(labelText(defense, 2021).find("MAX") == std::string::npos, true) << "the limit label keeps its text";
    engine::Node* boosts = goodsRow("layoutBoost");
    engine::Node* charges = goodsRow("layoutItem");
    // Stacked labels with the same text would still read correctly, so the number of children per
    // tag is checked: names, counts and, for the boosts row, the two removals at 2050 and 2100.
    for (int tag : {2110, 2120, 2101, 2102, 2050, 2100}) EXPECT_EQ(childrenWithTag(boosts, tag), 1u) << tag;
    for (int tag : {2110, 2120, 2130, 2140, 2101, 2104}) EXPECT_EQ(childrenWithTag(charges, tag), 1u) << tag;
}

TEST_F(ShopScreen, TheShareBoostGreysTheBoostsAndLeavesTheCharges) {
    open([](engine::KeyValueStore& store) {
        store.setIntegerForKey("is_boost", 99);
        store.setIntegerForKey("boost_time", 600);
    });
    ASSERT_NE(shop(), nullptr);
    // Lets one boost second pass, so that the buttons are checked after a redraw of the running
    // boost and not only as they were built.
    game().advance(1.1);
    for (int boost = 1; boost <= 2; ++boost) {
        EXPECT_FALSE(goodButton("layoutBoost", boost)->isEnabled());
        EXPECT_EQ(goodButton("layoutBoost", boost)->getColor(), (engine::Color3B{100, 100, 100}));
    }
    for (int kind = 1; kind <= 4; ++kind) {
        EXPECT_TRUE(goodButton("layoutItem", kind)->isEnabled());
        EXPECT_EQ(goodButton("layoutItem", kind)->getColor(), engine::Color3B::white());
    }
    EXPECT_FALSE(shop()->btnShare->isEnabled());
    EXPECT_TRUE(shop()->imgBoost->isVisible());
    // The remaining time is read back and not assumed, so the label is compared with what the
    // store holds now. The lower bound rules out the default of -1. With 599 left, the pattern
    // gets 9 and 59.
    const int left = store().getIntegerForKey("boost_time", -1);
    ASSERT_GT(left, 590);
    const std::string expected = common::TextFormat::format(
        packagedSettings().at("item").at("boost").at("common_text").asString(), {left / 60, left % 60});
    EXPECT_EQ(labelText(shop()->imgBoost, 2200), expected);
}

// ------------------------------------------------------------------ a strange settings table

TEST_F(ShopScreen, StrangeValuesForTheGoodsInADownloadedTableDoNotBreakTheShop) {
    open();
    engine::ValueMap table = packagedSettings();
    // Each nested map is taken out as a copy, so changes reach the table only when the copies are
    // put back, from the innermost outwards: goods, boost group, item, table.
    engine::ValueMap item = table["item"].asValueMap();
    engine::ValueMap boosts = item["boost"].asValueMap();
    engine::ValueMap one = boosts["1"].asValueMap();
    engine::ValueMap two = boosts["2"].asValueMap();
    one["price"] = "99999999999999999999999999";  // past the 64-bit range
    one["effect_time"] = -5;
    one["effect_mag"] = 1e308;
    // Asks for several strings and ends in %n, which in C's printf writes through a pointer. Text
    // from the table is used as a pattern, so the formatter must cope with directives it has no
    // arguments for.
    one["dialog_text"] = "%s%s%s%s%n";
    one["label"] = "2" + std::string(300, 'x');  // the packaged label starts with a digit too
    // A negative price is below every balance, so a plain comparison with the 500 hearts would let
    // it through. The heart button must refuse it all the same.
    two["price"] = -40;
    two["effect_time"] = "1e30";
    two["path"] = "no_such_picture.png";
    boosts["1"] = one;
    boosts["2"] = two;
    boosts["common_text"] = "%s";
    item["boost"] = boosts;
    table["item"] = item;
    engine::ValueMap shopTexts = table["shop"].asValueMap();
    // The shop gives this pattern a single number, so two of its three directives are left without
    // an argument.
    shopTexts["defense"] = "%d%d%d";
    shopTexts["heading01"] = "";
    table["shop"] = shopTexts;
    ASSERT_TRUE(engine::FileUtils::writeValueMapToFile(table, (game().dataFolder() / "settings_server.plist").string()));
    store().setIntegerForKey("point", 500);
    store().setIntegerForKey("boost01_count", 1);
    store().setIntegerForKey("boost02_count", 1);
    // The restart below kills the game, so the hearts and boosts must be written out before it.
    store().flush();
    killAndRestart();
    ASSERT_NE(shop(), nullptr);
    // Shows that the running shop uses the changed table. With the packaged values the rest would
    // only test ordinary prices.
    ASSERT_EQ(shop()->settings.at("item").at("boost").at("2").at("price").asInt(), -40) << "the table was taken";

    for (int boost = 1; boost <= 2; ++boost) {
        SCOPED_TRACE(boost);
        tapGood("layoutBoost", boost);
        game().frames(10);
        engine::Button* heart = dialogButton("btnHeart");
        ASSERT_NE(heart, nullptr);
        EXPECT_FALSE(heart->isEnabled()) << "no balance pays such a price";
        EXPECT_TRUE(lockShown(heart));
        ASSERT_TRUE(tapInView(dialogButton("btnClose")));
        game().frames(10);
    }
    EXPECT_EQ(hearts(), 500);

    // A boost of a negative time ends at its first second; one of a huge time saturates.
    tapGood("layoutBoost", 1);
    game().frames(10);
    ASSERT_TRUE(tapInView(dialogButton("btnUse")));
    // The boost does start in spite of its time of -5; the first countdown second must then end it
    // and not count further below zero.
    EXPECT_EQ(store().getIntegerForKey("is_boost", -1), 1);
    game().advance(1.5);
    EXPECT_EQ(store().getIntegerForKey("is_boost", -1), 0);
    tapGood("layoutBoost", 2);
    game().frames(10);
    ASSERT_TRUE(tapInView(dialogButton("btnUse")));
    // The text "1e30" is read as a number far beyond an int. Converting such a double directly is
    // undefined in C++, so the time has to be clamped to INT_MAX.
    EXPECT_EQ(store().getIntegerForKey("boost_time", -1), INT_MAX);
    game().advance(2.0);
    EXPECT_EQ(hearts(), 500);
}

// ------------------------------------------------------------------ the picture

// The running scene compared with its golden picture.
void expectLooksAsGolden(const testing_support::GameDriver& game, const std::string& name) {
    const std::filesystem::path shot = game.dataFolder() / (name + ".png");
    // A failed assertion leaves only this helper, not the test that called it. The comparison is
    // then skipped, as there is no picture to compare.
    ASSERT_TRUE(game.screenshot(shot.string()));
    EXPECT_TRUE(testing_support::matchesGoldenPicture(shot, name));
}

// A player with hearts, boosts and charges in stock, a class item of each look, and a boost
// running: the top of the shop, then its goods and defences further down.
void prepareForPicture(engine::KeyValueStore& store) {
    store.setIntegerForKey("point", 27);
    store.setIntegerForKey("boost01_count", 1);
    store.setIntegerForKey("boost02_count", 3);
    store.setIntegerForKey("charges02_count", 2);
    store.setIntegerForKey("defense_count", 3);
    store.setIntegerForKey("defense_max", 10);
    store.setBoolForKey("ad_delete", true);
    store.setStringForKey("fecundity", "12.500000");
    store.setIntegerForKey("is_boost", 2);
    store.setIntegerForKey("boost_time", 125);
    // Read by column, these give class 1 the item, class 2 a locked one (level 1), class 3 a
    // buyable one (level 2) and class 4 the plain layout (count 0).
    const int counts[] = {3, 1, 2, 0};
    const int levels[] = {4, 1, 2, 1};
    const bool items[] = {true, false, false, false};
    for (int c = 1; c <= 4; ++c) {
        store.setIntegerForKey(StoreKeys::classCount(c), counts[c - 1]);
        store.setIntegerForKey(StoreKeys::classLevel(c), levels[c - 1]);
        store.setBoolForKey(StoreKeys::classItem(c), items[c - 1]);
    }
}

TEST_F(ShopScreen, TheTopOfTheShopLooksAsItsGoldenPicture) {
    open(prepareForPicture);
    ASSERT_NE(shop(), nullptr);
    // The countdown of the running boost is part of the scene, so the time advanced here decides
    // what the picture shows. Changing it calls for a new golden picture.
    game().advance(1.0);
    expectLooksAsGolden(game(), "shop_top");
}

TEST_F(ShopScreen, TheGoodsAndDefencesLookAsTheirGoldenPicture) {
    open(prepareForPicture);
    ASSERT_NE(shop(), nullptr);
    engine::ScrollView* scroll = shop()->scrollMain;
    const engine::Vec2 at = scroll->getInnerContainerPosition();
    // Raising the inner container by 560 brings lower content into view, because y grows upwards.
    // x is kept as it was.
    scroll->setInnerContainerPosition(engine::Vec2(at.x, at.y + 560.0f));
    game().advance(1.0);
    expectLooksAsGolden(game(), "shop_goods");
}

}  // namespace
