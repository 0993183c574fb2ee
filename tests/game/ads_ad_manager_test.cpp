// The ad manager: each placement's interstitial goes to the network the ad configuration names,
// and the AppC service is started with the options and media key of the settings.

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <string>
#include <vector>

#include "ads/AdManager.h"
#include "platform/call_journal.h"
#include "services/SettingsTable.h"
#include "support/AdsSession.h"

namespace {

using Ads::AdManager;
using engine::CallJournal;
using nlohmann::json;

// Type "3" entries with these network ids, every one at frequency 50.
void configureInterstitials(const std::vector<int>& networks) {
    // Starting from an explicit array keeps "3" an array even when networks is empty; a default
    // json value would stay null.
    json list = json::array();
    // Position in the list is the placement number, so {0, 1, 5} puts network 5 at placement 2.
    // The two string-keyed pairs become one JSON object, and both values are written as text, not
    // numbers.
    for (int network : networks) list.push_back({{"ad_network_id", std::to_string(network)}, {"frequency", "50"}});
    Zandor::setJsonData({{"status", 201}, {"3", list}});
}

// Reads the expected value from the settings table, so the tests need no copy of the keys. A
// missing key fails inside at() or asString() instead of being compared.
std::string appSetting(const char* key) { return common::SettingsTable::load()["app"].at(key).asString(); }

// The interstitial calls in order, by service and method.
std::vector<std::string> interstitialCalls() {
    std::vector<std::string> calls;
    for (const auto& call : CallJournal::calls()) {
        // Matching on method name alone lets both services through, while banner, icon or wall
        // calls are dropped and cannot disturb the exact list comparisons.
        if (call.method == "loadIntersAd" || call.method == "showIntersAd" || call.method == "createNADInterstitial" ||
            call.method == "showNADInterstitialView") {
            calls.push_back(call.service + "." + call.method);
        }
    }
    return calls;
}

class AdManagerTest : public testing_support::AdsSession {};

// With no list at all, showing falls back to the Java side for any of the four placements tried.
// This differs from a configured list that is too short, where the extra placement shows nothing.
TEST_F(AdManagerTest, WithoutConfigurationNothingLoadsAndEveryPlacementShowsAdfurikun) {
    AdManager::loadInterstitialAd();
    EXPECT_TRUE(interstitialCalls().empty());
    for (int placement = 0; placement < 4; ++placement) AdManager::showInterstitialAd(placement);
    EXPECT_EQ(interstitialCalls(), std::vector<std::string>(4, "java.showIntersAd"));
}

TEST_F(AdManagerTest, EachPlacementLoadsOnItsNetwork) {
    // Six ids give five load calls: 0 loads nothing, 5 goes to nend on both of its placements, and
    // 1, 7 and -3 all go to the Java side.
    configureInterstitials({0, 1, 5, 5, 7, -3});
    AdManager::loadInterstitialAd();
    EXPECT_EQ(interstitialCalls(), (std::vector<std::string>{"java.loadIntersAd", "nend.createNADInterstitial",
                                                             "nend.createNADInterstitial", "java.loadIntersAd",
                                                             "java.loadIntersAd"}));
    // The list comparison above has already established that there are two such calls, so this
    // loop cannot pass by running zero times.
    for (const auto& call : CallJournal::callsTo("nend", "createNADInterstitial")) {
        EXPECT_EQ(call.args, (std::vector<std::string>{appSetting("NEND_API_KEY"), appSetting("NEND_SPOT_ID")}));
    }
    // The loop compares against the settings table, so a changed table entry would go unnoticed
    // there; this literal pins the value itself.
    EXPECT_EQ(appSetting("NEND_SPOT_ID"), "528883");
}

TEST_F(AdManagerTest, EachPlacementShowsOnItsNetwork) {
    configureInterstitials({0, 1, 5, 7});
    // Indexed by placement; nullptr means no interstitial call. Placement 0 is silent because its
    // network id is 0, placement 4 because the list has four entries.
    const char* expected[] = {nullptr, "java.showIntersAd", "nend.showNADInterstitialView", "java.showIntersAd",
                              "java.showIntersAd"};  // 4 is not configured
    for (int placement = 0; placement < 5; ++placement) {
        SCOPED_TRACE(placement);
        // The journal accumulates, so without this each placement would also see the calls of the
        // ones before it.
        CallJournal::clear();
        AdManager::showInterstitialAd(placement);
        // The null test must come first, because building a std::string from nullptr is undefined.
        const std::vector<std::string> want = expected[placement] ? std::vector<std::string>{expected[placement]}
                                                                  : std::vector<std::string>{};
        EXPECT_EQ(interstitialCalls(), want);
    }
}

TEST_F(AdManagerTest, AppCStartsWithItsOptionsAndTheMediaKeyInOrder) {
    AdManager::loadAppC();
    const auto calls = CallJournal::calls();
    // Fatal on purpose: the indexing below needs three entries. Counting every call also shows
    // that nothing else is sent during the start.
    ASSERT_EQ(calls.size(), 3u);
    EXPECT_EQ(calls[0].method, "setOptions");
    EXPECT_EQ(calls[0].args, (std::vector<std::string>{"4096"}));
    EXPECT_EQ(calls[1].method, "setMK_iOS");
    EXPECT_EQ(calls[1].args, (std::vector<std::string>{appSetting("APPC_MEDIA_KEY")}));
    // Guards against an empty or cut-off setting, which the comparison above would accept since
    // both sides read the same entry.
    EXPECT_EQ(calls[1].args.front().size(), 40u);
    EXPECT_EQ(calls[2].method, "start");
}

struct ForwardCase {
    const char* name;
    // A plain function pointer, so table entries are functions without parameters or lambdas
    // without captures. The lambdas fix the arguments of showWall and choose between loadBanner
    // with and without a position.
    void (*call)();
    std::string service;
    std::string method;
};

// Wall type picks the service: 5 opens the Java wall, 0 the appc list. Both forms of loadBanner
// end in the same Java method.
TEST_F(AdManagerTest, BannerIconWallAndPurchaseCallsReachTheirService) {
    const ForwardCase cases[] = {
        {"loadIcon", AdManager::loadIcon, "java", "loadIconAd"},
        {"showIcon", AdManager::showIcon, "java", "showIconAd"},
        {"hideIcon", AdManager::hideIcon, "java", "hideIconAd"},
        {"loadBanner", [] { AdManager::loadBanner(); }, "java", "loadBannerAd"},
        {"loadBannerAt", [] { AdManager::loadBanner(engine::Vec2{10, 20}); }, "java", "loadBannerAd"},
        {"showBanner", AdManager::showBanner, "java", "showBannerAd"},
        {"hideBanner", AdManager::hideBanner, "java", "hideBannerAd"},
        {"showWall5", [] { AdManager::showWall(5); }, "java", "showWall"},
        {"showWall0", [] { AdManager::showWall(0); }, "appc", "openAdListView"},
        {"showPurchaseView", AdManager::showPurchaseView, "appc", "openPurchaseView"},
        {"getReleaseStatus", AdManager::getReleaseStatus, "appc", "getReleaseStatus"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CallJournal::clear();
        c.call();
        const auto calls = CallJournal::calls();
        // A failure here leaves the whole test, so later cases do not run; it also protects
        // front() from an empty list.
        ASSERT_EQ(calls.size(), 1u);
        EXPECT_EQ(calls.front().service, c.service);
        EXPECT_EQ(calls.front().method, c.method);
    }
}

// The types tried surround the two handled values, 0 and 5, on both sides. The whole journal must
// stay empty, so a call to any service fails the test.
TEST_F(AdManagerTest, WallTypesOtherThanFiveAndZeroAndTheFullScreenCallsOnlyLog) {
    for (int type : {1, 2, 3, 4, 6, -1}) AdManager::showWall(type);
    AdManager::loadAllScreen();
    AdManager::showAllScreenImage();
    AdManager::showAllScreenText();
    EXPECT_TRUE(CallJournal::calls().empty());
}

}  // namespace
