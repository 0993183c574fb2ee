// The records screen's three panels, filled once when the screen is set up: the last four raids
// with their dates and outcomes, the completion against its maximums, and ten lifetime statistics.

#include "collection/RecordScene.h"

#include <cstdio>
#include <string>
#include <utility>

#include "platform/label.h"
#include "platform/log.h"
#include "platform/store.h"
#include "services/GameConstants.h"
#include "services/GameManager.h"
#include "services/SafeNumber.h"
#include "services/StoreKeys.h"

namespace {

using common::SafeNumber;
using common::StoreKeys;

// The stored pattern value that makes a slot show the weapon text and the badge instead of a loss.
constexpr int kRepelledByDefence = 2;
constexpr int kOutcomeTextSize = 24;
constexpr int kLossTextSize = 18;
constexpr int kDateTextSize = 18;
// The outcome stands below the date in each slot.
constexpr float kOutcomeY = 23.0f;
constexpr float kDateY = 53.0f;
constexpr int kCompleteTitleSize = 30;
constexpr int kCompleteValueSize = 90;
constexpr int kStatusSize = 20;
constexpr float kStatusLineHeight = 60.0f;
constexpr int kPanelLabelZ = 2;

const engine::Color3B kBlack{0, 0, 0};

}  // namespace

// The alignment acts within the given width, so a caller places the label by anchoring the
// matching edge: right-aligned values by their right edge, left-aligned titles by their left.
engine::LabelPtr RecordScene::panelLabel(const std::string& text, int size, engine::TextHAlignment alignment,
                                         float width) {
    auto label = createWithFont(text, kFont, size);
    label->setAlignment(alignment);
    label->setColor(kBlack);
    // A label's width is its width on screen, whatever its scale.
    label->setWidth(width);
    return label;
}

namespace {

// One column of the completion panel: its key, its value and where its three labels stand.
struct CompleteColumn {
    // Looked up in both the "complete" titles and the "limit" maximums of the records settings, so
    // a new column needs an entry in each.
    const char* key;
    int value;
    engine::Vec2 title;
    engine::Vec2 number;
    engine::Vec2 maximum;
};

}  // namespace

void RecordScene::setEnemyLabel() {
    engine::Widget* slots = engine::findWidgetByName(recordEnemyRoot, "layoutEnemy");
    if (slots == nullptr) {
        engine::logWarning("RecordEnemy.json: no \"layoutEnemy\"; the raid history stays empty");
        return;
    }
    // Raids are numbered from 1, so the count is also the number of the latest raid.
    const int newest = StoreKeys::kRaidCount.readCount(*userDefault);
    for (int slot = 1; slot <= kRaidSlots; ++slot) {
        // Slot 1 holds the newest raid. After 6 raids the slots show 6, 5, 4 and 3; after 2 they
        // show 2 and 1, and slot 3 would be raid 0, which ends the loop.
        const int raid = newest - slot + 1;
        if (raid < 1) break;
        if (auto* slotWidget = engine::findWidgetByName(slots, StoreKeys::indexed("layoutRaid%02d", slot))) {
            addSlotLabels(*slotWidget, raid);
        }
    }
}

// Called only for raids that took place, so the enemy picture is switched on here and unused slots
// stay as the layout has them.
void RecordScene::addSlotLabels(engine::Widget& slot, int raid) {
    const float width = slot.getContentSize().width;
    if (engine::Widget* enemy = engine::findWidgetByName(&slot, "imgEnemy")) enemy->setVisible(true);

    std::string outcome;
    int size = kOutcomeTextSize;
    // A raid with no stored pattern reads as 0 and is treated as one judged by its loss.
    if (userDefault->getIntegerForKey(StoreKeys::beatOffPattern(raid), 0) == kRepelledByDefence) {
        if (engine::Widget* badge = engine::findWidgetByName(&slot, "imgBatch")) badge->setVisible(true);
        outcome = "武器使用";
    } else {
        // The loss is stored as text and parsed to 64 bits; a missing entry counts as 0 and gives
        // the text for no damage.
        const long long loss =
            SafeNumber::parseInt64(userDefault->getStringForKey(StoreKeys::raidLostCount(raid), "0"));
        if (loss > 0) {
            // The minus sign is put on by hand because the stored loss is a positive amount. This
            // text also takes the smaller size.
            std::string taken("-");
            taken.append(numberFormatMeisu(loss, setting("common", "unit").asString()));
            outcome = std::move(taken);
            size = kLossTextSize;
        } else {
            outcome = "被害なし";
        }
    }
    auto outcomeLabel = panelLabel(outcome, size, engine::TextHAlignment::CENTER, width);
    outcomeLabel->setAnchorPoint(engine::Vec2(0.5f, 0.5f));
    outcomeLabel->setPosition(width / 2, kOutcomeY);
    slot.addChild(outcomeLabel);

    const std::string date = StoreKeys::kRaidDatetime.read(*userDefault, raid);
    auto dateLabel = panelLabel(date, kDateTextSize, engine::TextHAlignment::CENTER, width);
    dateLabel->setAnchorPoint(engine::Vec2(0.5f, 0.5f));
    dateLabel->setPosition(width / 2, kDateY);
    slot.addChild(dateLabel);
}

void RecordScene::setCompleteLabel() {
    if (layoutComplete == nullptr) {
        engine::logWarning("RecordComplete.json: no \"layoutComplete\"; the completion panel stays empty");
        return;
    }
    int levels = 0;
    int items = 0;
    for (int c = 1; c <= common::kClassCount; ++c) {
        // A level counts only while the class has at least one unit. Classes at levels 4 and 2
        // with units, plus one at level 1 without any, make 6. The item below is counted whatever
        // the units.
        if (StoreKeys::kClassCount.readCount(*userDefault, c) > 0) {
            levels += StoreKeys::kClassLevel.read(*userDefault, c);
        }
        if (userDefault->getBoolForKey(StoreKeys::classItem(c), false)) ++items;
    }
    const int door = StoreKeys::kFecundityLevel.read(*userDefault);

    const engine::Size size = layoutComplete->getContentSize();
    const float w = size.width;
    const float h = size.height;
    // Positions follow the panel's size, apart from small fixed offsets. At a width of 600 the
    // titles are centred at 110, 300 and 490, the numbers end at 140, 320 and 505, and the
    // maximums start at 150, 335 and 510.
    const CompleteColumn columns[] = {
        {"list", levels, {w / 6 + 10, h / 2 + 60}, {w / 3 - 60, h / 2 - 10}, {w / 3 - 50, h / 2 - 40}},
        {"door", door, {w / 2, h / 2 + 60}, {w / 2 + 20, h / 2 - 10}, {w / 2 + 35, h / 2 - 40}},
        {"item", items, {w / 2 + w / 3 - 10, h / 2 + 60}, {w - 95, h / 2 - 10}, {w - 90, h / 2 - 40}},
    };
    const engine::Value& titles = section("record").at("complete");
    const engine::Value& limits = section("record").at("limit");
    for (const CompleteColumn& column : columns) {
        auto title = panelLabel(titles.at(column.key).asString(), kCompleteTitleSize,
                                engine::TextHAlignment::CENTER, w);
        title->setAnchorPoint(engine::Vec2(0.5f, 0.5f));
        title->setPosition(column.title);
        layoutComplete->addChild(title, kPanelLabelZ, kTagPanelLabel);

        auto value = panelLabel(std::to_string(column.value), kCompleteValueSize, engine::TextHAlignment::RIGHT,
                                w / 3);
        // Anchored at its right edge, the number grows to the left, so one digit or three end at
        // the same place beside the slash.
        value->setAnchorPoint(engine::Vec2(1.0f, 0.5f));
        value->setPosition(column.number);
        layoutComplete->addChild(value, kPanelLabelZ, kTagPanelLabel);

        std::string limit = "/";
        // The maximum comes from the settings and is not computed from the class and level counts,
        // so the two must be kept in step.
        limit.append(limits.at(column.key).asString());
        auto maximum = panelLabel(limit, kCompleteTitleSize,
                                  engine::TextHAlignment::LEFT, w / 3);
        // The left anchor makes the maximum grow away from the number.
        maximum->setAnchorPoint(engine::Vec2(0.0f, 0.5f));
        maximum->setPosition(column.maximum);
        layoutComplete->addChild(maximum, kPanelLabelZ, kTagPanelLabel);
    }
}

void RecordScene::setStatusLabel() {
    if (layoutStatus == nullptr) {
        engine::logWarning("RecordStatus.json: no \"layoutStatus\"; the statistics stay empty");
        return;
    }
    const float w = layoutStatus->getContentSize().width;
    // The font mode chooses how high the whole table sits; the spacing of the rows is the same in
    // both.
    const float baseline = GameManager::getInstance()->fontMode == 1 ? 88.0f : 55.0f;
    for (int row = 1; row <= kStatusRows; ++row) {
        // Rows are 34 apart and row 8 sits on the baseline. With 55, row 1 is at 7 * 34 + 55 = 293
        // and row 10 at -68 + 55 = -13; with 88, row 10 is at 20.
        const float y = static_cast<float>(8 - row) * 34.0f + baseline;
        auto title = panelLabel(section("record").at("status").at(std::to_string(row)).asString(), kStatusSize,
                                engine::TextHAlignment::LEFT, w);
        title->setLineHeight(kStatusLineHeight);
        title->setAnchorPoint(engine::Vec2(0.0f, 0.0f));
        title->setPosition(17.0f, y);
        layoutStatus->addChild(title, kPanelLabelZ, kTagPanelLabel);

        auto value = panelLabel(statusText(row), kStatusSize, engine::TextHAlignment::RIGHT, w);
        // The title and the value share line height and y, which keeps them on one line.
        value->setLineHeight(kStatusLineHeight);
        value->setAnchorPoint(engine::Vec2(1.0f, 0.0f));
        value->setPosition(w - 15.0f, y);
        // Unlike the titles, which share one tag, each value has its own, so rewriteStatus() can
        // find it later.
        layoutStatus->addChild(value, kPanelLabelZ, kTagStatusValueBase - row);
    }
}

// Used for the first filling and for the live updates, so a row is formatted the same way in both.
std::string RecordScene::statusText(int row) {
    const std::string unit = setting("common", "unit").asString();
    // Amounts kept as text are read through count, those kept as integers through times. A new row
    // must use the reader that matches how its key is stored; both give 0 for a missing key.
    const auto count = [this](const char* key) {
        return static_cast<long long>(SafeNumber::parseInt64(userDefault->getStringForKey(key, "0")));
    };
    const auto times = [this](const char* key) { return static_cast<long long>(userDefault->getIntegerForKey(key, 0)); };
    switch (row) {
        case 1: return numberFormat(count(StoreKeys::kTotalCount), unit);
        case 2: return numberFormat(count(StoreKeys::kHighestCount), unit);
        case 3: return numberFormat(count(StoreKeys::kTapFecundityCount), unit);
        case 4: return numberFormat(count(StoreKeys::kTapCount), "回");
        case 5: return numberFormat(times(StoreKeys::kRaidCount), "回");
        case 6: return numberFormat(times(StoreKeys::kBeatOffCount), "回");
        case 7: return numberFormat(times(StoreKeys::kBeatOffItemCount), "回");
        case 8: return numberFormat(count(StoreKeys::kRaidLostTotalCount), unit);
        case 9: return numberFormat(times(StoreKeys::kReincarnation), "回");
        // Row 10 is handled here, as would be any number outside 1 to 9.
        default: {
            // The lasting bonus of the reincarnations, a single-precision setting widened.
            const double bonus = static_cast<double>(setting("common", "REINCARNATION_BONUS").asFloat());
            // With a bonus setting of 0.5, three reincarnations give 1 + 3 * 0.5 = 2.5, and none
            // gives 1.
            return numberFormatDouble(1.0 + static_cast<double>(times(StoreKeys::kReincarnation)) * bonus, "倍");
        }
    }
}
