// The ad-configuration client against a real HTTP server on the loopback interface: whatever the
// service answers, or when it does not answer at all, the callback runs exactly once with the
// status the launch expects, and only a 201 answer changes the stored configuration.

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <httplib.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <condition_variable>
#include <csignal>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "ads/AdManager.h"
#include "frame/GameApp.h"
#include "platform/call_journal.h"
#include "platform/files.h"
#include "platform/java_classes.h"
#include "platform/store.h"
#include "services/SettingsTable.h"
#include "support/AdsSession.h"
#include "support/LoopbackHttpServer.h"
#include "support/LogCapture.h"
#include "Zandor/Zandor.h"

namespace {

using namespace std::chrono_literals;
using engine::JavaBridge;

constexpr auto kDeadline = 5s;
const std::string kUser = "adclient";
const std::string kPassword = "Pw8x2k9Q";

std::string base64(const std::string& text) {
    static const char* const kDigits = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string out;
    for (size_t i = 0; i < text.size(); i += 3) {
        const size_t n = std::min<size_t>(3, text.size() - i);
        uint32_t chunk = 0;
        for (size_t k = 0; k < 3; ++k) chunk = chunk << 8 | (k < n ? static_cast<unsigned char>(text[i + k]) : 0u);
        for (size_t k = 0; k < 4; ++k) out += k <= n ? kDigits[(chunk >> (18 - 6 * k)) & 63] : '=';
    }
    return out;
}

// What the server last received.
struct Received {
    std::string path;
    std::multimap<std::string, std::string> params;
    std::string authorization;
    std::string contentType;
    int requests = 0;
};

// The loopback server answering the configuration path with whatever the test set; a slow answer
// waits until the server is torn down.
class ConfigServer final {
public:
    ConfigServer() {
        loopback_.server().Get(Zandor::kRequestPath, [this](const httplib::Request& req, httplib::Response& res) {
            bool slow = false;
            {
                std::lock_guard<std::mutex> lock(mutex_);
                received_.path = req.path;
                received_.params = req.params;
                received_.authorization = req.get_header_value("Authorization");
                received_.contentType = req.get_header_value("Content-Type");
                ++received_.requests;
                slow = slow_;
            }
            if (slow) loopback_.waitForRelease(kDeadline);
            std::lock_guard<std::mutex> lock(mutex_);
            res.status = httpStatus_;
            res.set_content(body_, "application/json");
        });
        loopback_.start();
    }

    void answer(int httpStatus, std::string body, bool slow = false) {
        std::lock_guard<std::mutex> lock(mutex_);
        httpStatus_ = httpStatus;
        body_ = std::move(body);
        slow_ = slow;
    }
    Received received() {
        std::lock_guard<std::mutex> lock(mutex_);
        return received_;
    }
    std::string endpoint() const { return loopback_.endpoint(); }
    int port() const { return loopback_.port(); }

private:
    std::mutex mutex_;
    int httpStatus_ = 200;
    std::string body_;
    bool slow_ = false;
    Received received_;
    // Last, so it stops before the members its handler uses go.
    testing_support::LoopbackHttpServer loopback_;
};

// Bound but not listening: a connection to it is refused.
class ClosedPort final {
public:
    ClosedPort() : fd_(::socket(AF_INET, SOCK_STREAM, 0)) {
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ::bind(fd_, reinterpret_cast<sockaddr*>(&address), sizeof address);
        socklen_t length = sizeof address;
        ::getsockname(fd_, reinterpret_cast<sockaddr*>(&address), &length);
        port_ = ntohs(address.sin_port);
    }
    ~ClosedPort() { ::close(fd_); }
    ClosedPort(const ClosedPort&) = delete;
    ClosedPort& operator=(const ClosedPort&) = delete;
    int port() const { return port_; }

private:
    int fd_;
    int port_ = 0;
};

// The interstitial calls in order, by service and method.
std::vector<std::string> interstitialCalls() {
    std::vector<std::string> calls;
    for (const auto& call : engine::CallJournal::calls()) {
        if (call.method == "loadIntersAd" || call.method == "showIntersAd" || call.method == "createNADInterstitial" ||
            call.method == "showNADInterstitialView") {
            calls.push_back(call.service + "." + call.method);
        }
    }
    return calls;
}

std::vector<int> callbackStatuses;
void recordStatus(int status) { callbackStatuses.push_back(status); }

const char* const kTwoInterstitials =
    R"({"status":201,"3":[{"ad_network_id":"5","frequency":"30"},{"ad_network_id":"1","frequency":"0"}]})";

class ZandorClient : public testing_support::AdsSession {
protected:
    void SetUp() override {
        AdsSession::SetUp();
        callbackStatuses.clear();
    }

    Zandor::Service service(const std::string& endpoint) const {
        Zandor::Service s;
        s.endpoint = endpoint;
        s.user = kUser;
        s.password = kPassword;
        s.connectTimeoutSeconds = 2;
        s.totalTimeoutSeconds = 2;
        return s;
    }

    // Frames until the callback has run (or the deadline), then a few more to catch a second run.
    void runUntilCalledBack() {
        const auto deadline = std::chrono::steady_clock::now() + kDeadline;
        while (callbackStatuses.empty() && std::chrono::steady_clock::now() < deadline) {
            game->frames(1);
            std::this_thread::sleep_for(1ms);
        }
        game->frames(5);
    }

    // One request answered with the given HTTP status and body; the callback's statuses.
    std::vector<int> load(int httpStatus, const std::string& body) {
        server.answer(httpStatus, body);
        callbackStatuses.clear();
        Zandor::loadZandor(recordStatus, service(server.endpoint()));
        runUntilCalledBack();
        return callbackStatuses;
    }

    ConfigServer server;
};

struct AnswerCase {
    const char* name;
    int httpStatus;
    std::string body;
    int expectedStatus;
    int expectedType3Count;
};

TEST_F(ZandorClient, EveryAnswerCallsBackOnceWithItsStatus) {
    const AnswerCase cases[] = {
        {"created", 200, kTwoInterstitials, 201, 2},
        {"httpCreated", 201, kTwoInterstitials, 201, 2},
        {"newVersion", 200, R"({"status":200,"3":[{"ad_network_id":"5","frequency":"30"}]})", 200, 0},
        {"notRegistered", 200, R"({"status":401})", 401, 0},
        {"missingParameters", 200, R"({"status":402})", 402, 0},
        {"noAdSettings", 200, R"({"status":403})", 403, 0},
        {"newVersionNotSaved", 200, R"({"status":404})", 404, 0},
        {"versionNotSaved", 200, R"({"status":405})", 405, 0},
        {"unknownStatus", 200, R"({"status":500,"3":[{"ad_network_id":"1"}]})", 500, 0},
        {"statusAsText", 200, R"({"status":"201","3":[{"ad_network_id":"1"}]})", 0, 0},
        {"statusAsBool", 200, R"({"status":true})", 0, 0},
        {"statusAsList", 200, R"({"status":[201]})", 0, 0},
        {"statusAsReal", 200, R"({"status":201.9,"3":[{"ad_network_id":"1"}]})", 201, 1},
        {"statusHuge", 200, R"({"status":1e30})", 2147483647, 0},
        {"statusHugeNegative", 200, R"({"status":-99999999999999999999})", -2147483647 - 1, 0},
        {"notJson", 200, "<html>maintenance</html>", 600, 0},
        {"truncatedJson", 200, R"({"status":201,"3":[{"ad_netw)", 600, 0},
        {"trailingGarbage", 200, R"({"status":201} x)", 600, 0},
        {"emptyBody", 200, "", 600, 0},
        {"jsonNull", 200, "null", 600, 0},
        {"jsonList", 200, R"([{"status":201}])", 600, 0},
        {"jsonText", 200, R"("status")", 600, 0},
        {"jsonNumber", 200, "201", 600, 0},
        {"noStatus", 200, R"({"3":[{"ad_network_id":"1","frequency":"5"}]})", 600, 0},
        {"nullStatus", 200, R"({"status":null})", 600, 0},
        {"invalidUtf8", 200, "{\"status\":201,\"3\":[{\"ad_network_id\":\"\xff\"}]}", 600, 0},
        {"httpNotFound", 404, kTwoInterstitials, 601, 0},
        {"httpServerError", 500, R"({"status":201})", 601, 0},
        {"httpUnauthorized", 401, "", 601, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Zandor::destroyInstance();
        EXPECT_FALSE(Zandor::isLoaded());
        EXPECT_EQ(load(c.httpStatus, c.body), std::vector<int>{c.expectedStatus});
        EXPECT_TRUE(Zandor::isLoaded());
        EXPECT_EQ(Zandor::getAdTypeCount("3"), c.expectedType3Count);
    }
}

TEST_F(ZandorClient, ACreatedAnswerIsReadBackByTypeAndIndex) {
    ASSERT_EQ(load(200, kTwoInterstitials), std::vector<int>{201});
    EXPECT_EQ(Zandor::getAdTypeCount("3"), 2);
    EXPECT_EQ(Zandor::getAdNetwork("3", 0), 5);
    EXPECT_EQ(Zandor::getFrequency("3", 0), 30);
    EXPECT_EQ(Zandor::getAdNetwork("3", 1), 1);
    EXPECT_EQ(Zandor::getFrequency("3", 1), 0);
    // Absent entries answer -99, which the screens take as a chance that never wins.
    EXPECT_EQ(Zandor::getFrequency("3", 2), Zandor::kAbsent);
    EXPECT_EQ(Zandor::getAdNetwork("3", 2), -99);
    EXPECT_EQ(Zandor::getFrequency("5", 0), -99);
    EXPECT_EQ(Zandor::getFrequency("3", -1), -99);
    EXPECT_EQ(Zandor::getFrequency(nullptr, 0), -99);
    EXPECT_EQ(Zandor::getAdTypeCount("5"), 0);
    EXPECT_EQ(Zandor::getAdTypeCount(nullptr), 0);
}

TEST_F(ZandorClient, AFailedOrRefusedAnswerKeepsTheConfigurationItHad) {
    ASSERT_EQ(load(200, kTwoInterstitials), std::vector<int>{201});
    EXPECT_EQ(load(200, R"({"status":403})"), std::vector<int>{403});
    EXPECT_EQ(load(200, "garbage"), std::vector<int>{600});
    EXPECT_EQ(load(503, kTwoInterstitials), std::vector<int>{601});
    EXPECT_EQ(load(200, R"({"status":201,"5":[{"ad_network_id":"1","frequency":"40"}]})"), std::vector<int>{201});
    EXPECT_EQ(Zandor::getFrequency("3", 0), 30) << "a type missing from the answer keeps its entries";
    EXPECT_EQ(Zandor::getFrequency("5", 0), 40);
}

TEST_F(ZandorClient, ARefusedConnectionCallsBackOnceWith601) {
    ClosedPort closed;
    Zandor::loadZandor(recordStatus, service("http://127.0.0.1:" + std::to_string(closed.port())));
    runUntilCalledBack();
    EXPECT_EQ(callbackStatuses, std::vector<int>{601});
    EXPECT_TRUE(Zandor::isLoaded());
    EXPECT_EQ(Zandor::getAdTypeCount("3"), 0);
}

TEST_F(ZandorClient, ATimeOutCallsBackOnceWith601) {
    server.answer(200, kTwoInterstitials, /*slow=*/true);
    Zandor::Service s = service(server.endpoint());
    s.totalTimeoutSeconds = 0.3;
    Zandor::loadZandor(recordStatus, s);
    runUntilCalledBack();
    EXPECT_EQ(callbackStatuses, std::vector<int>{601});
    EXPECT_EQ(Zandor::getAdTypeCount("3"), 0);
}

TEST_F(ZandorClient, ANullCallbackIsAllowed) {
    server.answer(200, kTwoInterstitials);
    Zandor::loadZandor(nullptr, service(server.endpoint()));
    const auto deadline = std::chrono::steady_clock::now() + kDeadline;
    while (!Zandor::isLoaded() && std::chrono::steady_clock::now() < deadline) {
        game->frames(1);
        std::this_thread::sleep_for(1ms);
    }
    EXPECT_TRUE(Zandor::isLoaded());
    EXPECT_EQ(Zandor::getAdTypeCount("3"), 2);
}

TEST_F(ZandorClient, TheRequestCarriesTheDeviceFactsAndBasicAuthentication) {
    JavaBridge::setStringAnswer(engine::kZandorJavaClass, "getVersionNo", "1.4.0");
    JavaBridge::setStringAnswer(engine::kZandorJavaClass, "getUniqueId", "id with&odd=chars");
    ASSERT_EQ(load(200, kTwoInterstitials), std::vector<int>{201});
    const Received got = server.received();
    EXPECT_EQ(got.requests, 1);
    EXPECT_EQ(got.path, "/zandor/Applications/getInfo");
    const std::multimap<std::string, std::string> expected = {
        {"platform_id", "2"}, {"unique_id", "id with&odd=chars"}, {"version_no", "1.4.0"}};
    EXPECT_EQ(got.params, expected) << "each value arrives whole, whatever it holds";
    EXPECT_EQ(got.authorization, "Basic " + base64(kUser + ":" + kPassword));
    EXPECT_EQ(got.contentType, "application/json; charset=utf-8");
}

TEST_F(ZandorClient, WithoutTheJavaSideTheRequestGoesOutWithEmptyFacts) {
    JavaBridge::setMethodMissing(engine::kZandorJavaClass, "getVersionNo");
    JavaBridge::setMethodMissing(engine::kZandorJavaClass, "getUniqueId");
    ASSERT_EQ(load(200, R"({"status":402})"), std::vector<int>{402});
    const std::multimap<std::string, std::string> expected = {
        {"platform_id", "2"}, {"unique_id", ""}, {"version_no", ""}};
    EXPECT_EQ(server.received().params, expected);
}

TEST_F(ZandorClient, TheServiceComesFromTheSettingsTableAndThePasswordNeverReachesTheLog) {
    engine::ValueMap settings = common::SettingsTable::loadPackaged();
    engine::ValueMap app = settings["app"].asValueMap();
    const std::string user = app["AD_CONFIG_USER"].asString();
    const std::string password = app["AD_CONFIG_PASSWORD"].asString();
    ASSERT_FALSE(password.empty());
    app["AD_CONFIG_ENDPOINT"] = server.endpoint() + "/";
    settings["app"] = app;
    ASSERT_TRUE(engine::FileUtils::writeValueMapToFile(
        settings, engine::FileUtils::getWritablePath() + common::SettingsTable::kServerName));

    server.answer(200, kTwoInterstitials);
    LogCapture log;
    Zandor::loadZandor(recordStatus);
    runUntilCalledBack();
    EXPECT_EQ(callbackStatuses, std::vector<int>{201});
    EXPECT_EQ(server.received().path, "/zandor/Applications/getInfo") << "one slash between endpoint and path";
    EXPECT_EQ(server.received().authorization, "Basic " + base64(user + ":" + password));
    EXPECT_NE(log.text().find("Zandor.requestURL:" + server.endpoint() + "/zandor/Applications/getInfo?"),
              std::string::npos);
    EXPECT_NE(log.text().find("Zandor load success"), std::string::npos);
    EXPECT_EQ(log.text().find(password), std::string::npos);
}

struct LogCase {
    const char* name;
    int httpStatus;
    std::string body;
    std::string expectedLine;
};

TEST_F(ZandorClient, EachOutcomeWritesItsLogLine) {
    const LogCase cases[] = {
        {"created", 200, kTwoInterstitials, "Zandor load success"},
        {"newVersion", 200, R"({"status":200})", "Zandor:新規バージョンを追加しました"},
        {"notRegistered", 200, R"({"status":401})", "Zandor:アプリが登録されていません"},
        {"versionNotSaved", 200, R"({"status":405})", "Zandor:バージョンの保存に失敗しました"},
        {"statusAsText", 200, R"({"status":"201"})", "Zandor:json data:{\"status\":\"201\"}"},
        {"notJson", 200, "oops", "Zandor:jsonのパースor取得に失敗しました"},
        {"httpError", 404, "", "Zandor load failure"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        LogCapture log;
        load(c.httpStatus, c.body);
        EXPECT_NE(log.text().find(c.expectedLine), std::string::npos) << log.text();
    }
}

TEST_F(ZandorClient, AHugeDeeplyNestedBodyIsOneFailureNotACrash) {
    const std::string nested = std::string(200000, '[') + std::string(200000, ']');
    EXPECT_EQ(load(200, nested), std::vector<int>{600});
    const std::string big = R"({"status":201,"3":[)" + [] {
        std::string entries;
        for (int i = 0; i < 5000; ++i) entries += std::string(i ? "," : "") + R"({"ad_network_id":"1","frequency":"7"})";
        return entries;
    }() + "]}";
    EXPECT_EQ(load(200, big), std::vector<int>{201});
    EXPECT_EQ(Zandor::getAdTypeCount("3"), 5000);
    EXPECT_EQ(Zandor::getFrequency("3", 4999), 7);
}

TEST_F(ZandorClient, AnAnswerPastAMebibyteIsRefusedAndTheConfigurationInHandStays) {
    ASSERT_EQ(load(200, kTwoInterstitials), std::vector<int>{201});
    const int frequency = Zandor::getFrequency("3", 0);
    const std::string entries = [] {
        std::string text;
        for (int i = 0; text.size() <= (size_t{1} << 20); ++i) {
            text += std::string(i ? "," : "") + R"({"ad_network_id":"1","frequency":"99"})";
        }
        return text;
    }();
    LogCapture log;
    EXPECT_EQ(load(200, R"({"status":201,"3":[)" + entries + "]}"), std::vector<int>{Zandor::kStatusLoadFailure});
    EXPECT_EQ(Zandor::getFrequency("3", 0), frequency);
    EXPECT_EQ(log.countContaining("answer larger than 1048576 bytes"), 1u) << log.text();
}

TEST_F(ZandorClient, TheDeviceIdIsMaskedInTheLogAndSentWhole) {
    const struct {
        std::string id;
        std::string logged;
    } cases[] = {
        {"8f14e45fceea167a", "************167a"},
        {"ABCDEFGH", "****EFGH"},
        {"ABCDEFG", "********"},
        {"", "********"},
        {"端末ID-0123456789", std::string(std::string("端末ID-0123456789").size(), '*')},
        {"id with spaces 1234", std::string(19, '*')},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.id);
        JavaBridge::setStringAnswer(engine::kZandorJavaClass, "getUniqueId", c.id);
        LogCapture log;
        load(200, R"({"status":403})");
        EXPECT_NE(log.text().find("?unique_id=" + c.logged + "&platform_id=2&version_no="), std::string::npos)
            << log.text();
        if (c.id.size() >= 4) {
            EXPECT_EQ(log.text().find(c.id), std::string::npos) << "never in the clear";
        }
        EXPECT_EQ(server.received().params.find("unique_id")->second, c.id);
    }
}

TEST_F(ZandorClient, CredentialsWrittenIntoTheEndpointStayOutOfTheLog) {
    server.answer(200, kTwoInterstitials);
    LogCapture log;
    Zandor::Service s = service("http://keeper:Zx81secret@127.0.0.1:" + std::to_string(server.port()));
    Zandor::loadZandor(recordStatus, s);
    runUntilCalledBack();
    EXPECT_EQ(callbackStatuses, std::vector<int>{201});
    EXPECT_NE(log.text().find("Zandor.requestURL:http://127.0.0.1:" + std::to_string(server.port()) +
                              "/zandor/Applications/getInfo?"),
              std::string::npos)
        << log.text();
    for (const char* secret : {"Zx81secret", "keeper", kPassword.c_str()}) {
        EXPECT_EQ(log.text().find(secret), std::string::npos) << secret;
    }
}

// A body is read by its length: text after a zero byte is part of it, so this is no JSON.
TEST_F(ZandorClient, ABodyWithAZeroByteIsReadWhole) {
    const std::string body = std::string(R"({"status":201,"3":[{"ad_network_id":"1","frequency":"9"}]})") + '\0' + "tail";
    EXPECT_EQ(load(200, body), std::vector<int>{600});
    EXPECT_EQ(Zandor::getAdTypeCount("3"), 0);
}

// What each interstitial placement loads and shows once the service has answered (or not).
TEST_F(ZandorClient, TheAnswerDecidesWhatEachInterstitialPlacementLoadsAndShows) {
    const std::string mixed =
        R"({"status":201,"3":[{"ad_network_id":"0","frequency":"10"},{"ad_network_id":"1","frequency":"10"},)"
        R"({"ad_network_id":"5","frequency":"10"},{"ad_network_id":"7","frequency":"10"}]})";
    const std::vector<std::string> allAdfurikun(5, "java.showIntersAd");
    const struct {
        const char* what;
        int httpStatus;
        std::string body;
        std::vector<std::string> loads;
        std::vector<std::string> shows;  // placements 0 to 4
    } cases[] = {
        {"each placement on its network", 200, mixed,
         {"java.loadIntersAd", "nend.createNADInterstitial", "java.loadIntersAd"},
         {"java.showIntersAd", "nend.showNADInterstitialView", "java.showIntersAd", "java.showIntersAd"}},
        {"no interstitial placements", 200, R"({"status":201,"5":[{"ad_network_id":"1","frequency":"5"}]})", {},
         allAdfurikun},
        {"not JSON", 200, "<html>", {}, allAdfurikun},
        {"not found", 404, mixed, {}, allAdfurikun},
        {"refused", 200, R"({"status":403})", {}, allAdfurikun},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Zandor::destroyInstance();
        server.answer(c.httpStatus, c.body);
        engine::CallJournal::clear();
        Zandor::loadZandor(&GameApp::loadZandorCallBack, service(server.endpoint()));
        const auto deadline = std::chrono::steady_clock::now() + kDeadline;
        while (!Zandor::isLoaded() && std::chrono::steady_clock::now() < deadline) {
            game->frames(1);
            std::this_thread::sleep_for(1ms);
        }
        ASSERT_TRUE(Zandor::isLoaded());
        EXPECT_EQ(game->store().getIntegerForKey("status_flag"), 2) << "whatever the answer";
        EXPECT_EQ(interstitialCalls(), c.loads);
        engine::CallJournal::clear();
        for (int placement = 0; placement < 5; ++placement) Ads::AdManager::showInterstitialAd(placement);
        EXPECT_EQ(interstitialCalls(), c.shows);
    }
}

}  // namespace
