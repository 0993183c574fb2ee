/*
 * Keeps one process-wide, mutex-guarded list of platform calls. Both record overloads end in a
 * single append, which stamps the engine frame and trims old entries, and the queries scan the
 * list under the same lock and hand back copies. Nothing returned points into the list, so a
 * caller may keep a result while other threads go on recording.
 */
#include "platform/call_journal.h"

#include <algorithm>
#include <mutex>
#include <utility>

#include "platform/director.h"
#include "platform/frame_pump.h"

namespace engine {
namespace {

struct JournalState {
    std::mutex mutex;
    std::vector<PlatformCall> calls;
};

JournalState& state() {
    static JournalState s;
    return s;
}

bool isCallTo(const PlatformCall& call, const std::string& service, const std::string& method) {
    return call.service == service && call.method == method;
}

}  // namespace

void CallJournal::record(PlatformCall call) {
    // The director is the engine thread's; another thread's call is stamped with frame 0.
    if (FramePump::isEngineThread() && Director::hasInstance()) call.frame = Director::getInstance()->getTotalFrames();
    // The frame is read before the lock is taken, so no director code runs while the journal is
    // held.
    auto& s = state();
    std::lock_guard<std::mutex> lock(s.mutex);
    // Dropping a quarter at once keeps the costly shift of the vector's front rare: at 16384
    // entries the oldest 4096 go, 12288 stay, and the next trim comes 4096 calls later.
    if (s.calls.size() >= kLimit) s.calls.erase(s.calls.begin(), s.calls.begin() + kLimit / 4);
    s.calls.push_back(std::move(call));
}

void CallJournal::record(const std::string& service, const std::string& method, std::vector<std::string> args) {
    PlatformCall call;
    call.service = service;
    call.method = method;
    call.args = std::move(args);
    record(std::move(call));
}

std::vector<PlatformCall> CallJournal::calls() {
    auto& s = state();
    std::lock_guard<std::mutex> lock(s.mutex);
    return s.calls;
}

std::vector<PlatformCall> CallJournal::callsTo(const std::string& service, const std::string& method) {
    auto& s = state();
    std::lock_guard<std::mutex> lock(s.mutex);
    std::vector<PlatformCall> matching;
    for (const auto& call : s.calls) {
        if (isCallTo(call, service, method)) matching.push_back(call);
    }
    return matching;
}

size_t CallJournal::countOf(const std::string& service, const std::string& method) {
    auto& s = state();
    std::lock_guard<std::mutex> lock(s.mutex);
    return static_cast<size_t>(std::count_if(
        s.calls.begin(), s.calls.end(), [&](const PlatformCall& call) { return isCallTo(call, service, method); }));
}

PlatformCall CallJournal::lastCallTo(const std::string& service, const std::string& method) {
    auto& s = state();
    std::lock_guard<std::mutex> lock(s.mutex);
    // Walks from the newest end, so the first match is the latest call.
    for (auto it = s.calls.rbegin(); it != s.calls.rend(); ++it) {
        if (isCallTo(*it, service, method)) return *it;
    }
    return PlatformCall{};
}

void CallJournal::clear() {
    auto& s = state();
    std::lock_guard<std::mutex> lock(s.mutex);
    s.calls.clear();
}

void CallJournal::reset() { clear(); }

}  // namespace engine
