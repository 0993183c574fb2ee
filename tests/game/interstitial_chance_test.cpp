// When a screen is built, its interstitial follows one rule: none while ads are removed or before
// the tutorial has ended; otherwise the configured frequency of the placement, or the setting when
// that frequency is 0, (plus the owned classes on a change of screen) against a draw of 1 to 100.
// An absent configuration (-99) wins over the setting and keeps interstitials away.

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <optional>
#include <string>

#include "platform/files.h"
#include "platform/system.h"
#include "services/SettingsTable.h"
#include "services/StoreKeys.h"
#include "support/ScreenSession.h"
#include "Zandor/Zandor.h"

namespace {

using engine::CallJournal;

constexpr int kOwnedClasses = 2;

// A seed whose first random draw gives r (1 to 100).
uint32_t seedForDraw(int r) {
    for (uint32_t seed = 1;; ++seed) {
        engine::System::seedRandom(seed);
        if (static_cast<int>(engine::System::random32() % 100) + 1 == r) return seed;
    }
}

struct ChanceCase {
    const char* what;
    bool adsRemoved;
    bool tutorialEnded;
    std::optional<int> configured;  // the frequency of every placement; none: no configuration yet
    int setting;                    // "PAGE_TRANSITION" and "RAID_NOW" alike
    bool raid;                      // the main page during a raid: placement 3, no classes added
    int draw;
    bool shown;
};

class InterstitialChance : public testing_support::ScreenSession {
protected:
    void prepare(const ChanceCase& c) {
        engine::ValueMap settings = common::SettingsTable::loadPackaged();
        engine::ValueMap ads = settings["adFrequency"].asValueMap();
        ads["PAGE_TRANSITION"] = engine::Value(c.setting);
        ads["RAID_NOW"] = engine::Value(c.setting);
        settings["adFrequency"] = engine::Value(ads);
        ASSERT_TRUE(engine::FileUtils::writeValueMapToFile(
            settings, engine::FileUtils::getWritablePath() + common::SettingsTable::kServerName));
        // As a download does: the run's table is read again.
        common::SettingsTable::serverCopyReplaced();

        Zandor::destroyInstance();
        if (c.configured) {
            nlohmann::json list = nlohmann::json::array();
            for (int i = 0; i < 4; ++i) {
                list.push_back({{"ad_network_id", "1"}, {"frequency", std::to_string(*c.configured)}});
            }
            Zandor::setJsonData({{"status", 201}, {"3", list}});
        }
        store().setBoolForKey("ad_delete", c.adsRemoved);
        store().setBoolForKey("tutorial_end", c.tutorialEnded);
        store().setBoolForKey("raid_now", c.raid);
        store().setIntegerForKey(common::StoreKeys::classCount(1), 1);
        store().setIntegerForKey(common::StoreKeys::classCount(3), 4);
        store().flush();
    }
};

TEST_F(InterstitialChance, EachScreenFollowsTheTableOfItsPlacement) {
    const ChanceCase cases[] = {
        {"within the setting and the classes", false, true, 0, 5, false, 5 + kOwnedClasses, true},
        {"just past them", false, true, 0, 5, false, 6 + kOwnedClasses, false},
        {"ads removed", true, true, 0, 100, false, 1, false},
        {"tutorial not ended", false, false, 0, 100, false, 1, false},
        {"the configured frequency replaces the setting", false, true, 40, 5, false, 40 + kOwnedClasses, true},
        {"and bounds it", false, true, 40, 100, false, 41 + kOwnedClasses, false},
        {"no configuration yet: -99 wins", false, true, std::nullopt, 100, false, 1, false},
        {"a setting of 0 leaves the classes", false, true, 0, 0, false, kOwnedClasses, true},
        {"a certain setting", false, true, 0, 100, false, 100, true},
        {"raid: the setting without classes", false, true, 0, 30, true, 30, true},
        {"raid: just past it", false, true, 0, 30, true, 31, false},
        {"raid: the configured frequency", false, true, 60, 30, true, 60, true},
        {"raid: no configuration yet", false, true, std::nullopt, 100, true, 1, false},
        {"raid with ads removed", true, true, 0, 100, true, 1, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        prepare(c);
        const size_t before = CallJournal::countOf("java", "showIntersAd");
        engine::System::seedRandom(seedForDraw(c.draw));
        ASSERT_NE(show(c.raid ? 1 : 2), nullptr);
        game->advance(0.6);
        EXPECT_EQ(CallJournal::countOf("java", "showIntersAd"), before + (c.shown ? 1u : 0u));
    }
}

}  // namespace
