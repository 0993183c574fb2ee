#pragma once
// GET requests over HTTP(S) that never hold up a frame: every frame's poll advances the transfers
// without waiting and runs the callbacks of the finished ones on the engine thread.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace engine {

struct HttpRequest {
    std::string url;
    // Appended to the url, each key and value URL-escaped, so outside text stays one value.
    std::vector<std::pair<std::string, std::string>> query;
    // Basic authentication when user is not empty; neither is ever logged.
    std::string user;
    std::string password;
    // Header lines ("Name: value"); a line holding a line break is left out with a log line.
    std::vector<std::string> headers;
    double connectTimeoutSeconds = 10;
    double totalTimeoutSeconds = 30;
    // Handed back in the response and named in log lines, to tell requests apart.
    std::string tag;
    // An answer that grows past this many bytes fails the transfer ("answer larger than N
    // bytes") before it takes more memory; 0 is the client's own limit of 64 MiB.
    size_t maxBodyBytes = 0;
};

struct HttpResponse {
    bool succeeded = false;  // the transfer completed and the status is 200..299
    long status = 0;         // 0 when no answer arrived (time-out, refused, dropped, cancelled)
    std::string body;        // the bytes as received, also for error statuses
    std::string error;       // empty on success
    std::string tag;
};

class HttpClient final {
public:
    using Callback = std::function<void(const HttpResponse&)>;

    // Created on first use and polled by FramePump from then on (destroy it before FramePump::reset).
    static HttpClient& getInstance();
    // Cancels what is pending (their callbacks run) and frees the client; ignored inside a callback.
    static void destroyInstance();
    // Ends the client as a killed process would: pending requests are dropped, no callback runs.
    static void abandonInstance();

    // Starts a GET. `done` runs exactly once, on the engine thread, inside poll() or cancelAll(),
    // never inside send(). Returns the request's id; 0 only while destroyInstance runs, when the
    // request is refused and `done` never runs.
    uint64_t send(const HttpRequest& request, Callback done);
    // Every request whose callback has not run yet gets it now, with error "cancelled".
    void cancelAll();
    // Requests whose callback has not run yet.
    size_t pendingCount() const;
    // Advances the transfers without waiting and runs the callbacks of the finished ones.
    void poll();

    HttpClient(const HttpClient&) = delete;
    HttpClient& operator=(const HttpClient&) = delete;

private:
    struct State;  // the curl handles, kept out of this header

    HttpClient();
    ~HttpClient();

    void startTransfer(uint64_t id, const HttpRequest& request, Callback& done);
    void failLater(uint64_t id, const HttpRequest& request, const std::string& error, Callback& done);
    void collectFinished();
    void deliverReady();

    std::unique_ptr<State> state_;
};

}  // namespace engine
