// Defences and the defence limit in the shop, played through the game driver: the dialog's prices,
// texts and buttons from the stored counts, buying with count and with hearts up to the limit,
// the "MAX" state, refusals at the limit and when an answer comes too late or twice, double taps,
// a process killed at every step of a purchase, costs past the 64-bit range, strange settings, and
// a defence bought in the shop beating off a raid while the game is away.

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "play/MainScene.h"
#include "platform/call_journal.h"
#include "platform/files.h"
#include "platform/notification_center.h"
#include "platform/sdk_appc.h"
#include "platform/sprite.h"
#include "platform/sprite_frame.h"
#include "platform/system.h"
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

// Plays the defence shop through a scripted game: a test stores counts, opens the shop, presses
// its buttons and compares labels, locks and stored numbers with values worked out from the
// packaged settings. Kind 1 stands for a defence and kind 2 for one more place in the limit, in
// the helpers as in the settings table. Purchases run from the panel's button to a dialog, and
// from there either straight to the count or through a yes/no question to the hearts. Tests that
// walk a table of cases tear the game down and set it up again per case, so no balance leaks from
// one to the next. A second fixture plays the whole game to show what a bought defence does while
// the player is away.
constexpr long long kTop = std::numeric_limits<long long>::max();

// Loaded on the first call and kept for the whole run. Expected values come from this table even
// while a test has put altered settings in the writable folder.
const ValueMap& packaged() {
    static const ValueMap settings = packagedSettings();
    return settings;
}
// The settings keep the two kinds under the text keys "1" and "2", hence the conversion. The
// reference points into the table kept by packaged(), so it stays valid between cases.
const Value& defenseSetting(int kind, const char* key) {
    return packaged().at("item").at("defense").at(std::to_string(kind)).at(key);
}
std::string settingText(const char* section, const char* key) { return packaged().at(section).at(key).asString(); }

// "release" times 10 to the exponent, saturating, as the shop prices it.
long long countCost(int kind, int exponent) {
    // A release of 500 and an exponent of 2 give 500, 5000, 50000. The loop ends once the cost
    // reaches kTop; without that stop an exponent near INT_MAX would run two billion rounds. A
    // positive release gets there in at most 19.
    int64_t cost = defenseSetting(kind, "release").asInt();
    for (int i = 0; i < exponent && cost != kTop; ++i) cost = SafeNumber::multiplySaturating(cost, 10);
    return cost;
}
std::string costText(long long cost) {
    return TextFormat::format(settingText("classes", "dialog_text1"),
                              {common::NumberFormat::thousands(cost, settingText("common", "unit"))});
}
// The number differs by kind: a defence's text is filled with the defences held, the limit's text
// with the limit that the purchase would lead to, one above the stored one.
std::string bodyText(int kind, int n) { return TextFormat::format(defenseSetting(kind, "dialog_text").asString(), {n}); }
std::string fullText(int kind) { return defenseSetting(kind, "full_text").asString(); }
std::string heldText(int n) { return TextFormat::format(settingText("shop", "defense"), {n}); }
std::string limitText(int n) { return TextFormat::format(settingText("shop", "defense_limit"), {n}); }

// What the player holds when the shop opens.
struct Player {
    int held = 1;
    int limit = 1;
    int hearts = 0;
    // Text, as the store keeps it, so a case can write amounts such as "1e300" that fit no
    // integer.
    std::string count = "1000";
    // When true, openWith also puts the hearts in the AppC cloud's item count, so that the cloud
    // and the store start out equal.
    bool appc = false;
};

// Adds the defence panel, its dialog and the stored numbers to the shop session. The widget
// helpers search the scene anew at each call, because a restart replaces the scene and a pointer
// kept from before it would dangle.
class ShopDefenses : public ShopSession {
protected:
    // Writes the player's numbers before the shop opens, then runs the extra setup last so that it
    // can override them. A failed ASSERT here leaves this helper but not the test that called it.
    void openWith(const Player& player, testing_support::StoreSetup more = nullptr) {
        open([player, more](engine::KeyValueStore& store) {
            store.setIntegerForKey("defense_count", player.held);
            store.setIntegerForKey("defense_max", player.limit);
            store.setStringForKey("current_count", player.count);
            store.setBoolForKey("appc", player.appc);
            store.setIntegerForKey("point", player.hearts);
            if (player.appc) engine::AppCCloudPlugin::Purchase::setItemCount("point", player.hearts);
            if (more) more(store);
        });
        ASSERT_NE(shop(), nullptr);
    }
    // Starts the game again over what is stored, with these settings in the writable folder.
    void restartWithSettings(const ValueMap& table) {
        ASSERT_TRUE(engine::FileUtils::writeValueMapToFile(table, (game().dataFolder() / "settings_server.plist").string()));
        // The counts must be on disk before the process is killed, or the restarted game might not
        // find what the test stored.
        store().flush();
        killAndRestart();
        ASSERT_NE(shop(), nullptr);
    }

    engine::Node* defensePanel() const { return engine::findWidgetByName(shop()->shopDefenseRoot, "layoutDefense"); }
    // Gives the panel's own button, which opens the dialog; the paying buttons inside the dialog
    // come from countButton and heartButton.
    engine::Button* panelButton(int kind) const {
        return engine::findWidgetByName<engine::Button>(defensePanel(), kind == 1 ? "btnDefense" : "btnDefenseLimit");
    }
    // Works while the panel's button takes presses. At the end of the limit that button is
    // disabled, and a test has to create the dialog directly.
    void openDialog(int kind) {
        ASSERT_TRUE(tapInView(panelButton(kind)));
        game().frames(10);
        ASSERT_NE(shop()->dialogs().root(), nullptr);
    }
    // The dialog holds a count button for both kinds and hides the one that does not apply, so the
    // kind has to pick the right name.
    engine::Button* countButton(int kind) const { return dialogButton(kind == 1 ? "btnBuy" : "btnLimit"); }
    engine::Button* heartButton() const { return dialogButton("btnHeart"); }
    void tapCount(int kind) { ASSERT_TRUE(tapInView(countButton(kind))); }
    // Presses the heart button and answers the question.
    void buyWithHearts(bool answerYes = true) {
        // The first tap just raises the question. After the answer a fifth of a second has to
        // pass, because the purchase is not carried out in the frame of the tap, nor in the few
        // frames after it.
        ASSERT_TRUE(tapInView(heartButton()));
        game().frames(10);
        ASSERT_TRUE(game().tap(answerYes ? "btnYes" : "btnNo"));
        game().advance(0.2);
    }
    void closeDialog() {
        ASSERT_TRUE(tapInView(dialogButton("btnClose")));
        game().advance(0.2);
    }

    // The default of -1 can't be mistaken for a real count of 0, so a missing key shows up as a
    // failure.
    int held() { return store().getIntegerForKey("defense_count", -1); }
    int limit() { return store().getIntegerForKey("defense_max", -1); }
    double count() { return SafeNumber::parseDouble(store().getStringForKey("current_count", "0")); }
    // Tag 2006 means the question only among the shop's own children. The same number also marks
    // the dialog's body text, the title label and the heart price under their own parents.
    bool confirmationOpen() const { return shop()->getChildByTag(2006) != nullptr; }
    std::string dialogText(int tag) const { return labelText(shop()->dialogs().imgDialog(), tag); }
    std::string heartPriceText() const { return labelText(heartButton(), 2006); }
    // The panel's limit label, not the "MAX" mark that shares its tag.
    std::string limitLabelText() const {
        for (const auto& child : defensePanel()->getChildren()) {
            // The panel's children are of several types; the cast passes over those that are not
            // labels before the tag and name are compared.
            auto* label = dynamic_cast<engine::Label*>(child.get());
            if (label != nullptr && label->getTag() == 2021 && label->getName() != ShopScene::kMaxMarkName) {
                return label->getString();
            }
        }
        return "<none>";
    }
    // A missing button counts as not usable, so an EXPECT_FALSE on this also passes when there is
    // no button at all. Checks that need the button to exist ask for it separately.
    static bool usable(engine::Button* button) { return button != nullptr && button->isEnabled() && !lockShown(button); }
};

// ------------------------------------------------------------------ the dialog

TEST_F(ShopDefenses, TheDialogShowsPricesTextsAndButtonsFromTheStoredCounts) {
    // One row is a stored state and the dialog expected from it. The two usable flags are separate
    // because a shortage of hearts locks the heart button alone, while a full limit locks both.
    struct Case {
        const char* name;
        int kind;
        int held;
        int limit;
        int hearts;
        int heartPrice;
        bool countUsable;
        bool heartUsable;
        int bodyNumber;  // what the body text is filled with
    };
    // Both numbers are read from the settings, so the rows at the edge, such as one heart short or
    // the limit reached, stay at the edge when the settings change.
    const int defencePrice = defenseSetting(1, "price").asInt();
    const int limitSetting = defenseSetting(2, "limit").asInt();
    // A defence has a fixed heart price. A place in the limit costs half the present limit rounded
    // up, and at least 1: limits 0, 1, 3, 4 and 5 give 1, 1, 2, 2 and 3. A defence is locked when
    // held reaches the limit, so 0 of 0 is locked too; a place is locked when the limit reaches
    // its setting.
    const std::vector<Case> cases = {
        {"FirstRunDefence", 1, 1, 1, 50, defencePrice, false, false, 1},
        {"FirstRunLimit", 2, 1, 1, 1, 1, true, true, 2},
        {"RoomForMore", 1, 3, 5, defencePrice, defencePrice, true, true, 3},
        {"OneHeartShort", 1, 3, 5, defencePrice - 1, defencePrice, true, false, 3},
        {"NoLimitAtAll", 1, 0, 0, 50, defencePrice, false, false, 0},
        {"LimitOfNone", 2, 0, 0, 50, 1, true, true, 1},
        {"LimitOfThree", 2, 0, 3, 50, 2, true, true, 4},
        {"LimitOfFour", 2, 0, 4, 50, 2, true, true, 5},
        {"LimitOfFive", 2, 0, 5, 50, 3, true, true, 6},
        {"LimitOfFiveHeartsShort", 2, 0, 5, 2, 3, true, false, 6},
        {"LimitReached", 2, 0, limitSetting, 50, (limitSetting + 1) / 2, false, false, limitSetting + 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The framework has already called SetUp once for the test, so the loop first takes that
        // game down and then builds a new one for this row.
        TearDown();
        SetUp();
        openWith({c.held, c.limit, c.hearts});
        if (panelButton(c.kind)->isEnabled()) {
            openDialog(c.kind);
        } else {
            shop()->createDefenseDialog(c.kind);  // the panel takes no press at the limit
            game().frames(10);
        }
        EXPECT_EQ(labelText(shop()->dialogs().imgLabel(), 2006), defenseSetting(c.kind, "name").asString());
        EXPECT_EQ(heartPriceText(), std::to_string(c.heartPrice));
        // The cost grows with what is already owned: defences held for kind 1, the limit for kind
        // 2. "RoomForMore" with 3 held therefore expects release times 1000.
        const int exponent = c.kind == 1 ? c.held : c.limit;
        EXPECT_EQ(dialogText(2011), costText(countCost(c.kind, exponent)));
        EXPECT_EQ(dialogText(2006), bodyText(c.kind, c.bodyNumber));
        EXPECT_TRUE(countButton(c.kind)->isVisible());
        // 3 - kind swaps the two kinds: 1 becomes 2 and 2 becomes 1.
        EXPECT_FALSE(countButton(3 - c.kind)->isVisible()) << "the other kind's button stays hidden";
        EXPECT_EQ(usable(countButton(c.kind)), c.countUsable);
        EXPECT_EQ(lockShown(countButton(c.kind)), !c.countUsable);
        EXPECT_EQ(usable(heartButton()), c.heartUsable);
        EXPECT_EQ(lockShown(heartButton()), !c.heartUsable);
        // The explaining text belongs to the limit alone. In "OneHeartShort" the heart button is
        // locked, yet no text is expected.
        EXPECT_EQ(dialogText(2019), c.countUsable ? "<none>" : fullText(c.kind)) << "a lock by the limit says why";

        // Texts and picture where the dialog puts them.
        const engine::Size panel = shop()->dialogs().imgDialog()->getContentSize();
        EXPECT_FLOAT_EQ(shop()->dialogs().imgDialog()->getChildByTag(2011)->getPositionY(), panel.height / 2 - 75);
        EXPECT_FLOAT_EQ(shop()->dialogs().imgDialog()->getChildByTag(2006)->getPositionY(), panel.height / 2 - 115);
        // Heights grow upwards, so the body's top edge must not pass the cost line's bottom edge.
        EXPECT_LE(shop()->dialogs().imgDialog()->getChildByTag(2006)->getBoundingBox().maxY(),
                  shop()->dialogs().imgDialog()->getChildByTag(2011)->getBoundingBox().minY())
            << "the body stays under the cost line";
        auto* picture = dynamic_cast<engine::Sprite*>(shop()->dialogs().imgDialog()->getChildByTag(2010));
        ASSERT_NE(picture, nullptr);
        // Compares the frame objects themselves: the picture has to use the very frame that the
        // cache holds under the settings' name.
        EXPECT_EQ(picture->getSpriteFrame(), engine::SpriteFrameCache::getInstance()->getSpriteFrameByName(
                                                 defenseSetting(c.kind, "path").asString()));
        EXPECT_EQ(picture->getColor(), engine::Color3B::white());
        EXPECT_FLOAT_EQ(picture->getPositionY(), panel.height / 2 + 20);
        // Adds the full height to the position, which is at or above the picture's real top edge
        // for any anchor within the picture.
        EXPECT_LE(picture->getPositionY() + picture->getContentSize().height,
                  shop()->dialogs().imgLabel()->getBoundingBox().minY()) << "the picture stays under the title plate";
    }
}

// ------------------------------------------------------------------ buying

TEST_F(ShopDefenses, DefencesBoughtWithCountUpToTheLimitThenRefused) {
    // One held of three allowed leaves room for exactly two purchases, which cost release times 10
    // and release times 100.
    openWith({1, 3, 100, "1000000000"});
    openDialog(1);
    // Read back from the store after opening, so that the later differences measure the purchases
    // alone.
    const double start = count();
    tapCount(1);
    EXPECT_EQ(held(), 2);
    EXPECT_DOUBLE_EQ(count(), start - static_cast<double>(countCost(1, 1)));
    EXPECT_EQ(labelText(defensePanel(), 2020), heldText(2));
    EXPECT_EQ(dialogText(2006), bodyText(1, 2));
    EXPECT_EQ(dialogText(2011), costText(countCost(1, 2)));
    EXPECT_TRUE(usable(countButton(1)));
    EXPECT_TRUE(usable(heartButton()));
    EXPECT_EQ(dialogText(2019), "<none>");

    // A second press soon after the first is swallowed as a double tap. Half a second is long
    // enough for this one to count as a new purchase.
    game().advance(0.5);
    tapCount(1);
    EXPECT_EQ(held(), 3) << "the limit is full";
    EXPECT_EQ(dialogText(2019), fullText(1)) << "the dialog says why both buttons are locked";
    EXPECT_DOUBLE_EQ(count(), start - static_cast<double>(countCost(1, 1) + countCost(1, 2)));
    EXPECT_FALSE(usable(countButton(1)));
    EXPECT_TRUE(lockShown(countButton(1)));
    EXPECT_FALSE(usable(heartButton())) << "nor can hearts buy one more";
    EXPECT_EQ(labelText(defensePanel(), 2020), heldText(3));

    // Further presses at the limit buy nothing.
    game().advance(0.5);
    const double atLimit = count();
    tapCount(1);
    ASSERT_TRUE(tapInView(heartButton()));
    game().frames(10);
    EXPECT_FALSE(confirmationOpen());
    EXPECT_EQ(held(), 3);
    EXPECT_DOUBLE_EQ(count(), atLimit);

    // Nothing is flushed by the test before the kill: the numbers found afterwards are those the
    // purchase itself made permanent.
    killAndRestart();
    EXPECT_EQ(held(), 3);
    EXPECT_DOUBLE_EQ(count(), atLimit);
    EXPECT_EQ(labelText(defensePanel(), 2020), heldText(3));
}

TEST_F(ShopDefenses, DefencesAndLimitPlacesBoughtWithHearts) {
    const int price = defenseSetting(1, "price").asInt();
    // Runs the same purchases with the hearts held in the store alone and with the cloud's count
    // set too; the totals have to agree in both.
    for (const bool appc : {false, true}) {
        SCOPED_TRACE(appc ? "appc true" : "appc false");
        TearDown();
        SetUp();
        int hearts = 30;
        // The count is "0", so nothing in this test can be paid for with count by mistake.
        openWith({1, 2, hearts, "0", appc});
        openDialog(1);
        buyWithHearts();
        // The local total shadows the fixture's hearts(), which is why the stored balance is read
        // through this->hearts() below.
        hearts -= price;
        EXPECT_EQ(held(), 2);
        EXPECT_EQ(this->hearts(), hearts);
        EXPECT_EQ(labelText(shop()->imgCount, 2006), "残り\n" + std::to_string(hearts));
        EXPECT_EQ(labelText(defensePanel(), 2020), heldText(2));
        EXPECT_FALSE(usable(heartButton())) << "the limit is full";
        closeDialog();

        // A limit of m places costs ceil(m / 2) hearts: 1 at 2, then 2 at 3 and 4, then 3 at 5.
        openDialog(2);
        // The four purchases take the limit from 2 to 6 and cost 8 hearts together.
        for (const int expectedPrice : {1, 2, 2, 3}) {
            const int before = limit();
            SCOPED_TRACE("limit " + std::to_string(before));
            EXPECT_EQ(heartPriceText(), std::to_string(expectedPrice));
            buyWithHearts();
            hearts -= expectedPrice;
            EXPECT_EQ(limit(), before + 1);
            EXPECT_EQ(this->hearts(), hearts);
            // After the purchase the limit is before + 1 and the text already offers the next
            // place. From a limit of 2 the new limit is 3 and the body says 4.
            EXPECT_EQ(dialogText(2006), bodyText(2, before + 2));
            EXPECT_EQ(dialogText(2011), costText(countCost(2, before + 1)));
            EXPECT_EQ(limitLabelText(), limitText(before + 1));
            EXPECT_TRUE(usable(heartButton()));
        }
        EXPECT_EQ(heartPriceText(), "3") << "ceil(6 / 2)";

        // The kill checks that both goods and the balance outlive the process, and that the raised
        // limit unlocks the defence dialog, which was full at 2 of 2.
        killAndRestart();
        EXPECT_EQ(held(), 2);
        EXPECT_EQ(limit(), 6);
        EXPECT_EQ(this->hearts(), hearts);
        openDialog(1);
        EXPECT_TRUE(usable(countButton(1))) << "2 of 6: room again";
    }
}

TEST_F(ShopDefenses, RaisingTheLimitToItsEndShowsMax) {
    const int limitSetting = defenseSetting(2, "limit").asInt();
    for (const bool withHearts : {false, true}) {
        SCOPED_TRACE(withHearts ? "hearts" : "count");
        TearDown();
        SetUp();
        // One place below the setting's end, with enough of both currencies, so that a single
        // purchase by either way reaches it.
        openWith({0, limitSetting - 1, 100, "1e15"});
        openDialog(2);
        if (withHearts) {
            buyWithHearts();
        } else {
            tapCount(2);
        }
        EXPECT_EQ(limit(), limitSetting);
        EXPECT_NE(shop()->dialogs().root(), nullptr) << "the dialog stays open";
        // The body and the cost describe a next purchase. At the end there is none, so both nodes
        // have to be removed and not just emptied.
        EXPECT_EQ(shop()->dialogs().imgDialog()->getChildByTag(2006), nullptr) << "its body is gone";
        EXPECT_EQ(shop()->dialogs().imgDialog()->getChildByTag(2011), nullptr) << "and its cost line";
        EXPECT_EQ(dialogText(2019), fullText(2)) << "it says why its buttons are locked";
        EXPECT_FALSE(usable(countButton(2)));
        EXPECT_FALSE(usable(heartButton()));
        // The panel behind the dialog must change in the same step: its button goes grey and dead
        // without a new visit to the shop.
        engine::Button* limitButton = panelButton(2);
        EXPECT_FALSE(limitButton->isEnabled());
        EXPECT_EQ(limitButton->getColor(), (engine::Color3B{100, 100, 100}));
        auto* mark = dynamic_cast<engine::Label*>(defensePanel()->getChildByName(ShopScene::kMaxMarkName));
        ASSERT_NE(mark, nullptr);
        EXPECT_EQ(mark->getString(), "MAX");
        EXPECT_EQ(mark->getTag(), 2021);
        EXPECT_EQ(mark->getColor(), engine::Color3B::white());
        EXPECT_EQ(mark->getPosition(), limitButton->getPosition());
        // The mark and the limit label share a tag, so this also shows that adding the mark left
        // the ordinary label in place.
        EXPECT_EQ(limitLabelText(), limitText(limitSetting));

        // A later visit draws the same state, with the set-up's black mark.
        killAndRestart();
        auto* again = dynamic_cast<engine::Label*>(defensePanel()->getChildByName(ShopScene::kMaxMarkName));
        ASSERT_NE(again, nullptr);
        EXPECT_EQ(again->getColor(), engine::Color3B::black());
        EXPECT_FALSE(panelButton(2)->isEnabled());
    }
}

TEST_F(ShopDefenses, ACountOneShortChangesNothingAndTheExactCountBuys) {
    // With one defence held the price is release times 10.
    const long long cost = countCost(1, 1);
    // One millionth is the smallest step that the six-decimal text can express: for a cost of
    // 10000 the player would hold 9999.999999.
    openWith({1, 2, 0, SafeNumber::sixDecimals(static_cast<double>(cost) - 0.000001)});
    openDialog(1);
    // Kept as text, because a refusal must not even write the same amount back in another form.
    const std::string before = store().getStringForKey("current_count");
    tapCount(1);
    EXPECT_EQ(held(), 1);
    EXPECT_EQ(limit(), 2);
    EXPECT_EQ(store().getStringForKey("current_count"), before);
    EXPECT_EQ(shop()->dialogs().imgDialog()->getChildByTag(2011)->getColor(), (engine::Color3B{255, 0, 0}));
    // The red of a refused cost is temporary, and has to be black again after 0.4 seconds.
    game().advance(0.4);
    EXPECT_EQ(shop()->dialogs().imgDialog()->getChildByTag(2011)->getColor(), engine::Color3B::black());
    EXPECT_TRUE(usable(countButton(1))) << "the dialog stays usable";

    // Written while the dialog is open. The next tap can succeed only if the shop reads the
    // balance at the press and not when the dialog was made.
    store().setStringForKey("current_count", SafeNumber::sixDecimals(static_cast<double>(cost)));
    store().flush();
    tapCount(1);
    EXPECT_EQ(held(), 2);
    EXPECT_DOUBLE_EQ(count(), 0.0);
}

// ------------------------------------------------------------------ answers checked again

TEST_F(ShopDefenses, TheAnswerChecksTheBalanceTheLimitAndThePriceAgain) {
    const int price = defenseSetting(1, "price").asInt();
    struct Case {
        const char* name;
        int kind;
        // What happens to the stored state between the question and its "yes".
        std::function<void(engine::KeyValueStore&)> meanwhile;
        int held;
        int limit;
    };
    // Each row breaks one condition. In "ThePriceRose" the limit goes from 3 to 5 and the price
    // from 2 to 3; the player's 20 hearts would cover either, so the refusal comes from the
    // changed price and not from the balance.
    const std::vector<Case> cases = {
        {"TheBalanceFell", 1, [price](engine::KeyValueStore&) { common::PointManager::setPoint(price - 1); }, 1, 3},
        {"TheLimitFilled", 1, [](engine::KeyValueStore& s) { s.setIntegerForKey("defense_count", 3); }, 3, 3},
        {"ThePriceRose", 2, [](engine::KeyValueStore& s) { s.setIntegerForKey("defense_max", 5); }, 1, 5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        openWith({1, 3, 20});
        openDialog(c.kind);
        ASSERT_TRUE(tapInView(heartButton()));
        game().frames(10);
        ASSERT_TRUE(confirmationOpen());
        c.meanwhile(store());
        store().flush();
        // Taken after the change, since the first row lowers the balance itself.
        const int balance = hearts();
        // Starts capturing after the question and the change, so the one "refused" line counted
        // below belongs to the answer.
        LogCapture log;
        ASSERT_TRUE(game().tap("btnYes"));
        game().advance(0.2);
        EXPECT_EQ(hearts(), balance) << "nothing taken";
        EXPECT_EQ(held(), c.held);
        EXPECT_EQ(limit(), c.limit);
        EXPECT_EQ(log.countContaining("refused"), 1u);
        // A refusal must also release the dialogs, or the shop would take no further purchase.
        EXPECT_FALSE(shop()->dialogs().isBusy());

        // The refused answer cannot be delivered again.
        common::PointManager::setPoint(100);
        engine::NotificationCenter::getInstance()->postNotification("defenseHeart");
        EXPECT_EQ(hearts(), 100);
        EXPECT_EQ(held(), c.held);
        EXPECT_EQ(limit(), c.limit);
    }
}

// The notification's name alone must not buy anything. The steps post it with no question, with
// another good's question, after its dialog was replaced or closed, and after the purchase was
// already made.
TEST_F(ShopDefenses, AnAnswerNotAskedByAnOpenDefenceDialogPaysNothing) {
    openWith({1, 5, 100});
    // No question asked at all.
    engine::NotificationCenter::getInstance()->postNotification("defenseHeart");
    EXPECT_EQ(hearts(), 100);
    EXPECT_EQ(held(), 1);

    // A boost's question: its payload is the boost's, whatever name answers it.
    tapGood("layoutBoost", 1);
    game().frames(10);
    ASSERT_TRUE(tapInView(heartButton()));
    game().frames(10);
    engine::NotificationCenter::getInstance()->postNotification("defenseHeart");
    EXPECT_EQ(hearts(), 100);
    EXPECT_EQ(held(), 1);
    ASSERT_TRUE(game().tap("btnNo"));
    game().advance(0.2);

    // A defence's question answered once its dialog was replaced, then once it was closed.
    openDialog(1);
    ASSERT_TRUE(tapInView(heartButton()));
    game().frames(10);
    ASSERT_TRUE(game().tap("btnYes"));
    // One frame lets the tap be taken but is too short for the answer to be carried out, so the
    // dialog is replaced just in between.
    game().frames(1);
    shop()->createDefenseDialog(2);
    game().advance(0.2);
    EXPECT_EQ(hearts(), 100);
    EXPECT_EQ(held(), 1);
    EXPECT_EQ(limit(), 5);

    // The open dialog is now the limit's, so this heart button asks about a place and not about a
    // defence.
    ASSERT_TRUE(tapInView(heartButton()));
    game().frames(10);
    // Closes the dialog but leaves the question on the screen, as the tap on its "yes" just below
    // still has to succeed.
    shop()->dialogs().closeAll();
    ASSERT_TRUE(game().tap("btnYes"));
    game().advance(0.2);
    EXPECT_EQ(hearts(), 100);
    EXPECT_EQ(limit(), 5);

    // A purchase answered, then its answer delivered again.
    openDialog(1);
    buyWithHearts();
    ASSERT_EQ(held(), 2);
    // The balance after the one real payment; the repeated answer must leave it as it is.
    const int after = hearts();
    engine::NotificationCenter::getInstance()->postNotification("defenseHeart");
    EXPECT_EQ(hearts(), after);
    EXPECT_EQ(held(), 2);
}

// ------------------------------------------------------------------ one tap, one purchase

TEST_F(ShopDefenses, EveryPayingButtonTappedTwiceActsOnce) {
    // Room for four more defences and plenty of both currencies, so that a second purchase by a
    // double tap would go through and be noticed.
    openWith({1, 5, 100, "1e12"});
    const int price = defenseSetting(1, "price").asInt();
    // Two taps on the panel's button: one dialog.
    ASSERT_TRUE(tapInView(panelButton(1)));
    ASSERT_TRUE(tapInView(panelButton(1)));
    game().frames(10);
    EXPECT_EQ(childrenWithTag(shop(), 2005), 1u);

    // The count button: twice in one frame, then twice a sixth of a second apart.
    double paid = 0;
    // The running total holds the expected payments, one per pair of taps, and is compared with
    // the count at the end of each group.
    ASSERT_TRUE(tapInView(countButton(1)));
    ASSERT_TRUE(tapInView(countButton(1)));
    paid += static_cast<double>(countCost(1, 1));
    EXPECT_EQ(held(), 2);
    // Separates the two pairs; without the pause the next tap would be taken as part of the first
    // pair.
    game().advance(0.5);
    ASSERT_TRUE(tapInView(countButton(1)));
    // Short enough that the second tap still counts as a repeat, though several frames have
    // passed.
    game().advance(0.15);
    ASSERT_TRUE(tapInView(countButton(1)));
    paid += static_cast<double>(countCost(1, 2));
    EXPECT_EQ(held(), 3);
    EXPECT_DOUBLE_EQ(count(), 1e12 - paid);

    // The heart button twice: one question; its yes twice: one payment.
    ASSERT_TRUE(tapInView(heartButton()));
    ASSERT_TRUE(tapInView(heartButton()));
    game().frames(10);
    EXPECT_EQ(childrenWithTag(shop(), 2006), 1u);
    ASSERT_TRUE(game().tap("btnYes"));
    ASSERT_TRUE(game().tap("btnYes"));
    game().frames(2);
    // The result is not checked, because the question may already be gone by this third tap.
    game().tap("btnYes");
    game().advance(0.2);
    // One at the start, two bought with count and one with hearts.
    EXPECT_EQ(held(), 4);
    EXPECT_EQ(hearts(), 100 - price);
    EXPECT_TRUE(usable(heartButton())) << "a fifth still fits";
    closeDialog();

    // The limit's buttons likewise.
    openDialog(2);
    ASSERT_TRUE(tapInView(countButton(2)));
    ASSERT_TRUE(tapInView(countButton(2)));
    EXPECT_EQ(limit(), 6);
    // The limit was 5 when this place was bought, so it costs release times 100000.
    paid += static_cast<double>(countCost(2, 5));
    EXPECT_DOUBLE_EQ(count(), 1e12 - paid);
    ASSERT_TRUE(tapInView(heartButton()));
    ASSERT_TRUE(tapInView(heartButton()));
    game().frames(10);
    ASSERT_TRUE(game().tap("btnYes"));
    ASSERT_TRUE(game().tap("btnYes"));
    game().advance(0.2);
    EXPECT_EQ(limit(), 7);
    EXPECT_EQ(hearts(), 100 - price - 3) << "ceil(6 / 2), once";
}

// ------------------------------------------------------------------ killed during a purchase

TEST_F(ShopDefenses, AKillAtAnyStepOfAPurchaseNeverChargesWithoutTheGood) {
    const int price = defenseSetting(1, "price").asInt();
    const long long cost = countCost(1, 1);
    // A purchase cut into steps, so that the process can be killed after any of them. The steps
    // don't assert; a tap that missed is found by the check on doneAfter.
    struct Purchase {
        std::vector<std::function<void()>> steps;
        size_t doneAfter;  // the step whose end has delivered the good
    };
    // Step 2, the tap on the count button, pays and delivers at once, with no frame needed.
    const Purchase inCount = {{
                                  [this] { tapInView(panelButton(1)); },
                                  [this] { game().frames(10); },
                                  [this] { tapInView(countButton(1)); },
                                  [this] { game().frames(3); },
                              },
                              2};
    // The "yes" is step 4, but the good arrives only in step 6: three frames after the tap are
    // still too few, and a kill there must leave the player with nothing bought and nothing paid.
    const Purchase inHearts = {{
                                   [this] { tapInView(panelButton(1)); },
                                   [this] { game().frames(10); },
                                   [this] { tapInView(heartButton()); },
                                   [this] { game().frames(10); },
                                   [this] { game().tap("btnYes"); },
                                   [this] { game().frames(3); },
                                   [this] { game().advance(0.2); },
                               },
                               6};
    for (const bool withHearts : {false, true}) {
        const Purchase& purchase = withHearts ? inHearts : inCount;
        const auto& steps = purchase.steps;
        for (const bool appc : {false, true}) {
            // Replays the purchase from a new game for each kill point. With 4 steps by count and
            // 7 by hearts, under both settings of appc, that makes 22 runs.
            for (size_t killAfter = 0; killAfter < steps.size(); ++killAfter) {
                SCOPED_TRACE(std::string(withHearts ? "hearts" : "count") + (appc ? ", appc true" : ", appc false") +
                             ", killed after step " + std::to_string(killAfter));
                TearDown();
                SetUp();
                // Twice the price in hearts, so that a double charge would show as a wrong amount
                // instead of being stopped by an empty balance.
                openWith({1, 3, 2 * price, "50000", appc});
                for (size_t step = 0; step <= killAfter; ++step) steps[step]();
                killAndRestart();
                // The player starts with one defence, so what is held beyond it was delivered.
                const int delivered = held() - 1;
                const int heartsPaid = 2 * price - hearts();
                const double countPaid = 50000 - count();
                EXPECT_TRUE(delivered == 0 || delivered == 1) << delivered;
                if (withHearts) {
                    EXPECT_DOUBLE_EQ(countPaid, 0.0);
                    // Hearts and goods need not become permanent in one write. A good without its
                    // charge is accepted, a charge without its good is not.
                    EXPECT_TRUE(heartsPaid == delivered * price || (heartsPaid == 0 && delivered == 1))
                        << heartsPaid << " hearts paid, " << delivered << " delivered";
                } else {
                    EXPECT_EQ(heartsPaid, 0);
                    // The count and the defences must be stored together, so here neither half may
                    // appear alone.
                    EXPECT_DOUBLE_EQ(countPaid, static_cast<double>(delivered * cost)) << "both or neither";
                }
                // Compares two truth values, so it fails both when the good is missing after its
                // step and when it arrives too early.
                EXPECT_EQ(killAfter >= purchase.doneAfter, delivered == 1) << "done once its step ran";
            }
        }
    }
}

TEST_F(ShopDefenses, AKillBetweenTheCloudsWriteAndTheStoresFlushKeepsTheLimitPlace) {
    openWith({1, 3, 10, "0", true});
    // Made after openWith, so that the hearts put in the cloud there are not taken for a payment;
    // the check on saves() expects just one.
    testing_support::CloudSaveSnapshot atPayment(game(), "point");
    openDialog(2);
    buyWithHearts();
    ASSERT_EQ(atPayment.saves(), 1);

    // Goes on from the state saved at the payment, not from the finished purchase, as if the
    // process had ended at that moment.
    atPayment.restartFromTheSave();
    EXPECT_EQ(hearts(), 8) << "the cloud took ceil(3 / 2)";
    EXPECT_EQ(limit(), 4) << "the place was stored before the hearts were taken";
}

// ------------------------------------------------------------------ out-of-range costs

TEST_F(ShopDefenses, ACostPastThe64BitRangeIsShownAtTheLimitAndNeverPaid) {
    struct Case {
        const char* name;
        int kind;
        int held;
        int limit;
        int limitSetting;  // 0: as packaged
    };
    // The exponents run from 25 to about two billion, and 10 to the 19th already passes the 64-bit
    // range. The two limit rows raise the limit's setting so that there is still a place to sell.
    const std::vector<Case> cases = {
        {"ThirtyDefencesHeld", 1, 30, 40, 0},
        {"TwoBillionDefencesHeld", 1, INT_MAX - 1, INT_MAX, 0},
        {"LimitOfTwentyFive", 2, 0, 25, 100},
        {"LimitOfTwoBillion", 2, 0, INT_MAX - 5, INT_MAX},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        // A count beyond any 64-bit integer: only the saturation keeps it from paying.
        openWith({c.held, c.limit, 0, "1e300"});
        if (c.limitSetting != 0) {
            // The entry sits four levels down: each level is taken out, and then put back from the
            // inside outwards.
            ValueMap table = packagedSettings();
            ValueMap item = table["item"].asValueMap();
            ValueMap defense = item["defense"].asValueMap();
            ValueMap place = defense["2"].asValueMap();
            place["limit"] = c.limitSetting;
            defense["2"] = place;
            item["defense"] = defense;
            table["item"] = item;
            // The shop was opened with the packaged settings first; the restart keeps the stored
            // counts and reads the altered table.
            restartWithSettings(table);
        }
        openDialog(c.kind);
        // The cost stops at 9223372036854775807 and must not wrap round to a small or negative
        // number, which the player could pay.
        EXPECT_EQ(dialogText(2011), costText(kTop));
        EXPECT_TRUE(usable(countButton(c.kind))) << "there is room; only the cost keeps it";
        const std::string before = store().getStringForKey("current_count");
        tapCount(c.kind);
        EXPECT_EQ(held(), c.held);
        EXPECT_EQ(limit(), c.limit);
        // The refusal looks like that for a count too small: same stored text, and the cost line
        // in red.
        EXPECT_EQ(store().getStringForKey("current_count"), before);
        EXPECT_EQ(shop()->dialogs().imgDialog()->getChildByTag(2011)->getColor(), (engine::Color3B{255, 0, 0}));
    }
}

// ------------------------------------------------------------------ strange settings

TEST_F(ShopDefenses, StrangeDefenceSettingsNeitherCrashNorPayOrSellBelowNothing) {
    struct Case {
        const char* name;
        int kind;
        const char* key;
        Value value;
    };
    // Each row replaces one value by something of the wrong sign, size, type or form. 1 << 40 is
    // 1099511627776, too large for a 32-bit integer, so a careless narrowing would turn it into 0.
    const std::vector<Case> cases = {
        {"NegativePrice", 1, "price", Value(-5)},
        {"HugePrice", 1, "price", Value(static_cast<int64_t>(1) << 40)},
        {"TextPrice", 1, "price", Value("five")},
        {"NegativeLimit", 2, "limit", Value(-3)},
        {"HugeLimit", 2, "limit", Value(static_cast<int64_t>(1) << 40)},
        {"TextLimit", 2, "limit", Value("ten")},
        {"NegativeRelease", 1, "release", Value(-1000)},
        {"NegativeLimitRelease", 2, "release", Value(-500)},
        {"HugeRelease", 2, "release", Value(static_cast<int64_t>(1) << 40)},
        {"TextRelease", 1, "release", Value("a thousand")},
        {"BodyWithTooManyFields", 1, "dialog_text", Value("%s%s%s%n%d")},
        {"LimitBodyWithAText", 2, "dialog_text", Value("%s")},
        {"NameAsAList", 1, "name", Value(engine::ValueVector{Value(1), Value(2)})},
        {"NoPicture", 2, "path", Value("no_such_picture.png")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        openWith({1, 3, 50, "100000"});
        ValueMap table = packagedSettings();
        ValueMap item = table["item"].asValueMap();
        ValueMap defense = item["defense"].asValueMap();
        ValueMap entry = defense[std::to_string(c.kind)].asValueMap();
        entry[c.key] = c.value;
        defense[std::to_string(c.kind)] = entry;
        item["defense"] = defense;
        table["item"] = item;
        ValueMap shopTexts = table["shop"].asValueMap();
        // Set in every row on top of the row's own value: the panel's text now has two fields for
        // a single number.
        shopTexts["defense_limit"] = "%s%s";
        table["shop"] = shopTexts;
        restartWithSettings(table);

        for (int kind = 1; kind <= 2; ++kind) {
            // Created directly, because some of these settings may leave the panel's button
            // disabled.
            shop()->createDefenseDialog(kind);
            game().frames(10);
            ASSERT_NE(shop()->dialogs().root(), nullptr);
            // The second round meets whatever state the first one left, such as a raised limit or
            // a lower balance. The taps are not asserted, since a strange setting may rightly lock
            // a button or raise no question.
            for (int round = 0; round < 2; ++round) {
                tapInView(countButton(kind));
                game().advance(0.5);
                tapInView(heartButton());
                game().frames(10);
                game().tap("btnYes");
                game().advance(0.2);
            }
            // The player starts with 50 hearts and a count of 100000. A negative price or cost
            // taken at face value would push a balance above its start, and a missing check would
            // push it below zero.
            EXPECT_GE(hearts(), 0);
            EXPECT_LE(hearts(), 50) << "no price pays the player";
            EXPECT_GE(count(), 0.0);
            EXPECT_LE(count(), 100000.0) << "no cost pays the player";
        }
        // Whatever was bought, the defences held stay within the limit, and the next two checks
        // see that neither number fell below its start of 1 and 3.
        EXPECT_LE(held(), std::max(limit(), 1));
        EXPECT_GE(held(), 1);
        EXPECT_GE(limit(), 3);
        EXPECT_NE(shop(), nullptr);
    }
}

// ------------------------------------------------------------------ the picture

TEST_F(ShopDefenses, TheLimitDialogLooksAsItsGoldenPicture) {
    // Fixed counts keep the picture the same from run to run: 12 hearts cover the price of 2 for a
    // limit of 3, so the heart button is drawn unlocked.
    openWith({2, 3, 12, "123456789"});
    openDialog(2);
    game().advance(0.3);
    // Written to this game's own data folder, apart from the golden picture that it is compared
    // with.
    const std::filesystem::path shot = game().dataFolder() / "shop_defense_dialog.png";
    ASSERT_TRUE(game().screenshot(shot.string()));
    EXPECT_TRUE(testing_support::matchesGoldenPicture(shot, "shop_defense_dialog"));
}

// ------------------------------------------------------------------ against a raid while away

// The real game, past its prologue and tutorial, with no raid due while it is played.
class DefenceAgainstARaid : public ::testing::Test {
protected:
    // Seeds the store through a first driver and then restarts, so that the game starts up from
    // these values. The order matters: written after the restart, they would come too late for the
    // start.
    void SetUp() override {
        game_ = std::make_unique<testing_support::GameDriver>();
        engine::KeyValueStore& s = store();
        s.setBoolForKey("show_prologue", true);
        s.setBoolForKey("tutorial_end", true);
        s.setBoolForKey("did_finish_launching", false);
        // The schedule starts now and runs for 7 * 86400 = 604800 seconds, far longer than the
        // test spends playing before it goes away.
        s.setInteger64ForKey("raid_schedule", engine::System::unixTime());
        s.setIntegerForKey("raid_schedule_time", 7 * 86400);
        // No defence yet and room for two; the first one costs release times 10 to the power 0,
        // that is release itself.
        s.setIntegerForKey("defense_count", 0);
        s.setIntegerForKey("defense_max", 2);
        s.setStringForKey("current_count", "1000000");
        s.setStringForKey("total_count", "1000000");
        s.setIntegerForKey("point", 20);
        game_->restart(true);
        // Waits for at most 100 steps of 0.1 seconds, ten seconds of game time, and stops as soon
        // as the main screen runs.
        for (int step = 0; step < 100 && testing_support::runningScreen<MainScene>() == nullptr; ++step) game_->advance(0.1);
        ASSERT_NE(testing_support::runningScreen<MainScene>(), nullptr) << "the game did not reach the main screen";
        ASSERT_TRUE(game_->tap("layoutFooter/btnShop"));
        game_->frames(3);
        ASSERT_NE(shopScreen(), nullptr) << "the shop tab opens the shop";
    }
    void TearDown() override { game_.reset(); }

    ShopScene* shopScreen() const { return testing_support::runningScreen<ShopScene>(); }
    engine::KeyValueStore& store() { return game_->store(); }
    testing_support::GameDriver& game() { return *game_; }

    // Taps a widget that may lie outside the visible part of the shop's list. A centre at height
    // 100 is below the band from 260 to 960, so the list moves up by 500 and the centre comes to
    // 600.
    void tapScrolledIntoView(engine::Node* node) {
        ASSERT_NE(node, nullptr);
        const float y = engine::ScriptedInput::centreOf(*node).y;
        if (y < 260.0f || y > 960.0f) {
            engine::ScrollView* scroll = shopScreen()->scrollMain;
            const engine::Vec2 at = scroll->getInnerContainerPosition();
            scroll->setInnerContainerPosition(engine::Vec2(at.x, at.y + (600.0f - y)));
        }
        // The centre is worked out again here, because the scrolling above may have moved the
        // widget.
        engine::ScriptedInput::tapAt(engine::ScriptedInput::centreOf(*node));
    }

    std::unique_ptr<testing_support::GameDriver> game_;
};

TEST_F(DefenceAgainstARaid, ADefenceBoughtInTheShopBeatsOffTheFirstRaidWhileAway) {
    engine::Node* panel = engine::findWidgetByName(shopScreen()->shopDefenseRoot, "layoutDefense");
    tapScrolledIntoView(engine::findWidgetByName(panel, "btnDefense"));
    game().frames(10);
    tapScrolledIntoView(engine::findWidgetByName(shopScreen()->dialogs().root().get(), "btnBuy"));
    ASSERT_EQ(store().getIntegerForKey("defense_count"), 1);
    tapScrolledIntoView(engine::findWidgetByName(shopScreen()->dialogs().root().get(), "btnClose"));
    game().advance(0.2);

    // Going away: the first raid's warning says that a defence will beat it off.
    engine::CallJournal::clear();
    game().background();
    const auto warnings = engine::CallJournal::callsTo("java", "showLocalNotification");
    bool firstRaidWarned = false;
    for (const auto& call : warnings) {
        // The third argument tells which raid a warning is for; "1" is the first, the one that the
        // single defence will meet.
        if (call.args.size() == 3 && call.args[2] == "1") {
            firstRaidWarned = true;
            EXPECT_EQ(call.args[0], packaged().at("notice").at("notice_text_item").asString());
        }
    }
    EXPECT_TRUE(firstRaidWarned) << "10:00 Japan time: the first raid falls in the day";
    // Two raids due long before the return.
    store().setIntegerForKey("raid_notice_time_01", 600);
    store().setIntegerForKey("raid_notice_time_02", 1500);
    for (int i = 3; i <= 5; ++i) store().setIntegerForKey(StoreKeys::indexed("raid_notice_time_%02d", i), 80000);
    // Stored before time moves on, so that the return works with these times.
    store().flush();
    game().advance(2000);
    game().foreground();
    game().frames(2);

    // Pattern 2 stands for a raid beaten off and 1 for one that met no defence. The raids are
    // settled in order, so the earlier one uses up the only defence.
    EXPECT_EQ(store().getIntegerForKey("beat_off_pattern_01"), 2) << "beaten off by the defence";
    EXPECT_EQ(store().getIntegerForKey("beat_off_pattern_02"), 1) << "none left for the second";
    EXPECT_EQ(store().getIntegerForKey("beat_off_item_count"), 1);
    EXPECT_EQ(store().getIntegerForKey("defense_count"), 0) << "used up";

    // The next visit of the shop shows it gone.
    ASSERT_TRUE(game().tap("layoutFooter/btnHome"));
    game().frames(3);
    ASSERT_NE(testing_support::runningScreen<MainScene>(), nullptr);
    ASSERT_TRUE(game().tap("layoutFooter/btnShop"));
    game().frames(3);
    ASSERT_NE(shopScreen(), nullptr);
    engine::Node* again = engine::findWidgetByName(shopScreen()->shopDefenseRoot, "layoutDefense");
    auto* heldLabel = dynamic_cast<engine::Label*>(again->getChildByTag(2020));
    ASSERT_NE(heldLabel, nullptr);
    EXPECT_EQ(heldLabel->getString(), heldText(0));
}

}  // namespace
