// The door item dialog: an item's picture, name and text and, for an item that can be bought now,
// a pay button (count) and a heart button (hearts, after a yes/no confirmation). Buying item n
// sets the door level to n at once, even past items not bought before, and marks every item up
// to n owned on the screen.

#include "collection/ClassScene.h"

#include <cstdint>
#include <cstdio>
#include <string>

#include "ads/GoogleAnalytics.h"
#include "platform/label.h"
#include "platform/log.h"
#include "platform/store.h"
#include "platform/widgets.h"
#include "services/Economy.h"
#include "services/GameConstants.h"
#include "services/SafeNumber.h"
#include "services/Sounds.h"
#include "services/StoreKeys.h"
#include "services/TextFormat.h"

namespace {

using common::SafeNumber;
using common::StoreKeys;
using common::TextFormat;

// Both drops are measured downwards from the middle of the dialog panel; addPanelText subtracts
// them from half its height.
constexpr float kPriceTextDrop = 95.0f;
constexpr float kOwnedTextDrop = 70.0f;
// The owned text shares its tag with the name on the title plate, on another parent.
constexpr int kTagOwnedText = Common::kTagConfirm;
constexpr int kTextSize = 25;

std::string named(const char* format, int a) {
    char name[64];
    std::snprintf(name, sizeof name, format, a);
    return name;
}

// Returns a reference without copying. The static null value gives an absent key something that
// outlives the call; a found value is valid only as long as the entry.
const engine::Value& valueOf(const engine::ValueMap& entry, const char* key) {
    static const engine::Value none;
    const auto found = entry.find(key);
    return found == entry.end() ? none : found->second;
}
std::string textOf(const engine::ValueMap& entry, const char* key) { return valueOf(entry, key).asString(); }

// Item 3 gives "upitem03_on.png", and item 7 gives "upitem03_a_on.png", as the second row counts
// from 1 again.
std::string pictureOf(int item) {
    return item <= ClassScene::kBuyableDoorItems ? named("upitem%02d_on.png", item)
                                                 : named("upitem%02d_a_on.png", item - ClassScene::kBuyableDoorItems);
}

}  // namespace

// The layout must be loaded first, because the texts, the picture and the close button are all
// attached to its panel.
void ClassScene::createProductionDialog(int item) {
    if (!loadPurchaseDialog("door item dialog")) return;
    const int doorLevel = StoreKeys::kFecundityLevel.read(*userDefault);
    setLabelProductionDialog(item);
    addDialogPicture(pictureOf(item), itemDialogCache(), item <= doorLevel);
    attachDialogClose();
    // removeOpenDialog finds the dialog by this tag, and takeHeartConfirmation accepts a
    // confirmation only while the dialog's parent is this screen.
    addChild(dialogs().root(), 15, kTagDialog);
    showDialog();
}

// Fills the dialog for one of three cases: owned, buyable or locked. The entry is a copy, and the
// press handlers capture it by value, so they stay valid after this method returns.
void ClassScene::setLabelProductionDialog(int item) {
    const int64_t taps = SafeNumber::parseInt64(userDefault->getStringForKey(StoreKeys::kTapCount, "0"));
    const int doorLevel = StoreKeys::kFecundityLevel.read(*userDefault);
    const engine::ValueMap entry = section("production").at(std::to_string(item)).asValueMap();
    const int unlock = valueOf(entry, "unlock").asInt();  // an absent unlock counts as 0

    // loadPurchaseDialog has cleared the heart button, so it is set again here and hidden;
    // showHeartPrice makes it visible in the buyable case.
    dialogs().setBtnHeart(engine::findWidgetByName<engine::Button>(dialogs().imgDialog(), "btnHeart"));
    if (dialogs().btnHeart() != nullptr) dialogs().btnHeart()->setVisible(false);
    // This placeholder stays for buyable and locked items; the real name is shown once the item is
    // owned.
    std::string name = setting("classes", "unknow").asString();
    std::string shownText;  // the price or locked text
    std::string ownedText;
    if (item <= doorLevel) {
        name = textOf(entry, "name");
        ownedText = TextFormat::format(textOf(entry, "dialog_text"), {0});
    } else if (taps >= unlock) {
        // The count price is kept as text and parsed to 64 bits. The press handler parses the same
        // entry again, so the price shown is the price paid.
        const long long countPrice = SafeNumber::parseInt64(textOf(entry, "release"));
        shownText = TextFormat::format(setting("production", "dialog_text1").asString(),
                                       {numberFormat(countPrice, setting("common", "unit").asString())});
        dialogs().setBtnAction(engine::findWidgetByName<engine::Button>(dialogs().imgDialog(), "btnPowerUp"));
        if (dialogs().btnAction() != nullptr) {
            onTouchEnded(dialogs().btnAction(), [this, item, doorLevel, entry] { productionItemReleaseBtnEvent(item, doorLevel, entry); });
            dialogs().btnAction()->setVisible(true);
        }
        const int price = valueOf(entry, "price").asInt();
        showHeartPrice(price);
        onTouchEnded(dialogs().btnHeart(), [this, price, item, doorLevel, entry] {
            productionItemHeartBtnEvent(price, item, doorLevel, entry);
        });
    } else {
        shownText = TextFormat::format(setting("production", "dialog_text2").asString(), {unlock});
        showLockedPayButton();
    }
    addDialogName(name);
    // An empty price or locked text selects the owned text, which hangs from its top edge and
    // grows downwards.
    if (!shownText.empty()) {
        addPanelText(shownText, kTagPriceText, kPriceTextDrop, false);
    } else {
        addPanelText(ownedText, kTagOwnedText, kOwnedTextDrop, true);
    }
}

// ------------------------------------------------------------------ paying

void ClassScene::productionItemReleaseBtnEvent(int item, int doorLevel, const engine::ValueMap& entry) {
    // The payment is not flushed yet, so storeDoorLevel must follow directly to write both in one
    // flush. A refused payment changes no door level.
    if (!payInCount(SafeNumber::parseInt64(textOf(entry, "release")))) return;
    storeDoorLevel(item);
    showDoorLevelRaised(item, doorLevel, entry, "通常開放");
}

void ClassScene::productionItemHeartBtnEvent(int price, int item, int doorLevel, const engine::ValueMap& entry) {
    if (dialogs().isBusy()) return;
    Sounds::playSE(common::sound::kOpen);
    // The item number travels in the payload's level field, and the class number is 0 because a
    // door item has none. The door level is the one read when the dialog was filled.
    heartPurchase_.ask({"a door item", price, {0, item, doorLevel, entry}});
    awaitHeartConfirmation();
    createConfirmDialog(setting("dialog", "heart_confirm").asString(), kProductionEvolution);
}

void ClassScene::productionEvolution() {
    // Answered before the dialog check, so the pending question is dealt with even when its dialog
    // has gone. The check comes first in the condition for a like reason: it must run to forget
    // the remembered dialog.
    const auto asked = heartPurchase_.answer();
    if (!takeHeartConfirmation("productionEvolution") || !asked) return;
    common::PurchaseFlow flow = purchaseFlow();
    if (!flow.heartsCover(asked->good, asked->price)) {
        dialogs().setBusy(false);
        return;
    }
    const int item = asked->payload.level;
    // The level is read anew because it may have risen since the question. With the door at 4, a
    // late yes for item 2 would otherwise charge hearts and write 2 over 4.
    if (StoreKeys::kFecundityLevel.read(*userDefault) >= item) {
        flow.refuse(asked->good, "the door is at that level already");
        dialogs().setBusy(false);
        return;
    }
    // Blocks further presses while the purchase runs. On success this method leaves it set;
    // closing the dialog clears it.
    dialogs().setBusy(true);
    if (dialogs().btnAction() != nullptr) dialogs().btnAction()->setVisible(false);
    if (dialogs().btnHeart() != nullptr) dialogs().btnHeart()->setVisible(false);
    flow.storeThenPay(asked->price, [this, item](engine::KeyValueStore&) { storeDoorLevel(item); });
    showDoorLevelRaised(item, asked->payload.doorLevel, asked->payload.entry, "ハート開放");
}

// Writes the item number itself, not an increment: buying item 4 at door level 1 stores 4. The
// level must be set before the call below, whose flush saves it.
void ClassScene::storeDoorLevel(int item) {
    userDefault->setIntegerForKey(StoreKeys::kFecundityLevel, item);
    updateFecundity();  // flushes the door level, the payment and the rate together
}

// Needs the level from before the purchase, since the store already holds the new one. Going from
// 1 to 3 marks items 3 and 2. The last argument tells count from heart purchases in the analytics
// event.
void ClassScene::showDoorLevelRaised(int item, int doorLevelBefore, const engine::ValueMap& entry, const char* paidWith) {
    classEvolution(createWithFont(textOf(entry, "name"), kFont, kTextSize));
    for (int i = item; i > doorLevelBefore; --i) updateProductionIcon(i);
    ext::GoogleAnalytics::trackEvent("RESULT", named("扉%d", item).c_str(), paidWith, 0);
}
