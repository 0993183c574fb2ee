#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <httplib.h>

#include "support/LoopbackHttpServer.h"
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <csignal>
#include <cmath>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/frame_pump.h"
#include "platform/http.h"
#include "platform/log.h"

namespace {

using namespace std::chrono_literals;
using engine::FramePump;
using engine::HttpClient;
using engine::HttpRequest;
using engine::HttpResponse;

constexpr auto kDeadline = 5s;            // a broken client fails the test instead of hanging it
constexpr auto kSlowHandlerWait = 2s;     // far beyond the short client time-outs below
const std::string kUser = "colony";
const std::string kPassword = "p@ss:w0rd";
const std::string kExpectedAuthorization = "Basic Y29sb255OnBAc3M6dzByZA==";  // base64 of user ':' password

std::string binaryBody() {
    std::string body(300000, '\0');
    for (size_t i = 0; i < body.size(); ++i) body[i] = static_cast<char>(i * 7 % 256);
    return body;
}

// The loopback peer with the routes these tests ask for.
class LoopbackServer final {
public:
    LoopbackServer() {
        httplib::Server& server = loopback_.server();
        // Idle keep-alive connections hold a worker each; enough workers that none waits for another.
        server.new_task_queue = [] { return new httplib::ThreadPool(64); };
        server.set_keep_alive_timeout(1);
        server.set_tcp_nodelay(true);  // else headers and body wait on a delayed acknowledgement
        addRoutes(server);
        loopback_.start();
    }

    int port() const { return loopback_.port(); }
    std::string url(const std::string& pathAndQuery) const { return loopback_.url(pathAndQuery); }
    void releaseSlowHandlers() { loopback_.release(); }
    int slowHandlersFinished() const { return slowFinished_.load(); }

private:
    void addRoutes(httplib::Server& server) {
        server.Get("/ok", [](const httplib::Request&, httplib::Response& res) {
            res.set_content("hello body", "text/plain");
        });
        server.Get("/created", [](const httplib::Request&, httplib::Response& res) {
            res.status = 201;
            res.set_content("{\"status\":201}", "application/json");
        });
        server.Get("/missing", [](const httplib::Request&, httplib::Response& res) {
            res.status = 404;
            res.set_content("no such page", "text/plain");
        });
        server.Get("/broken", [](const httplib::Request&, httplib::Response& res) {
            res.status = 500;
            res.set_content("server broke", "text/plain");
        });
        server.Get("/text", [](const httplib::Request&, httplib::Response& res) {
            res.set_content("<html>not { json", "text/html");
        });
        server.Get("/binary", [](const httplib::Request&, httplib::Response& res) {
            res.set_content(binaryBody(), "image/png");
        });
        server.Get("/redirect", [](const httplib::Request&, httplib::Response& res) { res.set_redirect("/ok"); });
        server.Get("/redirect-to-file", [](const httplib::Request&, httplib::Response& res) {
            res.set_redirect("file:///etc/hostname");
        });
        // Every decoded parameter, one "key=value" line each, in key order.
        server.Get("/echo", [](const httplib::Request& req, httplib::Response& res) {
            std::string lines;
            for (const auto& [key, value] : req.params) lines += key + "=" + value + "\n";
            res.set_content(lines, "text/plain");
        });
        server.Get("/later", [](const httplib::Request& req, httplib::Response& res) {
            std::this_thread::sleep_for(std::chrono::milliseconds(std::stoi(req.get_param_value("wait_ms"))));
            res.set_content("n=" + req.get_param_value("n"), "text/plain");
        });
        server.Get("/auth", [](const httplib::Request& req, httplib::Response& res) {
            const std::string received = req.get_header_value("Authorization");
            res.status = received == kExpectedAuthorization ? 200 : 401;
            res.set_content(received, "text/plain");
        });
        // The received headers of a test's own, "X-Test-" and "Content-Type", one "name=value" line each.
        server.Get("/headers", [](const httplib::Request& req, httplib::Response& res) {
            std::string lines;
            for (const auto& [name, value] : req.headers) {
                if (name.rfind("X-Test-", 0) == 0 || name == "Content-Type") lines += name + "=" + value + "\n";
            }
            res.set_content(lines, "text/plain");
        });
        server.Get("/slow", [this](const httplib::Request&, httplib::Response& res) {
            loopback_.waitForRelease(std::chrono::duration_cast<std::chrono::milliseconds>(kSlowHandlerWait));
            ++slowFinished_;
            res.set_content("late", "text/plain");
        });
    }

    std::atomic<int> slowFinished_{0};
    // Last, so it stops before the members its handlers use go.
    testing_support::LoopbackHttpServer loopback_;
};

int loopbackSocket(int& port) {
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = 0;
    ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address);
    socklen_t length = sizeof address;
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length);
    port = ntohs(address.sin_port);
    return fd;
}

// Accepts each connection and closes it at once, before any answer.
class DroppingServer final {
public:
    DroppingServer() : fd_(loopbackSocket(port_)) {
        ::listen(fd_, 8);
        thread_ = std::thread([this] { acceptAndClose(); });
    }
    ~DroppingServer() {
        stopping_ = true;
        thread_.join();
        ::close(fd_);
    }
    DroppingServer(const DroppingServer&) = delete;
    DroppingServer& operator=(const DroppingServer&) = delete;
    int port() const { return port_; }

private:
    void acceptAndClose() {
        while (!stopping_) {
            pollfd waiting{fd_, POLLIN, 0};
            if (::poll(&waiting, 1, 10) <= 0) continue;
            const int client = ::accept(fd_, nullptr, nullptr);
            if (client >= 0) ::close(client);
        }
    }

    int port_ = 0;
    int fd_;
    std::atomic<bool> stopping_{false};
    std::thread thread_;
};

// Bound but not listening: a connection to it is refused.
class ClosedPort final {
public:
    ClosedPort() : fd_(loopbackSocket(port_)) {}
    ~ClosedPort() { ::close(fd_); }
    ClosedPort(const ClosedPort&) = delete;
    ClosedPort& operator=(const ClosedPort&) = delete;
    int port() const { return port_; }

private:
    int port_ = 0;
    int fd_;
};

struct Outcome {
    int calls = 0;
    HttpResponse response;
    bool insideFrame = false;
    std::thread::id thread;
};

class HttpClientTest : public ::testing::Test {
protected:
    void SetUp() override {
        HttpClient::destroyInstance();
        FramePump::reset();
        engine::Log::setSink([this](engine::LogLevel level, const std::string& line) {
            logLines_.push_back({level, line});
        });
    }
    void TearDown() override {
        HttpClient::destroyInstance();
        FramePump::reset();
        engine::Log::setSink({});
    }

    HttpClient& client() { return HttpClient::getInstance(); }

    HttpClient::Callback recordInto(Outcome& outcome) {
        return [this, &outcome](const HttpResponse& response) {
            ++outcome.calls;
            outcome.response = response;
            outcome.insideFrame = insideFrame_;
            outcome.thread = std::this_thread::get_id();
        };
    }

    // Runs frames the way the director does until `done` holds or the deadline passes.
    template <typename Condition>
    bool runFramesUntil(Condition done) {
        const auto deadline = std::chrono::steady_clock::now() + kDeadline;
        while (!done()) {
            if (std::chrono::steady_clock::now() > deadline) return false;
            runFrame();
            std::this_thread::sleep_for(1ms);
        }
        return true;
    }
    void runFrame() {
        insideFrame_ = true;
        FramePump::runFrameStart();
        insideFrame_ = false;
        ++frames_;
    }
    // A few frames more, so a second callback of the same request would show.
    void runSomeFrames() {
        for (int i = 0; i < 5; ++i) {
            runFrame();
            std::this_thread::sleep_for(1ms);
        }
    }

    Outcome fetch(const HttpRequest& request) {
        Outcome outcome;
        client().send(request, recordInto(outcome));
        EXPECT_EQ(outcome.calls, 0) << "the callback ran inside send";
        EXPECT_TRUE(runFramesUntil([&] { return outcome.calls > 0; })) << "no answer before the deadline";
        runSomeFrames();
        EXPECT_EQ(client().pendingCount(), 0u);
        return outcome;
    }

    HttpRequest get(const std::string& url) {
        HttpRequest request;
        request.url = url;
        return request;
    }

    std::vector<std::string> problemLines() const {
        std::vector<std::string> lines;
        for (const auto& [level, line] : logLines_) {
            if (level >= engine::LogLevel::Warning) lines.push_back(line);
        }
        return lines;
    }
    std::string allLogText() const {
        std::string text;
        for (const auto& entry : logLines_) text += entry.second + "\n";
        return text;
    }

    LoopbackServer server_;
    std::vector<std::pair<engine::LogLevel, std::string>> logLines_;
    bool insideFrame_ = false;
    int frames_ = 0;
};

TEST_F(HttpClientTest, AnswersOfTheServerArriveWithStatusAndBody) {
    struct Case {
        const char* path;
        bool succeeded;
        long status;
        const char* body;
    };
    const Case cases[] = {
        {"/ok", true, 200, "hello body"},
        {"/created", true, 201, "{\"status\":201}"},
        {"/text", true, 200, "<html>not { json"},  // not JSON: handed over as text, parsing is the caller's
        {"/redirect", true, 200, "hello body"},
        {"/missing", false, 404, "no such page"},
        {"/broken", false, 500, "server broke"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        logLines_.clear();
        HttpRequest request = get(server_.url(c.path));
        request.tag = "case";
        const Outcome outcome = fetch(request);
        EXPECT_EQ(outcome.calls, 1);
        EXPECT_EQ(outcome.response.succeeded, c.succeeded);
        EXPECT_EQ(outcome.response.status, c.status);
        EXPECT_EQ(outcome.response.body, c.body);
        EXPECT_EQ(outcome.response.tag, "case");
        EXPECT_EQ(outcome.response.error.empty(), c.succeeded);
        EXPECT_EQ(problemLines().size(), c.succeeded ? 0u : 1u) << allLogText();
    }
}

TEST_F(HttpClientTest, BinaryBodyArrivesByteForByte) {
    const Outcome outcome = fetch(get(server_.url("/binary")));
    ASSERT_TRUE(outcome.response.succeeded);
    EXPECT_EQ(outcome.response.body, binaryBody());
}

TEST_F(HttpClientTest, TransportFailuresEndInOneCallbackWithStatusZeroAndOneLogLine) {
    DroppingServer dropping;
    ClosedPort closed;
    struct Case {
        const char* name;
        std::string url;
    };
    const Case cases[] = {
        {"dropped connection", "http://127.0.0.1:" + std::to_string(dropping.port()) + "/ok"},
        {"connection refused", "http://127.0.0.1:" + std::to_string(closed.port()) + "/ok"},
        {"redirect to another scheme", server_.url("/redirect-to-file")},
        {"scheme other than http", "file:///etc/hostname"},
        {"header smuggled in the url", server_.url("/ok\r\nX-Injected: 1")},
        {"empty url", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        logLines_.clear();
        const Outcome outcome = fetch(get(c.url));
        EXPECT_EQ(outcome.calls, 1);
        EXPECT_FALSE(outcome.response.succeeded);
        EXPECT_EQ(outcome.response.status, 0);
        EXPECT_TRUE(outcome.response.body.empty());
        EXPECT_FALSE(outcome.response.error.empty());
        EXPECT_EQ(problemLines().size(), 1u) << allLogText();
    }
}

TEST_F(HttpClientTest, TotalTimeoutEndsTheRequestWhileTheServerStillWaits) {
    HttpRequest request = get(server_.url("/slow"));
    request.totalTimeoutSeconds = 0.3;
    const Outcome outcome = fetch(request);
    EXPECT_EQ(server_.slowHandlersFinished(), 0) << "the answer came, so no time-out was tested";
    EXPECT_EQ(outcome.calls, 1);
    EXPECT_FALSE(outcome.response.succeeded);
    EXPECT_EQ(outcome.response.status, 0);
    EXPECT_FALSE(outcome.response.error.empty());
    EXPECT_EQ(problemLines().size(), 1u) << allLogText();
}

TEST_F(HttpClientTest, QueryValuesArriveIntactWhateverTheyHold) {
    using Query = std::vector<std::pair<std::string, std::string>>;
    struct Case {
        const char* pathAndQuery;
        Query query;
        const char* echoed;
    };
    const Case cases[] = {
        {"/echo", {{"unique_id", "a b&c"}, {"platform_id", "2"}, {"version_no", "1.0.3"}},
         "platform_id=2\nunique_id=a b&c\nversion_no=1.0.3\n"},
        {"/echo", {{"unique_id", "x&platform_id=9#frag"}}, "unique_id=x&platform_id=9#frag\n"},
        {"/echo", {{"sum", "1+1=2 100%"}}, "sum=1+1=2 100%\n"},
        {"/echo", {{"name", "テスト"}}, "name=テスト\n"},
        {"/echo", {{"odd key&", "v"}}, "odd key&=v\n"},
        {"/echo", {{"empty", ""}}, "empty=\n"},
        {"/echo?fixed=1", {{"k", "v"}}, "fixed=1\nk=v\n"},
        {"/echo?", {{"k", "v"}}, "k=v\n"},
        {"/echo?fixed=1&", {{"k", "v"}}, "fixed=1\nk=v\n"},
        {"/echo?fixed=1", {}, "fixed=1\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pathAndQuery);
        HttpRequest request = get(server_.url(c.pathAndQuery));
        request.query = c.query;
        const Outcome outcome = fetch(request);
        ASSERT_TRUE(outcome.response.succeeded) << outcome.response.error;
        EXPECT_EQ(outcome.response.body, c.echoed);
    }
}

TEST_F(HttpClientTest, BasicAuthenticationIsSentOnlyWhenAUserIsGiven) {
    HttpRequest withUser = get(server_.url("/auth"));
    withUser.user = kUser;
    withUser.password = kPassword;
    const Outcome authorised = fetch(withUser);
    EXPECT_TRUE(authorised.response.succeeded);
    EXPECT_EQ(authorised.response.body, kExpectedAuthorization);

    const Outcome anonymous = fetch(get(server_.url("/auth")));
    EXPECT_EQ(anonymous.response.status, 401);
    EXPECT_EQ(anonymous.response.body, "");
}

TEST_F(HttpClientTest, HeaderLinesArriveAndOneWithALineBreakIsLeftOut) {
    HttpRequest request = get(server_.url("/headers"));
    request.headers = {"Content-Type: application/json; charset=utf-8", "X-Test-Kept: 1",
                       "X-Test-Split: a\r\nX-Test-Injected: yes", "X-Test-Newline: b\nc"};
    const Outcome outcome = fetch(request);
    ASSERT_TRUE(outcome.response.succeeded) << outcome.response.error;
    EXPECT_EQ(outcome.response.body, "Content-Type=application/json; charset=utf-8\nX-Test-Kept=1\n");
    const auto lines = problemLines();
    ASSERT_EQ(lines.size(), 2u) << allLogText();
    EXPECT_NE(lines[0].find("a header line holds a line break; left out"), std::string::npos) << lines[0];
}

TEST_F(HttpClientTest, FailureLogLineNamesTheRequestButNoSecret) {
    HttpRequest request = get("http://urluser:urlsecret@127.0.0.1:" + std::to_string(server_.port()) + "/broken");
    request.user = kUser;
    request.password = kPassword;
    request.query = {{"unique_id", "device-secret"}};
    request.tag = "zandor";
    const Outcome outcome = fetch(request);
    EXPECT_EQ(outcome.response.status, 500);
    const auto lines = problemLines();
    ASSERT_EQ(lines.size(), 1u) << allLogText();
    EXPECT_NE(lines[0].find("/broken"), std::string::npos) << lines[0];
    EXPECT_NE(lines[0].find("zandor"), std::string::npos) << lines[0];
    for (const std::string& secret : {kUser, kPassword, std::string("device-secret"), std::string("urluser"),
                                      std::string("urlsecret"), std::string("Authorization")}) {
        EXPECT_EQ(allLogText().find(secret), std::string::npos) << secret << " in " << allLogText();
    }
}

TEST_F(HttpClientTest, CallbackRunsOnTheEngineThreadInsideAFrameNotInsideSend) {
    Outcome outcome;
    const uint64_t id = client().send(get(server_.url("/ok")), recordInto(outcome));
    EXPECT_NE(id, 0u);
    EXPECT_EQ(outcome.calls, 0);
    EXPECT_EQ(client().pendingCount(), 1u);
    const int framesBefore = frames_;
    ASSERT_TRUE(runFramesUntil([&] { return outcome.calls > 0; }));
    EXPECT_GE(frames_ - framesBefore, 1);
    EXPECT_TRUE(outcome.insideFrame);
    EXPECT_EQ(outcome.thread, std::this_thread::get_id());
    EXPECT_EQ(client().pendingCount(), 0u);
}

TEST_F(HttpClientTest, RequestsInFlightTogetherEachGetTheirOwnAnswer) {
    // Within the test server's listen backlog of 5; the later ones answer first.
    constexpr int kCount = 5;
    std::vector<Outcome> outcomes(kCount);
    std::vector<int> answerOrder;
    for (int i = 0; i < kCount; ++i) {
        HttpRequest request = get(server_.url("/later"));
        request.query = {{"n", std::to_string(i)}, {"wait_ms", std::to_string((kCount - i) * 40)}};
        request.tag = std::to_string(i);
        client().send(request, [&, i](const HttpResponse& response) {
            recordInto(outcomes[i])(response);
            answerOrder.push_back(i);
        });
    }
    EXPECT_EQ(client().pendingCount(), static_cast<size_t>(kCount));
    ASSERT_TRUE(runFramesUntil([&] { return client().pendingCount() == 0; }));
    runSomeFrames();
    for (int i = 0; i < kCount; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(outcomes[i].calls, 1);
        EXPECT_EQ(outcomes[i].response.tag, std::to_string(i));
        EXPECT_EQ(outcomes[i].response.body, "n=" + std::to_string(i));
    }
    EXPECT_NE(answerOrder.front(), 0) << "all answers came in send order; nothing was matched out of order";
}

TEST_F(HttpClientTest, CallbackMaySendAndCancelWhileOthersArePending) {
    Outcome first, slowA, slowB, sentByFirst, sentWhileCancelled;
    auto& http = client();
    http.send(get(server_.url("/ok")), [&](const HttpResponse& response) {
        recordInto(first)(response);
        http.cancelAll();
        http.send(get(server_.url("/ok")), recordInto(sentByFirst));
    });
    http.send(get(server_.url("/slow")), [&](const HttpResponse& response) {
        recordInto(slowA)(response);
        // Sent from inside cancelAll: a new request, not one of those being cancelled.
        http.send(get(server_.url("/text")), recordInto(sentWhileCancelled));
    });
    http.send(get(server_.url("/slow")), recordInto(slowB));

    ASSERT_TRUE(runFramesUntil([&] { return http.pendingCount() == 0; }));
    runSomeFrames();
    EXPECT_EQ(first.calls, 1);
    EXPECT_TRUE(first.response.succeeded);
    for (const Outcome* cancelled : {&slowA, &slowB}) {
        EXPECT_EQ(cancelled->calls, 1);
        EXPECT_FALSE(cancelled->response.succeeded);
        EXPECT_EQ(cancelled->response.status, 0);
        EXPECT_EQ(cancelled->response.error, "cancelled");
    }
    EXPECT_EQ(sentByFirst.calls, 1);
    EXPECT_EQ(sentByFirst.response.body, "hello body");
    EXPECT_EQ(sentWhileCancelled.calls, 1);
    EXPECT_EQ(sentWhileCancelled.response.body, "<html>not { json");
    EXPECT_TRUE(problemLines().empty()) << allLogText();
}

TEST_F(HttpClientTest, CancelAllRunsEveryPendingCallbackOnceInSendOrder) {
    std::vector<std::string> order;
    auto remember = [&order](const HttpResponse& response) { order.push_back(response.tag + ":" + response.error); };
    for (const char* tag : {"a", "b"}) {
        HttpRequest request = get(server_.url("/slow"));
        request.tag = tag;
        client().send(request, remember);
    }
    HttpRequest invalid = get("");  // already failed, waiting for the next frame
    invalid.tag = "c";
    client().send(invalid, remember);
    ASSERT_EQ(client().pendingCount(), 3u);

    client().cancelAll();
    EXPECT_EQ(order, (std::vector<std::string>{"a:cancelled", "b:cancelled", "c:cancelled"}));
    EXPECT_EQ(client().pendingCount(), 0u);
    runSomeFrames();
    EXPECT_EQ(order.size(), 3u);
}

TEST_F(HttpClientTest, DestroyInstanceCancelsAndANewInstanceIsPolledAgain) {
    Outcome slow;
    uint64_t sentDuringShutdown = 99;
    bool sentCallbackRan = false;
    client().send(get(server_.url("/slow")), [&](const HttpResponse& response) {
        recordInto(slow)(response);
        sentDuringShutdown =
            HttpClient::getInstance().send(get(server_.url("/ok")), [&](const HttpResponse&) { sentCallbackRan = true; });
        HttpClient::destroyInstance();  // already under way: ignored
    });
    HttpClient::destroyInstance();
    EXPECT_EQ(slow.calls, 1);
    EXPECT_EQ(slow.response.error, "cancelled");
    EXPECT_EQ(sentDuringShutdown, 0u);

    const Outcome fresh = fetch(get(server_.url("/ok")));
    EXPECT_TRUE(fresh.response.succeeded);
    EXPECT_FALSE(sentCallbackRan);
}

TEST_F(HttpClientTest, AbandoningTheClientRunsNoCallback) {
    int calls = 0;
    client().send(get(server_.url("/slow")), [&](const HttpResponse&) { ++calls; });
    HttpClient::abandonInstance();
    EXPECT_EQ(calls, 0);
    const Outcome fresh = fetch(get(server_.url("/ok")));
    EXPECT_TRUE(fresh.response.succeeded);
    EXPECT_EQ(calls, 0);
}

TEST_F(HttpClientTest, DestroyInstanceFromInsideACallbackIsIgnored) {
    HttpClient* before = &client();
    Outcome outcome;
    client().send(get(server_.url("/ok")), [&](const HttpResponse& response) {
        recordInto(outcome)(response);
        HttpClient::destroyInstance();
    });
    ASSERT_TRUE(runFramesUntil([&] { return outcome.calls > 0; }));
    EXPECT_EQ(&client(), before);
    EXPECT_EQ(problemLines().size(), 1u) << allLogText();
    EXPECT_TRUE(fetch(get(server_.url("/ok"))).response.succeeded);
}

TEST_F(HttpClientTest, TimeoutsThatAreNotPositiveFallBackToTheDefaults) {
    HttpRequest request = get(server_.url("/ok"));
    request.connectTimeoutSeconds = -1;
    request.totalTimeoutSeconds = std::nan("");
    const Outcome outcome = fetch(request);
    EXPECT_TRUE(outcome.response.succeeded);
    EXPECT_EQ(problemLines().size(), 2u) << allLogText();
}

}  // namespace
