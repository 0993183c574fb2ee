// The cross-promotion icon row: which icon each slot shows, for every draw the random source can
// make, and what a tap on an icon opens.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "frame/PromotionIcons.h"
#include "platform/call_journal.h"
#include "platform/files.h"
#include "platform/system.h"
#include "platform/widgets.h"
#include "services/IconSlots.h"
#include "support/ScreenSession.h"

namespace {

using common::IconSlots;
using testing_support::ScreenSession;

// Icons still free when the draw starts.
int freeIcons(const IconSlots::Config& config, const std::set<int>& before) {
    // Counts numbers from 0 to iconCount - 1 only, so an entry of `before` outside the list never
    // lowers the result. With 11 icons and 0 to 7 shown before, 3 are free.
    int free = 0;
    for (int k = 0; k < config.iconCount; ++k) free += before.count(k) == 0 ? 1 : 0;
    return free;
}

// What every draw must give, whatever the random numbers were.
void expectSoundDraw(const IconSlots::Config& config, const std::set<int>& before, const std::vector<int>& icons,
                     const std::set<int>& after, int randomCalls) {
    // The loop below indexes `icons` by slot, so a wrong size has to stop here. The assertion
    // leaves only this helper; the caller looks at HasFailure() to stop as well.
    ASSERT_EQ(static_cast<int>(icons.size()), config.slotCount);
    // Slots that end up empty use up a number too: a row of 4 slots with no icons at all still
    // makes 4 calls.
    EXPECT_EQ(randomCalls, config.slotCount) << "one number per slot";
    std::set<int> shown;
    for (int slot = 0; slot < config.slotCount; ++slot) {
        const int icon = icons[static_cast<size_t>(slot)];
        // Slots fill from the left, and one is empty only once the free icons have run out. With 3
        // free icons and 4 slots, slots 0 to 2 show an icon and slot 3 stays empty.
        const bool expectEmpty = slot >= freeIcons(config, before);
        if (expectEmpty) {
            EXPECT_EQ(icon, IconSlots::kNoIcon) << "slot " << slot;
            continue;
        }
        ASSERT_GE(icon, 0) << "slot " << slot;
        ASSERT_LT(icon, config.iconCount);
        EXPECT_EQ(before.count(icon), 0u) << "icon " << icon << " was shown before";
        const auto fixed = config.fixedIcon.find(slot);
        // A fixed icon binds its slot only when it is in the list, was not shown before and was
        // not taken by an earlier slot. With slots 0 and 1 both fixed to 3, slot 0 must show 3;
        // slot 1 then finds 3 in `shown` and may show any unused icon.
        if (fixed != config.fixedIcon.end() && fixed->second >= 0 && fixed->second < config.iconCount &&
            before.count(fixed->second) == 0 && shown.count(fixed->second) == 0) {
            EXPECT_EQ(icon, fixed->second) << "slot " << slot << " shows its fixed icon while it is unused";
        }
        EXPECT_TRUE(shown.insert(icon).second) << "icon " << icon << " shown twice";
    }
    // The set handed to the draw must grow by exactly the icons shown: nothing lost from `before`,
    // and nothing added for an empty slot.
    std::set<int> expectedAfter = before;
    expectedAfter.insert(shown.begin(), shown.end());
    EXPECT_EQ(after, expectedAfter);
}

IconSlots::Config row(int iconCount, int slotCount, std::map<int, int> fixedIcon) {
    IconSlots::Config config;
    config.iconCount = iconCount;
    config.slotCount = slotCount;
    config.fixedIcon = std::move(fixedIcon);
    return config;
}

TEST(IconSlotsDraw, EveryDrawEndsWithDistinctIconsForEveryConfiguration) {
    struct Case {
        const char* what;
        IconSlots::Config config;
        std::set<int> before;
    };
    // A default-built Config is the row the game itself uses; the cases made with row() bend one
    // or more of its values.
    const IconSlots::Config game;
    // The `before` sets stand for rows already on the screen. Eight icons shown leave 3 of 11 for
    // a third row of 4 slots, so its last slot must stay empty.
    const std::vector<Case> cases = {
        {"the game's row", game, {}},
        {"the game's row, its fixed icon already shown", game, {3}},
        {"a second row on the same screen", game, {0, 3, 9, 10}},
        {"a third row: one slot too many", game, {0, 1, 2, 3, 4, 5, 6, 7}},
        {"every icon shown already", game, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10}},
        {"two slots fixed to the same icon", row(11, 4, {{0, 3}, {1, 3}}), {}},
        {"every slot fixed to the same icon", row(11, 4, {{0, 5}, {1, 5}, {2, 5}, {3, 5}}), {}},
        {"a fixed icon beyond the list", row(11, 4, {{1, 11}}), {}},
        {"a negative fixed icon", row(11, 4, {{1, -1}}), {}},
        {"more slots than icons", row(3, 5, {{1, 2}}), {}},
        {"a single icon", row(1, 4, {}), {}},
        {"no icons", row(0, 4, {{1, 3}}), {}},
        {"no slots", row(11, 0, {{1, 3}}), {}},
    };
    // Every remainder the first two slots can see, then a few fixed tails, including the extremes.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // With all 11 icons free the weights add up to 1 + 2 + ... + 11 = 66, so 0 to 65 gives
        // each remainder once. Fewer free icons give a smaller total, which the same range covers
        // too. Each configuration goes through 66 * 66 * 4 = 17424 draws.
        for (uint32_t first = 0; first < 66; ++first) {
            for (uint32_t second = 0; second < 66; ++second) {
                // The number that every slot from the third on receives; 0 and 0xffffffff are the
                // ends of the 32-bit range.
                for (uint32_t tail : {0u, 65u, 0xffffffffu, first}) {
                    int calls = 0;
                    const uint32_t sequence[] = {first, second};
                    // Counts its calls and picks the number by that count, so `calls` must start
                    // at 0 for each draw. The check against 2 keeps the index inside the
                    // two-element array.
                    auto source = [&] {
                        const uint32_t value = calls < 2 ? sequence[calls] : tail;
                        ++calls;
                        return value;
                    };
                    // The draw adds to the set it is given, so it gets a copy and c.before stays
                    // as the state to compare with.
                    std::set<int> drawn = c.before;
                    const std::vector<int> icons = IconSlots::draw(c.config, drawn, source);
                    expectSoundDraw(c.config, c.before, icons, drawn, calls);
                    // A failed check in the helper does not end this test by itself. Without this
                    // line one broken rule could be reported thousands of times.
                    if (::testing::Test::HasFailure()) return;
                }
            }
        }
    }
}

TEST(IconSlotsDraw, LaterIconsComeUpMoreOftenInProportion) {
    // Each remainder of the weights' total once: icon k comes up k + 1 times.
    std::vector<int> seen(11, 0);
    // Each remainder leads to one icon, so the tallies are the weights themselves: icon 0 is
    // picked for 1 of the 66 remainders, icon 10 for 11 of them.
    for (uint32_t r = 0; r < 66; ++r) ++seen[static_cast<size_t>(IconSlots::pickUnused(11, {}, r))];
    for (int k = 0; k < 11; ++k) EXPECT_EQ(seen[static_cast<size_t>(k)], k + 1) << "icon " << k;

    // With icons 9 and 10 shown, the rest keep their weights among themselves.
    std::vector<int> rest(11, 0);
    // Icons 9 and 10 weigh 10 and 11, so the others total 66 - 21 = 45, and 0 to 44 is again each
    // remainder once.
    for (uint32_t r = 0; r < 45; ++r) ++rest[static_cast<size_t>(IconSlots::pickUnused(11, {9, 10}, r))];
    for (int k = 0; k < 9; ++k) EXPECT_EQ(rest[static_cast<size_t>(k)], k + 1) << "icon " << k;
    EXPECT_EQ(rest[9] + rest[10], 0);
}

// Holds the layer that the current screen's icons are put on. iconButtons() compares against it,
// so showWithIconLayer() has to run first.
class PromotionIcons : public ScreenSession {
protected:
    // A screen with a layer over its header and tab bar for the icons, as a screen showing them would have.
    BareScreen* showWithIconLayer() {
        BareScreen* screen = show(2);
        if (screen == nullptr) return nullptr;
        auto layer = engine::Node::create();
        // A plain pointer: the node lives on as a child of the screen added below. Each call
        // replaces it, so buttons on an earlier screen's layer no longer match.
        iconLayer = layer.get();
        screen->addChild(layer, 10000);
        return screen;
    }

    // Finds the buttons by name and leaves out those that are missing or not on the current layer.
    // Since gaps are skipped, an index equals a slot number only when all four are there; tests
    // that index the result assert the size first.
    std::vector<engine::Button*> iconButtons() {
        std::vector<engine::Button*> buttons;
        for (int slot = 0; slot < 4; ++slot) {
            auto* button = dynamic_cast<engine::Button*>(game->find("btnIcon" + std::to_string(slot)));
            // The button sits in a node of its own inside the layer, hence the grandparent. The
            // parent is checked for null before it is followed.
            if (button != nullptr && button->getParent() != nullptr && button->getParent()->getParent() == iconLayer)
                buttons.push_back(button);
        }
        return buttons;
    }

    // An icon list of the test's own, found before the packaged one.
    void useIconList(const std::string& text) {
        const auto folder = game->dataFolder() / "icon-list";
        std::filesystem::create_directories(folder);
        // The temporary stream closes at the end of this statement, so the whole text is on disk
        // before the folder joins the search paths. A later call overwrites the file.
        std::ofstream(folder / "iconUrl.plist") << text;
        auto folders = engine::FileUtils::getAssetSearchPaths();
        // The first folder that has the file wins, so this one must go in front of the packaged
        // folders.
        folders.insert(folders.begin(), folder.string());
        engine::FileUtils::setAssetSearchPaths(folders);
    }

    static std::string listOf(const std::string& entries) {
        return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\">\n<dict>\n" + entries +
               "</dict>\n</plist>\n";
    }
    // Gives all 11 icons one address, so a test knows what a slot opens without knowing which icon
    // was drawn.
    static std::string everyIconAt(const std::string& address) {
        std::string entries;
        for (int k = 0; k < 11; ++k) entries += "<key>" + std::to_string(k) + "</key><string>" + address + "</string>\n";
        return listOf(entries);
    }

    engine::Node* iconLayer = nullptr;
};

TEST_F(PromotionIcons, FourIconsInARowOpenTheirStorePages) {
    BareScreen* screen = showWithIconLayer();
    ASSERT_NE(screen, nullptr);
    screen->showYorvIcon(iconLayer);
    game->frames(1);
    const std::vector<engine::Button*> buttons = iconButtons();
    ASSERT_EQ(buttons.size(), 4u);
    const engine::ValueMap list = engine::FileUtils::getValueMapFromFile("iconUrl.plist");
    std::set<std::string> pictures;
    for (int slot = 0; slot < 4; ++slot) {
        engine::Button* button = buttons[static_cast<size_t>(slot)];
        EXPECT_EQ(button->getTag(), slot);
        EXPECT_FLOAT_EQ(button->getScaleX(), 0.7f);
        // Slots are 87 apart from a margin of 10: slot 2 stands at 87 * 2 + 10 = 184.
        EXPECT_FLOAT_EQ(button->getPosition().x, 87.0f * static_cast<float>(slot) + 10.0f);
        EXPECT_FLOAT_EQ(button->getPosition().y, 10.0f);
        EXPECT_EQ(button->getNormalImage(), button->getPressedImage());
        pictures.insert(button->getNormalImage());
        // The picture "icons/NN.png" and the address belong to the same icon.
        const int icon = std::stoi(button->getNormalImage().substr(6, 2));
        // The two maps have different keys: the screen's addresses go by slot, the packaged list
        // by icon. If slot 1 shows "icons/03.png", its address must be the list's entry "3".
        EXPECT_EQ(screen->promotionIcons().iconUrl().at(std::to_string(slot)), list.at(std::to_string(icon)));
        EXPECT_TRUE(screen->promotionIcons().iconDrawn().at(std::to_string(icon)).asBool());
    }
    EXPECT_EQ(pictures.size(), 4u);
    EXPECT_EQ(screen->promotionIcons().iconDrawn().size(), 4u);

    // Drops the calls made so far, so that the one found below comes from the tap.
    engine::CallJournal::clear();
    ASSERT_TRUE(game->tap("btnIcon2"));
    game->frames(1);
    const auto opened = engine::CallJournal::callsTo("java", "showOpenUrl");
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_EQ(opened[0].args, std::vector<std::string>{screen->promotionIcons().iconUrl().at("2").asString()});
}

TEST_F(PromotionIcons, EverySeedEndsWithTheFixedIconOrAnUnusedOne) {
    int fixedIconTakenFirst = 0;
    for (uint32_t seed = 1; seed <= 150; ++seed) {
        SCOPED_TRACE(seed);
        // Seeded before the screen is built, so each pass repeats the same draws on every run.
        engine::System::seedRandom(seed);
        BareScreen* screen = showWithIconLayer();
        ASSERT_NE(screen, nullptr);
        screen->showYorvIcon(iconLayer);
        const std::vector<engine::Button*> buttons = iconButtons();
        ASSERT_EQ(buttons.size(), 4u);
        std::set<std::string> pictures;
        for (auto* button : buttons) pictures.insert(button->getNormalImage());
        EXPECT_EQ(pictures.size(), 4u);
        // The first slot has no fixed icon and may draw icon 3 itself, by weight in 4 of 66 cases.
        // The second slot, fixed to 3, must then take another one, which the count of 4 different
        // pictures shows.
        if (buttons[0]->getNormalImage() == "icons/03.png") {
            ++fixedIconTakenFirst;
        } else {
            EXPECT_EQ(buttons[1]->getNormalImage(), "icons/03.png");
        }
    }
    EXPECT_GT(fixedIconTakenFirst, 0) << "the seeds reach the case where the first slot takes the fixed icon";
}

TEST_F(PromotionIcons, RowsOnOneScreenNeverRepeatAnIconAndStopWhenAllAreShown) {
    BareScreen* screen = showWithIconLayer();
    ASSERT_NE(screen, nullptr);
    LogCapture log;
    // Four rows ask for 16 icons and there are 11: rows one and two take 8, row three the last 3,
    // row four none. That leaves 1 + 4 = 5 empty slots.
    for (int row = 0; row < 4; ++row) screen->showYorvIcon(iconLayer);
    EXPECT_EQ(screen->promotionIcons().iconDrawn().size(), 11u);
    EXPECT_EQ(log.countContaining("stays empty"), 5u) << "the third row lacks one icon, the fourth all four";
}

TEST_F(PromotionIcons, AMalformedIconListShowsNoIcon) {
    std::string withoutSeven;
    for (int k = 0; k < 11; ++k) {
        // Only icon 7 is left out. The list must be refused as a whole, whichever icons the random
        // source would have picked.
        if (k != 7) withoutSeven += "<key>" + std::to_string(k) + "</key><string>https://example.com/" + std::to_string(k) + "</string>\n";
    }
    std::string numberAtFive = everyIconAt("https://example.com/x");
    const std::string fifth = "<key>5</key><string>https://example.com/x</string>";
    // The text searched for must match what everyIconAt() writes to the letter; if it were not
    // found, replace() would throw.
    numberAtFive.replace(numberAtFive.find(fifth), fifth.size(), "<key>5</key><integer>5</integer>");
    const struct {
        const char* what;
        std::string text;
    } cases[] = {
        {"not a property list", "icons, please"},
        {"a list instead of a dictionary", "<plist version=\"1.0\"><array><string>https://example.com</string></array></plist>"},
        {"an empty dictionary", listOf("")},
        {"an icon missing", listOf(withoutSeven)},
        {"an address that is a number", numberAtFive},
        {"an empty address", everyIconAt("")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        useIconList(c.text);
        BareScreen* screen = showWithIconLayer();
        ASSERT_NE(screen, nullptr);
        // Starts after the screen is built, so warnings from building it are not counted.
        LogCapture log;
        screen->showYorvIcon(iconLayer);
        EXPECT_TRUE(iconButtons().empty());
        // A refused list leaves no trace: no icon counts as drawn and no address is kept, even
        // where most entries were good.
        EXPECT_TRUE(screen->promotionIcons().iconDrawn().empty());
        EXPECT_TRUE(screen->promotionIcons().iconUrl().empty());
        EXPECT_GE(log.count(engine::LogLevel::Warning), 1u);
        EXPECT_LE(log.count(engine::LogLevel::Warning), 2u) << "the file's own line at most, and the list's";
    }
}

TEST_F(PromotionIcons, OnlyWebAndStoreAddressesAreOpened) {
    const struct {
        const char* address;
        bool opened;
    } cases[] = {
        {"https://play.google.com/store/apps/details?id=jp.example.app01", true},
        {"http://example.com/app", true},
        {"HTTPS://example.com/app", true},
        {"market://details?id=jp.example.app01", true},
        {"javascript:alert(1)", false},
        {"intent://scan/#Intent;scheme=zxing;end", false},
        {"file:///data/data/jp.example.colony/shared_prefs", false},
        {"tel:0120000000", false},
        {"content://contacts/people", false},
        {"play.google.com/store/apps", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.address);
        // The address goes into the XML unescaped, so a new case must not contain characters such
        // as & or <.
        useIconList(everyIconAt(c.address));
        BareScreen* screen = showWithIconLayer();
        ASSERT_NE(screen, nullptr);
        screen->showYorvIcon(iconLayer);
        game->frames(1);
        engine::CallJournal::clear();
        LogCapture log;
        // The icon is there to tap even when its address will be refused: the scheme is judged at
        // the tap, not when the row is shown. Capital letters in the scheme make no difference.
        ASSERT_TRUE(game->tap("btnIcon0"));
        game->frames(1);
        EXPECT_EQ(engine::CallJournal::countOf("java", "showOpenUrl"), c.opened ? 1u : 0u);
        // A refusal is silent for the player but leaves one warning; an opened address leaves
        // none.
        EXPECT_EQ(log.count(engine::LogLevel::Warning), c.opened ? 0u : 1u);
    }
}

}  // namespace
