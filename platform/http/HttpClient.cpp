/*
 * Runs GET requests through one curl multi handle that the frame poll drives, so sending and
 * polling do not wait for the network. send either starts a transfer, kept in the active map, or
 * queues a ready-made failure; poll advances curl, turns finished transfers into entries of the
 * ready queue and then runs their callbacks. Cancelling empties both containers and answers
 * everything in them. The polling and closing flags keep callbacks from re-entering or deleting
 * the client while it is in use. The state has no lock, so calls belong on one thread.
 */
#include "platform/http.h"

#include <curl/curl.h>

#include <algorithm>
#include <cmath>
#include <deque>
#include <map>

#include "platform/frame_pump.h"
#include "platform/log.h"

namespace engine {
namespace {

// A runaway answer fails instead of eating the phone's memory; fonts and tables are far smaller.
constexpr size_t kMaxBodyBytes = size_t{64} << 20;
// Caps the value before it becomes milliseconds: 24 hours are 86400000, which fits even a 32-bit
// long.
constexpr double kMaxTimeoutSeconds = 24.0 * 3600.0;
constexpr long kMaxRedirects = 5;

HttpClient* gInstance = nullptr;

// Curl holds raw pointers to this object and to errorText, so it lives behind a unique_ptr and
// must not move while the transfer runs. The easy handle is not freed by the destructor; whoever
// drops a transfer cleans the handle up first.
struct Transfer {
    uint64_t id = 0;
    CURL* easy = nullptr;
    std::string url;     // what curl is told; never logged, it may carry secrets in the query
    std::string logUrl;  // scheme, host and path only
    std::string tag;
    std::string body;
    size_t maxBodyBytes = kMaxBodyBytes;
    bool bodyTooLarge = false;
    char errorText[CURL_ERROR_SIZE] = {};
    HttpClient::Callback done;
    // The request's header lines; curl reads them until the transfer ends.
    std::unique_ptr<curl_slist, decltype(&curl_slist_free_all)> headers{nullptr, &curl_slist_free_all};
};

// A result detached from curl: by the time one exists, its easy handle is freed or was never
// started.
struct Finished {
    uint64_t id = 0;
    HttpResponse response;
    HttpClient::Callback done;
};

// The flag is set before the attempt, so a failed initialisation is logged once and not retried.
void initCurlOnce() {
    static bool initialised = false;
    if (initialised) return;
    initialised = true;
    const CURLcode result = curl_global_init(CURL_GLOBAL_DEFAULT);
    if (result != CURLE_OK) logError("HttpClient: curl_global_init failed: %s", curl_easy_strerror(result));
}

// Control bytes and spaces could split the request line or a header, so such a url is refused.
bool isUsableUrl(const std::string& url) {
    if (url.empty()) return false;
    return std::none_of(url.begin(), url.end(), [](char c) {
        // Where char is signed, bytes from 0x80 up would be negative and pass for control
        // characters; the cast lets them through.
        const auto byte = static_cast<unsigned char>(c);
        return byte <= 0x20 || byte == 0x7f;
    });
}

// Scheme, host and path: no query, no fragment, no "user:password@".
std::string urlForLog(const std::string& url) {
    // The query is cut off first, so a '/' or '@' inside it cannot be taken for part of the host.
    // "user:pw@host/a?k=1" becomes "host/a".
    std::string out = url.substr(0, url.find_first_of("?#"));
    const size_t schemeEnd = out.find("://");
    const size_t hostStart = schemeEnd == std::string::npos ? 0 : schemeEnd + 3;
    const size_t hostEnd = std::min(out.find('/', hostStart), out.size());
    // The last '@' before the path ends the credentials, since a password may itself contain one.
    const size_t at = out.substr(hostStart, hostEnd - hostStart).rfind('@');
    if (at != std::string::npos) out.erase(hostStart, at + 1);
    return out;
}

std::string describe(const std::string& logUrl, const std::string& tag) {
    return tag.empty() ? "GET " + logUrl : "GET " + logUrl + " (" + tag + ")";
}

std::string escape(CURL* easy, const std::string& text) {
    if (text.empty()) return {};  // length 0 would make curl measure with strlen
    // The escaped text belongs to curl and must go back through curl_free, so it is copied into a
    // string first.
    char* escaped = curl_easy_escape(easy, text.data(), static_cast<int>(text.size()));
    if (escaped == nullptr) return {};
    std::string out(escaped);
    curl_free(escaped);
    return out;
}

// The separators are added after escaping, so only they keep their meaning: key "a" with value
// "x&y" becomes "a=x%26y". An empty value leaves "a=".
std::string encodedQuery(CURL* easy, const std::vector<std::pair<std::string, std::string>>& query) {
    std::string out;
    for (const auto& [key, value] : query) {
        if (!out.empty()) out += '&';
        out += escape(easy, key) + '=' + escape(easy, value);
    }
    return out;
}

// Appends with '?' or '&' as the url needs, ahead of any fragment.
std::string withQuery(const std::string& url, const std::string& query) {
    if (query.empty()) return url;
    // "page?x=1#top" with "k=v" becomes "page?x=1&k=v#top". Without a '#', substr takes the whole
    // url as the base. A base already ending in '?' or '&' gets no further separator.
    const size_t hash = url.find('#');
    const std::string base = url.substr(0, hash);
    const std::string fragment = hash == std::string::npos ? "" : url.substr(hash);
    std::string separator = "?";
    if (base.find('?') != std::string::npos) separator = (base.back() == '?' || base.back() == '&') ? "" : "&";
    return base + separator + query + fragment;
}

// Zero, negative, infinite and NaN times are replaced by the fallback with a warning.
long timeoutMilliseconds(double seconds, double fallback, const char* which, const std::string& what) {
    if (!std::isfinite(seconds) || seconds <= 0) {
        logWarning("HttpClient: %s: %s time-out %g s is not a positive time; using %g s", what.c_str(), which,
                   seconds, fallback);
        seconds = fallback;
    }
    // 2.5 s gives 2500. Anything that would round to 0 is raised to 1, because curl reads 0 as its
    // own default or as no limit, not as a very short time.
    return std::max(1L, std::lround(std::min(seconds, kMaxTimeoutSeconds) * 1000.0));
}

// Curl calls this for each piece of the body while it performs. The size is checked before
// appending, so the body never passes the limit, though it may reach it exactly. The flag lets
// transportError name the real cause afterwards.
size_t appendBody(char* data, size_t size, size_t count, void* userData) {
    auto* transfer = static_cast<Transfer*>(userData);
    const size_t bytes = size * count;
    if (transfer->body.size() + bytes > transfer->maxBodyBytes) {
        transfer->bodyTooLarge = true;
        return 0;  // a short count makes curl fail the transfer
    }
    transfer->body.append(data, bytes);
    return bytes;
}

// curl_easy_setopt is variadic and converts nothing, so the argument must already have the type
// curl expects. That is why numbers are passed as long, with 1L or a cast.
template <typename Value>
bool setOption(CURL* easy, CURLoption option, Value value) {
    return curl_easy_setopt(easy, option, value) == CURLE_OK;
}

// A line break in a header would start a header of its own: such a line is left out.
bool setHeaders(Transfer& transfer, const std::vector<std::string>& lines, const std::string& what) {
    for (const std::string& line : lines) {
        if (line.find_first_of("\r\n") != std::string::npos || line.find('\0') != std::string::npos) {
            logWarning("HttpClient: %s: a header line holds a line break; left out", what.c_str());
            continue;
        }
        // On failure the old list is untouched and still owned by the transfer, which frees it
        // later.
        curl_slist* grown = curl_slist_append(transfer.headers.get(), line.c_str());
        if (grown == nullptr) return false;
        // Appending to a list returns the same head, so a plain reset would free the very list
        // being stored. Ownership is given up first, then taken again.
        transfer.headers.release();
        transfer.headers.reset(grown);
    }
    // When every line was left out there is no list, and the option is not set.
    return !transfer.headers || setOption(transfer.easy, CURLOPT_HTTPHEADER, transfer.headers.get());
}

// Returns false at the first option curl refuses; the caller then discards the transfer. The
// transfer's address is handed to curl here, so it must already be in its final place.
bool configure(Transfer& transfer, const HttpRequest& request) {
    CURL* easy = transfer.easy;
    const std::string what = describe(transfer.logUrl, transfer.tag);
    const long connectMs = timeoutMilliseconds(request.connectTimeoutSeconds, HttpRequest{}.connectTimeoutSeconds,
                                               "connect", what);
    const long totalMs = timeoutMilliseconds(request.totalTimeoutSeconds, HttpRequest{}.totalTimeoutSeconds,
                                             "total", what);
    // NOSIGNAL keeps curl from using signals for time-outs, which would disturb a process with
    // several threads. The protocol limits cover redirects too, so a server cannot send the client
    // on to another scheme such as file.
    bool ok = setOption(easy, CURLOPT_URL, transfer.url.c_str()) && setOption(easy, CURLOPT_HTTPGET, 1L) &&
              setOption(easy, CURLOPT_NOSIGNAL, 1L) && setOption(easy, CURLOPT_CONNECTTIMEOUT_MS, connectMs) &&
              setOption(easy, CURLOPT_TIMEOUT_MS, totalMs) && setOption(easy, CURLOPT_FOLLOWLOCATION, 1L) &&
              setOption(easy, CURLOPT_MAXREDIRS, kMaxRedirects) &&
#if LIBCURL_VERSION_NUM >= 0x075500
              setOption(easy, CURLOPT_PROTOCOLS_STR, "http,https") &&
              setOption(easy, CURLOPT_REDIR_PROTOCOLS_STR, "http,https") &&
#else
              setOption(easy, CURLOPT_PROTOCOLS, static_cast<long>(CURLPROTO_HTTP | CURLPROTO_HTTPS)) &&
              setOption(easy, CURLOPT_REDIR_PROTOCOLS, static_cast<long>(CURLPROTO_HTTP | CURLPROTO_HTTPS)) &&
#endif
              setOption(easy, CURLOPT_WRITEFUNCTION, &appendBody) &&
              setOption(easy, CURLOPT_WRITEDATA, static_cast<void*>(&transfer)) &&
              setOption(easy, CURLOPT_ERRORBUFFER, transfer.errorText);
    if (ok && !request.headers.empty()) ok = setHeaders(transfer, request.headers, what);
    // Name and password go separately so a ':' in either cannot shift the split.
    if (ok && !request.user.empty()) {
        ok = setOption(easy, CURLOPT_HTTPAUTH, static_cast<long>(CURLAUTH_BASIC)) &&
             setOption(easy, CURLOPT_USERNAME, request.user.c_str()) &&
             setOption(easy, CURLOPT_PASSWORD, request.password.c_str());
    }
    return ok;
}

std::string transportError(const Transfer& transfer, CURLcode result) {
    // Checked first, because curl itself would only report a failed write.
    if (transfer.bodyTooLarge) return "answer larger than " + std::to_string(transfer.maxBodyBytes) + " bytes";
    // The buffer holds curl's detailed message when there is one; the generic text for the code is
    // the fallback.
    std::string text = transfer.errorText[0] != '\0' ? transfer.errorText : curl_easy_strerror(result);
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.pop_back();
    return text;
}

HttpResponse responseOf(Transfer& transfer, CURLcode result) {
    HttpResponse response;
    response.tag = transfer.tag;
    // A transfer that broke off reports status 0 and an empty body, even if part of an answer had
    // arrived.
    if (result != CURLE_OK) {
        response.error = transportError(transfer, result);
        return response;
    }
    long status = 0;
    curl_easy_getinfo(transfer.easy, CURLINFO_RESPONSE_CODE, &status);
    response.status = status;
    // Moved out whatever the status, so a 404 keeps its page: succeeded is false, error is "HTTP
    // status 404" and the body is filled.
    response.body = std::move(transfer.body);
    response.succeeded = status >= 200 && status <= 299;
    if (!response.succeeded) response.error = "HTTP status " + std::to_string(status);
    return response;
}

HttpResponse cancelledResponse(const std::string& tag) {
    HttpResponse response;
    response.error = "cancelled";
    response.tag = tag;
    return response;
}

// Resets a flag however the callbacks leave.
class FlagScope final {
public:
    // Leaving the scope sets the flag to false, not to its earlier value, so it must be false on
    // entry. The flag must also outlive the scope.
    explicit FlagScope(bool& flag) : flag_(flag) { flag_ = true; }
    ~FlagScope() { flag_ = false; }
    FlagScope(const FlagScope&) = delete;
    FlagScope& operator=(const FlagScope&) = delete;

private:
    bool& flag_;
};

}  // namespace

struct HttpClient::State {
    // Null when curl could not create it; each request then fails through failLater.
    CURLM* multi = nullptr;
    std::map<uint64_t, std::unique_ptr<Transfer>> active;  // in send order
    std::deque<Finished> ready;                            // finished, callback not yet run
    // Starts at 1 because send returns 0 for a refused request.
    uint64_t nextId = 1;
    bool polling = false;
    bool closing = false;
};

HttpClient& HttpClient::getInstance() {
    // Never freed at exit: FramePump's state may already be gone by then.
    if (gInstance == nullptr) gInstance = new HttpClient();
    return *gInstance;
}

void HttpClient::destroyInstance() {
    if (gInstance == nullptr) return;
    // poll and its FlagScope still use the state after a callback returns, so deleting the client
    // from inside one would leave them with freed memory.
    if (gInstance->state_->polling || gInstance->state_->closing) {
        logError("HttpClient: destroyInstance called from a response callback; ignored");
        return;
    }
    // Callbacks still see the live instance; what they send now is refused.
    gInstance->state_->closing = true;
    // With closing set, send adds nothing, so both containers are still empty when the client is
    // deleted.
    gInstance->cancelAll();
    delete gInstance;
    gInstance = nullptr;
}

void HttpClient::abandonInstance() {
    if (gInstance == nullptr) return;
    if (gInstance->state_->polling || gInstance->state_->closing) {
        logError("HttpClient: abandonInstance called from a response callback; ignored");
        return;
    }
    // The destructor frees the curl handles, and the stored callbacks are destroyed without being
    // called.
    delete gInstance;
    gInstance = nullptr;
}

HttpClient::HttpClient() : state_(std::make_unique<State>()) {
    initCurlOnce();
    state_->multi = curl_multi_init();
    if (state_->multi == nullptr) logError("HttpClient: curl_multi_init failed; every request will fail");
    // The poll captures this, so the destructor has to remove it under the same owner pointer.
    FramePump::addPoll(this, [this] { poll(); });
}

HttpClient::~HttpClient() {
    FramePump::removePolls(this);
    // Each easy handle is detached and freed before the multi handle is. The Transfer objects go
    // later, together with state_, so the buffers and header lists curl points to last through the
    // cleanup.
    for (auto& [id, transfer] : state_->active) {
        curl_multi_remove_handle(state_->multi, transfer->easy);
        curl_easy_cleanup(transfer->easy);
    }
    if (state_->multi != nullptr) curl_multi_cleanup(state_->multi);
}

uint64_t HttpClient::send(const HttpRequest& request, Callback done) {
    if (state_->closing) {
        logWarning("HttpClient: %s refused: the client is shutting down",
                   describe(urlForLog(request.url), request.tag).c_str());
        return 0;
    }
    // The id is taken before the url is checked, so a bad url also gets a nonzero id and hears of
    // its failure through its callback.
    const uint64_t id = state_->nextId++;
    if (!isUsableUrl(request.url)) {
        failLater(id, request, "invalid URL (empty, or holds spaces or control characters)", done);
    } else {
        startTransfer(id, request, done);
    }
    return id;
}

void HttpClient::startTransfer(uint64_t id, const HttpRequest& request, Callback& done) {
    CURL* easy = state_->multi == nullptr ? nullptr : curl_easy_init();
    if (easy == nullptr) {
        failLater(id, request, "could not create a transfer", done);
        return;
    }
    auto transfer = std::make_unique<Transfer>();
    transfer->id = id;
    transfer->easy = easy;
    transfer->url = withQuery(request.url, encodedQuery(easy, request.query));
    // Made from the request's own url, before the query pairs were added, and stripped again by
    // urlForLog.
    transfer->logUrl = urlForLog(request.url);
    transfer->tag = request.tag;
    // A request can lower the limit but not raise it: asking for 100 MiB still gives 64 MiB.
    if (request.maxBodyBytes > 0) transfer->maxBodyBytes = std::min(request.maxBodyBytes, kMaxBodyBytes);
    if (!configure(*transfer, request) || curl_multi_add_handle(state_->multi, easy) != CURLM_OK) {
        // The handle is freed by hand while the transfer it points to is still alive.
        curl_easy_cleanup(easy);
        failLater(id, request, "could not set up the transfer", done);
        return;
    }
    // The callback is moved only once nothing can fail any more; until then failLater may still
    // need it.
    transfer->done = std::move(done);
    state_->active.emplace(id, std::move(transfer));
}

// The callback still runs in a later poll, never inside send.
void HttpClient::failLater(uint64_t id, const HttpRequest& request, const std::string& error, Callback& done) {
    logWarning("HttpClient: %s failed: %s", describe(urlForLog(request.url), request.tag).c_str(), error.c_str());
    Finished finished{id, HttpResponse{}, std::move(done)};
    finished.response.error = error;
    finished.response.tag = request.tag;
    // poll delivers this queue even when no transfer is active, so a lone failure is still
    // reported.
    state_->ready.push_back(std::move(finished));
}

void HttpClient::cancelAll() {
    std::vector<Finished> cancelled;
    for (auto& [id, transfer] : state_->active) {
        // Detaching before cleanup is the order curl requires. The callback is moved out before
        // clear destroys the transfer.
        curl_multi_remove_handle(state_->multi, transfer->easy);
        curl_easy_cleanup(transfer->easy);
        cancelled.push_back(Finished{id, cancelledResponse(transfer->tag), std::move(transfer->done)});
    }
    state_->active.clear();
    for (auto& finished : state_->ready) {
        // Even a request that had already succeeded is reported as cancelled if its callback has
        // not run.
        finished.response = cancelledResponse(finished.response.tag);
        cancelled.push_back(std::move(finished));
    }
    // Both containers are empty before the first callback runs, so a nested cancelAll meets only
    // requests sent since and no callback runs twice.
    state_->ready.clear();
    if (cancelled.empty()) return;

    // Active and ready requests were gathered one group after the other; sorting by id restores
    // the order of sending. Active 2 and 5 with ready 3 become 2, 3, 5.
    std::sort(cancelled.begin(), cancelled.end(), [](const Finished& a, const Finished& b) { return a.id < b.id; });
    logInfo("HttpClient: cancelled %zu request(s)", cancelled.size());
    // From a local list: a callback may send again or cancel again.
    for (auto& finished : cancelled) {
        if (finished.done) finished.done(finished.response);
    }
}

size_t HttpClient::pendingCount() const { return state_->active.size() + state_->ready.size(); }

void HttpClient::poll() {
    // A poll from inside a callback would run callbacks inside callbacks.
    if (state_->polling) return;
    // Stays set through deliverReady, so the checks in destroyInstance and abandonInstance hold
    // for each callback run from here.
    FlagScope polling(state_->polling);
    if (!state_->active.empty()) {
        int running = 0;
        const CURLMcode result = curl_multi_perform(state_->multi, &running);
        // An error is only logged; transfers curl has already finished are still collected below.
        if (result != CURLM_OK) logError("HttpClient: curl_multi_perform failed: %s", curl_multi_strerror(result));
        collectFinished();
    }
    deliverReady();
}

void HttpClient::collectFinished() {
    int queued = 0;
    while (CURLMsg* message = curl_multi_info_read(state_->multi, &queued)) {
        if (message->msg != CURLMSG_DONE) continue;
        // The handle and result are copied out because the message is no longer valid once the
        // handle is removed from the multi handle.
        CURL* easy = message->easy_handle;
        const CURLcode result = message->data.result;
        auto found = std::find_if(state_->active.begin(), state_->active.end(),
                                  [easy](const auto& entry) { return entry.second->easy == easy; });
        if (found == state_->active.end()) continue;
        Transfer& transfer = *found->second;
        // Must come before the cleanup, since the status is read from the easy handle.
        HttpResponse response = responseOf(transfer, result);
        if (!response.succeeded) {
            logWarning("HttpClient: %s failed: %s", describe(transfer.logUrl, transfer.tag).c_str(),
                       response.error.c_str());
        }
        curl_multi_remove_handle(state_->multi, easy);
        curl_easy_cleanup(easy);
        // Everything needed is moved into the queue before erase, which destroys the object that
        // transfer refers to.
        state_->ready.push_back(Finished{transfer.id, std::move(response), std::move(transfer.done)});
        state_->active.erase(found);
    }
}

// The count is taken at the start, so a failure queued by a callback waits for the next poll. With
// two entries ready, a callback that sends a bad url makes a third, but only two run now; a
// callback that keeps resending cannot hold up the frame.
void HttpClient::deliverReady() {
    // One at a time from the front: a callback's cancelAll may empty the rest of the queue.
    for (size_t left = state_->ready.size(); left > 0 && !state_->ready.empty(); --left) {
        // Taken off the queue before its callback runs, so the request no longer counts as pending
        // and a nested cancelAll cannot answer it a second time.
        Finished finished = std::move(state_->ready.front());
        state_->ready.pop_front();
        if (finished.done) finished.done(finished.response);
    }
}

}  // namespace engine
