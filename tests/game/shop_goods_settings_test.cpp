// A downloaded settings table with strange values for the charges, the removals, the share and
// the review: every dialog still opens, every button still acts, nothing is gained, paid or opened
// that the values cannot stand for, and no text is used as a format that is not one.

#include <gtest/gtest.h>

#include <string>

#include "frame/NativeCallbacks.h"
#include "platform/call_journal.h"
#include "platform/java_classes.h"
#include "support/LogCapture.h"
#include "support/ShopGoodsSession.h"

namespace {

using engine::CallJournal;
using shop_testing::setAt;
using shop_testing::ShopGoodsSession;
using shop_testing::Wallet;

class ShopGoodsSettings : public ShopGoodsSession {
protected:
    void tapAndSettle(engine::Node* node) {
        ASSERT_TRUE(tapInView(node));
        game().advance(0.3);
    }
    void closeDialog() {
        if (engine::Button* close = dialogButton("btnClose")) tapAndSettle(close);
        shop()->dialogs().closeAll();
        game().frames(2);
    }
};

TEST_F(ShopGoodsSettings, StrangeValuesForTheGoodsBreakNothing) {
    Wallet wallet{false, 10000};
    for (int& held : wallet.charges) held = 3;
    openWith(wallet, [](engine::KeyValueStore& store) { store.setStringForKey("fecundity", "1e300"); });
    restartWithTable([](engine::ValueMap& table) {
        setAt(table, {"item", "charges", "1", "value"}, -600);
        setAt(table, {"item", "charges", "2", "value"}, 1e30);
        setAt(table, {"item", "charges", "3", "value"}, "77abc");
        setAt(table, {"item", "charges", "3", "name"}, std::string(2000, 'n'));
        setAt(table, {"item", "charges", "4", "path"}, "no_such_picture.png");
        setAt(table, {"item", "charges", "dialog_text"}, "%s%s%s%s%s%n");
        setAt(table, {"dialog", "charges_res_text"}, "%s%n%d");
        setAt(table, {"dialog", "charges_confirm"}, "");
        setAt(table, {"item", "ad_delete", "price"}, -1);
        setAt(table, {"item", "ad_delete", "path"}, "");
        setAt(table, {"item", "enemy_delete", "price"}, "99999999999999999999");
        setAt(table, {"item", "enemy_delete", "dialog_text"}, "%n%s%d");
        setAt(table, {"item", "boost", "99", "dialog_text"}, "%d%d%d%d%s");
        setAt(table, {"item", "boost", "99", "effect_time"}, -3);
        setAt(table, {"dialog", "review"}, "%s%s%s%n");
        setAt(table, {"dialog", "review_bonus1"}, 7);
        setAt(table, {"dialog", "review_bonus2"}, -2147483648);
        setAt(table, {"app", "STORE_URL_PATTERN"}, "javascript:alert('%s')");
        setAt(table, {"adFrequency", "SHARE_DIALOG"}, 100000);
    });
    ASSERT_EQ(shop()->settings.at("item").at("ad_delete").at("price").asInt(), -1) << "the table was taken";
    shop()->unschedule("updateNaviBarLabel");  // only the charges move the counts
    LogCapture log;

    // Charges: a negative value gains nothing, a huge one saturates, the broken format shows as it is.
    for (int kind = 1; kind <= 4; ++kind) {
        SCOPED_TRACE(kind);
        tapGood("layoutItem", kind);
        game().frames(10);
        ASSERT_NE(shop()->getChildByTag(3005), nullptr);
        EXPECT_EQ(dialogBody(), "%s%s%s%s%s%n");
        const double before = storedNumber("current_count");
        ASSERT_TRUE(tapInView(dialogButton("btnUse")));
        game().frames(10);
        ASSERT_TRUE(game().tap("btnYes"));
        game().advance(0.3);
        EXPECT_EQ(chargesHeld(kind), 2);
        if (kind == 1) {
            EXPECT_EQ(storedNumber("current_count"), before) << "a negative value gains nothing";
        }
        EXPECT_GE(storedNumber("current_count"), before);
        EXPECT_EQ(messageText(), "%s%n%d") << "shown unchanged, never a format";
        closeDialog();
    }
    EXPECT_NE(store().getStringForKey("current_count").find('.'), std::string::npos) << "a number, never inf or nan";
    EXPECT_EQ(store().getStringForKey("current_count").find("inf"), std::string::npos);

    // Removals: a price no balance can pay is never affordable; the text is never a format.
    for (const int column : {4, 3}) {
        SCOPED_TRACE(column);
        tapGood("layoutBoost", column);
        game().frames(10);
        engine::Button* heart = dialogButton("btnHeart");
        ASSERT_NE(heart, nullptr);
        EXPECT_FALSE(heart->isEnabled());
        EXPECT_EQ(labelText(heart, 2006), "-");
        if (column == 3) {
            EXPECT_EQ(dialogBody(), "%n%s%d");
        }
        tapAndSettle(heart);
        EXPECT_FALSE(confirmationOpen());
        closeDialog();
    }
    EXPECT_EQ(hearts(), 10000);
    EXPECT_FALSE(store().getBoolForKey("ad_delete"));
    EXPECT_FALSE(store().getBoolForKey("enemy_delete"));

    // Share: the broken format shows as it is; a negative time ends the boost at its first second.
    registerNativeCallbacks();
    tapAndSettle(shop()->btnShare);
    EXPECT_EQ(dialogBody(), "%d%d%d%d%s");
    tapAndSettle(engine::findWidgetByName<engine::Button>(shop()->dialogs().imgDialog(), "btnTwitter"));
    game().fireNative(engine::kActivityJavaClass, engine::kNativePostShareNotification);
    game().advance(1.5);
    EXPECT_EQ(store().getIntegerForKey("is_boost", -1), 0);

    // Review: no store page of a refused scheme, no boost of a number that names none.
    tapAndSettle(shop()->btnReview);
    EXPECT_EQ(dialogBody(), "%s%s%s%n");
    tapAndSettle(dialogButton("btnReview"));
    EXPECT_EQ(CallJournal::countOf("java", "showOpenUrl"), 0u);
    EXPECT_EQ(log.countContaining("not boost 1 or 2"), 2u);
    EXPECT_EQ(store().getIntegerForKey("boost01_count", 0), 0);
    EXPECT_EQ(store().getIntegerForKey("boost02_count", 0), 0);
    EXPECT_FALSE(store().getBoolForKey("get_review_item")) << "nothing given, so the one reward is not used up";
    EXPECT_EQ(messageText(), shop()->settings.at("dialog").at("review_res_text").asString());
}

}  // namespace
