/*
 * Checks the AppC plugin by calling it as the game would and reading the results from the call
 * journal, the log, the item count file and two native handlers. The handlers write into the
 * fixture's fields, and a report from start() or from closing the purchase view reaches them when
 * the test runs frame(). Item counts are read from their file in the writable folder at the first
 * count call after a reset, so a test that plants a file must do so before asking for a count.
 * Persistence is tested by resetting everything and pointing the plugin at a folder again.
 */
#include <filesystem>
#include <fstream>
#include <functional>
#include <limits>
#include <thread>

#include "bridge/BridgeTest.h"
#include "platform/java_classes.h"

using engine::AppCCloudPlugin;
using engine::CallJournal;
using engine::JavaArg;
using engine::JavaBridge;
using Purchase = engine::AppCCloudPlugin::Purchase;
using Stand = engine::AppCCloudPlugin::Stand;

// Registers handlers that capture the fixture itself, so they are meant to run only while the test
// object is alive.
class AppCCloudPluginTest : public BridgeTest {
protected:
    void SetUp() override {
        BridgeTest::SetUp();
        JavaBridge::registerNativeMethod(engine::kAppCPluginJavaClass, engine::kNativeSetAppCInitialized,
                                         [this](const std::vector<JavaArg>& args) {
                                             readyReports.push_back(engine::javaArgAt(args, 0).boolean());
                                             // Kept so that a test can show the report arrives on
                                             // the thread that runs the frame.
                                             reportThreads.push_back(std::this_thread::get_id());
                                         });
        JavaBridge::registerNativeMethod(engine::kActivityJavaClass, engine::kNativePostPurchasePointNotification,
                                         [this](const std::vector<JavaArg>&) {
                                             ++purchaseClosedReports;
                                             // The count is read inside the handler, which proves
                                             // that purchases are already in place when the
                                             // activity hears of the closed view.
                                             pointsWhenClosed = Purchase::getItemCount("point");
                                         });
    }

    // A process restart over the same folder: every stand-in forgets what it read.
    void restartOver(const std::filesystem::path& folder) {
        // The folder is set after the reset, so the next count call loads whatever file lies
        // there.
        resetAll();
        engine::FileUtils::setWritablePath(folder.string());
    }

    // One element per report, in order of arrival, so its size also reveals a repeated report.
    std::vector<bool> readyReports;
    std::vector<std::thread::id> reportThreads;
    int purchaseClosedReports = 0;
    // Stays -1 until the handler runs, which tells "not called" from a balance of zero.
    int pointsWhenClosed = -1;
};

TEST_F(AppCCloudPluginTest, StartUpCallsAreRecordedInOrderWithTheirArguments) {
    AppCCloudPlugin::setOptions(0x1000);
    AppCCloudPlugin::setMK_iOS("0123456789abcdef0123456789abcdef01234567");
    AppCCloudPlugin::start();
    const auto calls = CallJournal::calls();
    ASSERT_EQ(calls.size(), 3u);
    EXPECT_EQ(calls[0].service, "appc");
    EXPECT_EQ(calls[0].method, "setOptions");
    // The journal keeps arguments as text, numbers in decimal: 0x1000 is 4096.
    EXPECT_EQ(calls[0].args, std::vector<std::string>{"4096"});
    EXPECT_EQ(calls[1].method, "setMK_iOS");
    EXPECT_EQ(calls[1].args, std::vector<std::string>{"0123456789abcdef0123456789abcdef01234567"});
    EXPECT_EQ(calls[2].method, "start");
    EXPECT_TRUE(logLines.empty()) << "the media key is never logged";
}

TEST_F(AppCCloudPluginTest, StartReportsReadyToTheNativeHandlerAtTheNextFrame) {
    AppCCloudPlugin::start();
    // The report is queued by start() and not delivered from inside it. The first frame hands it
    // over and the second must not repeat it.
    EXPECT_TRUE(readyReports.empty());
    frame();
    ASSERT_EQ(readyReports, std::vector<bool>{true});
    EXPECT_EQ(reportThreads[0], std::this_thread::get_id());
    frame();
    EXPECT_EQ(readyReports.size(), 1u);
}

TEST_F(AppCCloudPluginTest, TheStartReportCanBeNotReadyOrNone) {
    Stand::setStartReport(Stand::StartReport::NotReady);
    AppCCloudPlugin::start();
    frame();
    EXPECT_EQ(readyReports, std::vector<bool>{false});

    // A silent start adds nothing, so the size stays at the one report from the first half of the
    // test.
    Stand::setStartReport(Stand::StartReport::Silent);
    AppCCloudPlugin::start();
    frame();
    EXPECT_EQ(readyReports.size(), 1u);
}

TEST_F(AppCCloudPluginTest, CountsStartAtZeroAndReadBackWhatWasSet) {
    for (const char* item : {"point", "upitem01", "upitem02", "upitem03", "upitem04"}) {
        EXPECT_EQ(Purchase::getItemCount(item), 0) << item;
    }
    Purchase::setItemCount("point", 120);
    Purchase::setItemCount("upitem02", 7);
    Purchase::setItemCount("upitem02", -1);  // the service keeps what it is told
    EXPECT_EQ(Purchase::getItemCount("point"), 120);
    EXPECT_EQ(Purchase::getItemCount("upitem02"), -1);
    EXPECT_EQ(Purchase::getItemCount("upitem01"), 0);
    EXPECT_EQ(CallJournal::lastCallTo("appc", "setItemCount").args, (std::vector<std::string>{"upitem02", "-1"}));
    // This relies on the "upitem01" query just above being the latest read; another getItemCount
    // call in between would change the recorded argument.
    EXPECT_EQ(CallJournal::lastCallTo("appc", "getItemCount").args, std::vector<std::string>{"upitem01"});
}

TEST_F(AppCCloudPluginTest, CountsSurviveARestartOverTheSameFolderAndStayInTheirOwnFile) {
    Purchase::setItemCount("point", 55);
    Purchase::setItemCount("upitem04", 3);
    EXPECT_TRUE(std::filesystem::exists(writableFolder / AppCCloudPlugin::kItemFileName));
    EXPECT_EQ(Stand::itemFilePath(), (writableFolder / AppCCloudPlugin::kItemFileName).string());

    restartOver(writableFolder);
    EXPECT_EQ(Purchase::getItemCount("point"), 55);
    EXPECT_EQ(Purchase::getItemCount("upitem04"), 3);

    // Another install starts from nothing.
    restartOver(makeFolder());
    EXPECT_EQ(Purchase::getItemCount("point"), 0);
    // Going back to the first folder shows that the empty install in between did not touch its
    // counts.
    restartOver(writableFolder);
    EXPECT_EQ(Purchase::getItemCount("point"), 55);
}

TEST_F(AppCCloudPluginTest, AnUnreadableCountFileIsOneLogLineAndStartsFromNone) {
    std::ofstream(writableFolder / AppCCloudPlugin::kItemFileName) << "{\"point\": 9, broken";
    // The 9 that can still be made out in the damaged text is not salvaged: the whole file is
    // given up and the count reads 0.
    EXPECT_EQ(Purchase::getItemCount("point"), 0);
    EXPECT_EQ(logLines.size(), 1u);

    // The next write replaces it with a good file.
    Purchase::setItemCount("point", 4);
    restartOver(writableFolder);
    EXPECT_EQ(Purchase::getItemCount("point"), 4);
}

// What stands where the counts should be, and the log line's reason for it.
struct UnreadableItemFile {
    // Names the case in failure messages, since all cases run through the same assertions.
    const char* what;
    // Receives the path of the item file and creates the bad content, or a folder, at exactly that
    // place.
    std::function<void(const std::filesystem::path&)> make;
};

// Opens 100,000 arrays and closes none. A parser that recurses once per level without a limit
// could run out of stack on such text.
std::string deeplyNested() {
    std::string text = "{\"point\": ";
    for (int i = 0; i < 100000; ++i) text += "[";
    return text;
}

TEST_F(AppCCloudPluginTest, AnUnreadableItemFileIsSetAsideAndTheCountsAreUnknownUntilSet) {
    // One bad count spoils the whole file: with "upitem02" at 2.5 beside "point" at 12, "point"
    // must read 0 and not 12. A real such as 77.0 is refused even though it is whole. The last
    // case holds valid JSON followed by 100,000 spaces, so its length is the only thing against
    // it.
    const UnreadableItemFile cases[] = {
        {"cut short", [](const auto& path) { std::ofstream(path) << "{\"point\": 30, \"upitem0"; }},
        {"garbage", [](const auto& path) { std::ofstream(path) << "\x89PNG\r\n\x1a\n garbage"; }},
        {"empty", [](const auto& path) { std::ofstream{path}; }},
        {"not an object", [](const auto& path) { std::ofstream(path) << "[30, 1, 2]"; }},
        {"nested 100,000 deep", [](const auto& path) { std::ofstream(path) << deeplyNested(); }},
        {"a folder in its place", [](const auto& path) { std::filesystem::create_directories(path / "inside"); }},
        // JSON that reads, with a count the service could never have kept.
        {"a count as text", [](const auto& path) { std::ofstream(path) << R"({"point": "77"})"; }},
        {"a count as a real", [](const auto& path) { std::ofstream(path) << R"({"point": 77.0})"; }},
        {"a fraction", [](const auto& path) { std::ofstream(path) << R"({"upitem02": 2.5, "point": 12})"; }},
        {"null", [](const auto& path) { std::ofstream(path) << R"({"point": null})"; }},
        {"an object", [](const auto& path) { std::ofstream(path) << R"({"point": {}})"; }},
        {"below zero", [](const auto& path) { std::ofstream(path) << R"({"point": 12, "upitem01": -5})"; }},
        {"past the int range", [](const auto& path) { std::ofstream(path) << R"({"upitem03": 99999999999})"; }},
        {"valid, but 100 KB", [](const auto& path) { std::ofstream(path) << R"({"point": 12})" << std::string(100000, ' '); }},
    };
    for (const auto& c : cases) {
        // Every case gets a new folder; otherwise files set aside by earlier cases would be
        // counted below.
        restartOver(makeFolder());
        const std::filesystem::path file = Stand::itemFilePath();
        c.make(file);
        logLines.clear();

        // This query tells unknown counts from true zeros, because getItemCount gives 0 for both.
        // It is also the call that loads the file, and the next one must not log a second line.
        EXPECT_FALSE(Purchase::hasItemCounts()) << c.what;
        EXPECT_EQ(Purchase::getItemCount("point"), 0) << c.what;
        ASSERT_EQ(logLines.size(), 1u) << c.what;
        EXPECT_NE(logLines[0].find("set aside as"), std::string::npos) << logLines[0];
        EXPECT_FALSE(std::filesystem::exists(file)) << c.what;
        size_t asideCount = 0;
        for (const auto& entry : std::filesystem::directory_iterator(file.parent_path())) {
            // Only the prefix of the new name is matched, so the rest of the name may vary.
            asideCount += entry.path().filename().string().starts_with("appc_items.json.corrupt-") ? 1 : 0;
        }
        EXPECT_EQ(asideCount, 1u) << c.what << ": kept for a look, under a new name";

        // The game gives the counts back; from then on the service holds them again.
        Purchase::setItemCount("point", 30);
        // Setting a single item is enough for the counts to be known again.
        EXPECT_TRUE(Purchase::hasItemCounts()) << c.what;
        restartOver(file.parent_path());
        EXPECT_TRUE(Purchase::hasItemCounts()) << c.what;
        EXPECT_EQ(Purchase::getItemCount("point"), 30) << c.what;
        // Still the one line from the first load: the rewritten file is read back after the
        // restart without a complaint.
        EXPECT_EQ(logLines.size(), 1u) << c.what;
    }
}

TEST_F(AppCCloudPluginTest, AMissingItemFileIsAFreshServiceThatHasItsCounts) {
    // No file at all means a new install with known counts of zero, unlike an unreadable file,
    // whose counts are unknown.
    EXPECT_TRUE(Purchase::hasItemCounts());
    EXPECT_EQ(Purchase::getItemCount("point"), 0);
    EXPECT_TRUE(logLines.empty());
}

TEST_F(AppCCloudPluginTest, AMissingItemNameIsOneLogLineAndChangesNothing) {
    Purchase::setItemCount(nullptr, 5);
    Purchase::setItemCount("", 5);
    EXPECT_EQ(Purchase::getItemCount(nullptr), 0);
    // One line for each of the three calls. The refused writes must not create the item file
    // either.
    EXPECT_EQ(logLines.size(), 3u);
    EXPECT_FALSE(std::filesystem::exists(writableFolder / AppCCloudPlugin::kItemFileName));
}

TEST_F(AppCCloudPluginTest, BuyingInThePurchaseViewThenClosingItTellsTheActivity) {
    Purchase::setItemCount("point", 10);
    EXPECT_FALSE(Stand::isOpen());
    Purchase::openPurchaseView();
    EXPECT_TRUE(Stand::isOpen());
    EXPECT_EQ(CallJournal::countOf("appc", "openPurchaseView"), 1u);

    // Purchases add to the balance: 10 set by the game plus 100 bought gives the 110 that the
    // handler sees.
    EXPECT_TRUE(Stand::buy("point", 100));
    EXPECT_TRUE(Stand::buy("upitem01", 2));
    Stand::close();
    EXPECT_FALSE(Stand::isOpen());
    EXPECT_EQ(purchaseClosedReports, 0) << "the activity hears of it at the next frame";
    frame();
    EXPECT_EQ(purchaseClosedReports, 1);
    EXPECT_EQ(pointsWhenClosed, 110);
    EXPECT_EQ(Purchase::getItemCount("upitem01"), 2);

    // Closing a view that is not open queues no report, so the tally stays at 1 after another
    // frame.
    Stand::close();  // already closed
    frame();
    EXPECT_EQ(purchaseClosedReports, 1);

    restartOver(writableFolder);
    EXPECT_EQ(Purchase::getItemCount("point"), 110);
}

TEST_F(AppCCloudPluginTest, PurchasesThatMakeNoSenseAreRefused) {
    EXPECT_FALSE(Stand::buy("point", 5)) << "the view is closed";
    Purchase::openPurchaseView();
    // One below the largest int: adding 1 would still fit, adding 2 would overflow, so the
    // purchase of 2 further down is refused and the balance is left as it was.
    Purchase::setItemCount("point", std::numeric_limits<int>::max() - 1);
    EXPECT_FALSE(Stand::buy("point", 0));
    EXPECT_FALSE(Stand::buy("point", -3));
    EXPECT_FALSE(Stand::buy("", 1));
    EXPECT_FALSE(Stand::buy("point", 2));
    // Each of the five refusals, the one with the closed view included, writes one line.
    EXPECT_EQ(logLines.size(), 5u);
    EXPECT_EQ(Purchase::getItemCount("point"), std::numeric_limits<int>::max() - 1);
}

TEST_F(AppCCloudPluginTest, ResetClosesTheViewWithoutTellingTheActivity) {
    Purchase::openPurchaseView();
    // Unlike Stand::close(), a reset drops the open view without queuing a report, so the frame
    // below delivers nothing.
    AppCCloudPlugin::reset();
    EXPECT_FALSE(Stand::isOpen());
    frame();
    EXPECT_EQ(purchaseClosedReports, 0);
}

TEST_F(AppCCloudPluginTest, TheOtherCallsAreRecorded) {
    AppCCloudPlugin::Ad::openAdListView();
    // A call that returns a value is journaled just like one that does not.
    EXPECT_EQ(AppCCloudPlugin::getReleaseStatus(), 0);
    EXPECT_EQ(CallJournal::countOf("appc", "openAdListView"), 1u);
    EXPECT_EQ(CallJournal::countOf("appc", "getReleaseStatus"), 1u);
}
