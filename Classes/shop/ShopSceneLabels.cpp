// The shop's labels: the panel headings, each good's name and count, the defences, and the
// heart and charges counters that follow the wallet's notifications.
//
// Every label that a later drawing of a panel makes again replaces the one before it under its
// tag, so a panel drawn at the end of every boost never stacks its names.

#include "shop/ShopScene.h"

#include <string>

#include "platform/label.h"
#include "platform/log.h"
#include "platform/store.h"
#include "services/PointManager.h"
#include "services/StoreKeys.h"
#include "services/TextFormat.h"

namespace {

using common::StoreKeys;
using common::TextFormat;

constexpr int kLabelZ = 2;
constexpr int kHeadingSize = 23;
constexpr float kHeadingY = 60.0f;
constexpr int kNameSize = 18;
constexpr int kCountSize = 20;
constexpr float kNameWidth = 150.0f;
constexpr float kNameDrop = 40.0f;
constexpr float kBoostCountDrop = 70.0f;
constexpr float kChargesCountDrop = 80.0f;
constexpr int kRemovalNameSize = 22;
constexpr float kRemovalNameDrop = 65.0f;
// Columns 3 and 4 of the boost row lie at 396 and 552, so the two removal goods stand to the right
// of the boosts at 84 and 240.
constexpr float kEnemyDeleteX = 397.0f;
constexpr float kAdDeleteX = 552.0f;
constexpr int kDefenseHeldSize = 35;
constexpr int kDefenseLimitSize = 25;
constexpr float kDefenseX = 30.0f;
constexpr float kDefenseHeldRaise = 25.0f;
constexpr float kDefenseLimitDrop = 20.0f;
constexpr int kCounterSize = 20;
constexpr float kCounterRaise = 3.0f;
constexpr float kRefreshDelay = 0.1f;
// These keys name the pending refreshes: isScheduled and scheduleOnce must use the same one, or
// bursts are no longer merged.
constexpr const char* kPointRefresh = "updatePointLabel";
constexpr const char* kChargesRefresh = "updateChargesLabel";
constexpr int kBoostItems = 2;
constexpr int kChargeKinds = common::PointManager::kChargeKinds;

const engine::Vec2 kTopCentre(0.5f, 1.0f);
const engine::Vec2 kCentre(0.5f, 0.5f);
const engine::Vec2 kLeftMiddle(0.0f, 0.5f);

// The centre of column i (1 to 4) of a goods row.
float columnX(int i) { return static_cast<float>(156 * i - 72); }

}  // namespace

// Looked up anew on each call. The result can be null, and the callers that use it test for that.
engine::Node* ShopScene::layoutBoost() const { return engine::findWidgetByName(shopBoostRoot, "layoutBoost"); }

engine::Node* ShopScene::layoutItem() const { return engine::findWidgetByName(shopBoostRoot, "layoutItem"); }

engine::Node* ShopScene::layoutDefense() const { return engine::findWidgetByName(shopDefenseRoot, "layoutDefense"); }

// Returns null when the font label cannot be made. Text is black and centred by default; callers
// that want it left-aligned change that afterwards.
std::shared_ptr<engine::Label> ShopScene::makeLabel(const std::string& text, int size, const engine::Vec2& anchor,
                                                    const engine::Vec2& position, float width) {
    auto label = createWithFont(text, kFont, size);
    if (!label) return nullptr;
    label->setColor(engine::Color3B::black());
    label->setAlignment(engine::TextHAlignment::CENTER);
    label->setAnchorPoint(anchor);
    label->setPosition(position);
    label->setWidth(width);
    return label;
}

// A null label returns before anything is removed, so a label that could not be made leaves the
// old one on screen. The loop clears every child under the tag, not just the first, because
// several children may share one.
void ShopScene::replaceChild(engine::Node* parent, const std::shared_ptr<engine::Label>& label, int tag) {
    if (parent == nullptr || !label) return;
    while (engine::Node* old = parent->getChildByTag(tag)) parent->removeChild(old, true);
    parent->addChild(label, kLabelZ, tag);
}

std::string ShopScene::ownedCountText(int count) { return "所持数：" + std::to_string(count); }

// ------------------------------------------------------------------ headings

void ShopScene::setHeadingLabel() {
    engine::Widget* panels[] = {shopHeadRoot, shopBoostRoot, shopDefenseRoot};
    // Counted from 1 to match the setting keys: i = 1 reads "heading01" for panels[0], and i = 3
    // reads "heading03" for panels[2]. A panel without a heading is skipped and the rest are still
    // labelled.
    for (int i = 1; i <= 3; ++i) {
        engine::Node* heading = engine::findWidgetByName(panels[i - 1], "heading");
        if (heading == nullptr) {
            engine::logWarning("shop: panel %d has no heading", i);
            continue;
        }
        const float width = heading->getContentSize().width;
        const std::string text = setting("shop", common::StoreKeys::indexed("heading%02d", i).c_str()).asString();
        replaceChild(heading, makeLabel(text, kHeadingSize, kCentre, engine::Vec2(width / 2, kHeadingY), width), kTagHeading);
    }
}

// ------------------------------------------------------------------ goods and defences

void ShopScene::setOtherLabel() {
    engine::Node* boosts = layoutBoost();
    for (int i = 1; i <= kBoostItems; ++i) {
        // The countdown of a boost that has ended.
        if (boosts != nullptr) boosts->removeChildByTag(kTagCountdownBase + i);
    }
    rewriteBoostCounts();
    // Charges take their counts from PointManager, while the boosts' counts come straight from the
    // store in rewriteBoostCounts.
    for (int i = 1; i <= kChargeKinds; ++i) {
        setGoodLabels(layoutItem(), "charges", i, kChargesCountDrop, common::PointManager::getItemCount(i));
    }
    setRemovalNames();
    setDefenseLabels();
}

void ShopScene::rewriteBoostCounts() {
    for (int i = 1; i <= kBoostItems; ++i) {
        setGoodLabels(layoutBoost(), "boost", i, kBoostCountDrop,
                      common::StoreKeys::kBoostCount.readCount(*userDefault, i));
    }
}

// The index starts at 1 and serves three purposes: the key in the item settings, the column and
// the offset of the tags. Boost 1 and charge 1 get the same tags, which is harmless because they
// have different parents.
void ShopScene::setGoodLabels(engine::Node* layout, const char* group, int index, float countDrop, int count) {
    if (layout == nullptr) return;
    // Heights are measured from the layout's middle, and the labels are anchored at their top
    // edge: with a height of 200 a name starts at 100 - 40 = 60 and runs downwards.
    const float half = layout->getContentSize().height / 2;
    const std::string name = section("item").at(group).at(std::to_string(index)).at("label").asString();
    // Name tags step by 10 and count tags by 1, so good 2 has its name at the name base + 20 and
    // its count at the count base + 2. updateChargesLabel finds the counts by that second formula,
    // so both must change together.
    replaceChild(layout, makeLabel(name, kNameSize, kTopCentre, engine::Vec2(columnX(index), half - kNameDrop), kNameWidth),
                 kTagGoodNameBase + 10 * index);
    replaceChild(layout,
                 makeLabel(ownedCountText(count), kCountSize, kTopCentre, engine::Vec2(columnX(index), half - countDrop),
                           kNameWidth),
                 kTagGoodCountBase + index);
}

void ShopScene::setRemovalNames() {
    engine::Node* boosts = layoutBoost();
    if (boosts == nullptr) return;
    const float half = boosts->getContentSize().height / 2;
    const engine::Value& item = section("item");
    // The removal names carry no count, so a name already on the panel is kept and only a missing
    // one is drawn.
    if (boosts->getChildByTag(kTagAdDeleteName) == nullptr) {
        replaceChild(boosts,
                     makeLabel(item.at("ad_delete").at("name").asString(), kRemovalNameSize, kCentre,
                               engine::Vec2(kAdDeleteX, half - kRemovalNameDrop), kNameWidth),
                     kTagAdDeleteName);
    }
    if (boosts->getChildByTag(kTagEnemyDeleteName) == nullptr) {
        replaceChild(boosts,
                     makeLabel(item.at("enemy_delete").at("name").asString(), kRemovalNameSize, kCentre,
                               engine::Vec2(kEnemyDeleteX, half - kRemovalNameDrop), kNameWidth),
                     kTagEnemyDeleteName);
    }
}

// Draws the two defence labels only where they are missing. Once they exist, this function no
// longer changes their numbers; rewriteDefensePanel does that after a purchase.
void ShopScene::setDefenseLabels() {
    engine::Node* defense = layoutDefense();
    if (defense == nullptr) return;
    const engine::Size size = defense->getContentSize();
    const auto addLeftLabel = [&](int tag, const char* key, const char* countKey, int textSize, float y) {
        // Without this return, replaceChild would clear every child under the tag, and for the
        // limit that includes the "MAX" mark, which shares it.
        if (defense->getChildByTag(tag) != nullptr) return;
        const std::string text =
            TextFormat::format(setting("shop", key).asString(), {userDefault->getIntegerForKey(countKey, 0)});
        auto label = makeLabel(text, textSize, kLeftMiddle, engine::Vec2(kDefenseX, y), size.width);
        // makeLabel centres its text, so the alignment is set again here. A null label may go on
        // to replaceChild, which ignores it.
        if (label) label->setAlignment(engine::TextHAlignment::LEFT);
        replaceChild(defense, label, tag);
    };
    addLeftLabel(kTagDefenseHeld, "defense", StoreKeys::kDefenseCount, kDefenseHeldSize,
                 size.height / 2 + kDefenseHeldRaise);
    addLeftLabel(kTagDefenseLimit, "defense_limit", StoreKeys::kDefenseMax, kDefenseLimitSize,
                 size.height / 2 - kDefenseLimitDrop);
}

// ------------------------------------------------------------------ counters

void ShopScene::updatePointCallBack(void*) {
    // One refresh for a burst of notifications.
    if (isScheduled(kPointRefresh)) return;
    // The first notification starts the 0.1 second wait and later ones within it are dropped.
    // Nothing is lost by that, because the balance is read when the refresh runs and not when it
    // is scheduled.
    scheduleOnce([this](float dt) { updatePointLabel(dt); }, kRefreshDelay, kPointRefresh);
}

void ShopScene::updateChargesCallBack(void*) {
    // The charges have a key of their own, so a pending heart refresh does not hold this one back.
    if (isScheduled(kChargesRefresh)) return;
    scheduleOnce([this](float dt) { updateChargesLabel(dt); }, kRefreshDelay, kChargesRefresh);
}

// The time argument is unused: the scheduler passes its step, and getDefense calls this directly
// with 0 to show the new balance at once after a heart purchase.
void ShopScene::updatePointLabel(float) {
    if (imgCount == nullptr) return;
    const engine::Size size = imgCount->getContentSize();
    // The number is padded to two digits: 5 shows as "05", and 120 stays "120".
    const std::string text = TextFormat::format("残り\n%02d", {common::PointManager::getPoint()});
    replaceChild(imgCount, makeLabel(text, kCounterSize, kCentre, engine::Vec2(size.width / 2, size.height / 2 + kCounterRaise),
                                     size.width),
                 kTagHeartCounter);
    engine::logInfo("ポイントラベル更新!");
}

// Only rewrites the text of count labels that setOtherLabel has drawn before; it makes none
// itself.
void ShopScene::updateChargesLabel(float) {
    engine::Node* charges = layoutItem();
    for (int i = 1; i <= kChargeKinds; ++i) {
        // A missing layout gives a null label too, so each kind then logs its warning and is
        // skipped. One missing label does not stop the kinds after it.
        auto* label = charges != nullptr ? dynamic_cast<engine::Label*>(charges->getChildByTag(kTagGoodCountBase + i)) : nullptr;
        if (label == nullptr) {
            engine::logWarning("shop: no count label for charges %d", i);
            continue;
        }
        label->setString(ownedCountText(common::PointManager::getItemCount(i)));
    }
}
