#pragma once
// cpp-httplib on 127.0.0.1 and an ephemeral port, listening on its own thread: the peer of the
// HTTP tests. Routes and options are set through server() before start(). A handler that must
// answer late waits in waitForRelease(), which returns once the test releases it or the server is
// torn down, so no test hangs on it.

#include <httplib.h>

#include <chrono>
#include <condition_variable>
#include <csignal>
#include <mutex>
#include <string>
#include <thread>

namespace testing_support {

class LoopbackHttpServer final {
public:
    LoopbackHttpServer() {
        std::signal(SIGPIPE, SIG_IGN);  // a late answer to a client that gave up must not end the test
    }
    ~LoopbackHttpServer() {
        release();
        if (!thread_.joinable()) return;
        server_.stop();
        thread_.join();
    }
    LoopbackHttpServer(const LoopbackHttpServer&) = delete;
    LoopbackHttpServer& operator=(const LoopbackHttpServer&) = delete;

    httplib::Server& server() { return server_; }

    void start() {
        port_ = server_.bind_to_any_port("127.0.0.1");
        thread_ = std::thread([this] { server_.listen_after_bind(); });
        // stop() before the loop runs would be lost and leave the thread in accept() for good.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (!server_.is_running() && std::chrono::steady_clock::now() < deadline) {
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    }

    int port() const { return port_; }
    std::string endpoint() const { return "http://127.0.0.1:" + std::to_string(port_); }
    std::string url(const std::string& pathAndQuery) const { return endpoint() + pathAndQuery; }

    // Holds the calling handler until release() or the end of the server, at most `limit`.
    void waitForRelease(std::chrono::milliseconds limit) {
        std::unique_lock<std::mutex> lock(mutex_);
        releasedChanged_.wait_for(lock, limit, [this] { return released_; });
    }
    void release() {
        {
            std::lock_guard<std::mutex> lock(mutex_);
            released_ = true;
        }
        releasedChanged_.notify_all();
    }
    bool released() {
        std::lock_guard<std::mutex> lock(mutex_);
        return released_;
    }

private:
    httplib::Server server_;
    int port_ = -1;
    std::thread thread_;
    std::mutex mutex_;
    std::condition_variable releasedChanged_;
    bool released_ = false;
};

}  // namespace testing_support
