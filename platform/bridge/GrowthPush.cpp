/*
 * Journals push requests under one service name and holds a single callback for a notification
 * that opens the game. An opened notification is posted to the engine thread, where the callback
 * is looked up and run. The callback state has no lock, while the generation counter is atomic
 * because it is also read where the notification is queued.
 */
#include "platform/sdk_push.h"

#include <atomic>
#include <string>
#include <utility>

#include "platform/call_journal.h"
#include "platform/frame_pump.h"
#include "platform/log.h"

namespace engine {
namespace {

constexpr const char* kService = "push";

struct PushState {
    const void* callbackOwner = nullptr;
    GrowthPush::OpenCallback callback;
};

PushState& state() {
    static PushState s;
    return s;
}

// Notifications queued before a reset belong to the run that ended and are dropped.
std::atomic<uint64_t>& generation() {
    static std::atomic<uint64_t> value{0};
    return value;
}

// A null C string becomes empty, since building a std::string from null is undefined.
std::string text(const char* value) { return value ? value : ""; }

}  // namespace

void GrowthPush::initialize(int applicationId, const char* credentialKey, int environment, bool debug) {
    CallJournal::record(kService, "initialize",
                        {std::to_string(applicationId), text(credentialKey), std::to_string(environment),
                         debug ? "true" : "false"});
}

void GrowthPush::registerDeviceToken(const char* senderId) {
    CallJournal::record(kService, "registerDeviceToken", {text(senderId)});
}

void GrowthPush::setDeviceTags() { CallJournal::record(kService, "setDeviceTags"); }

void GrowthPush::setOpenNotificationCallback(const void* target, OpenCallback callback) {
    CallJournal::record(kService, "setOpenNotificationCallback");
    // An empty callback also drops the owner, so no stale target is kept.
    state().callbackOwner = callback ? target : nullptr;
    state().callback = std::move(callback);
}

void GrowthPush::clearOpenNotificationCallback(const void* target) {
    // Only the target that set the current callback can clear it: if B has replaced A's callback,
    // a late clear from A leaves B's in place.
    if (!state().callback || state().callbackOwner != target) return;
    state() = PushState();
}

void GrowthPush::setTag(const char* tag) { CallJournal::record(kService, "setTag", {text(tag)}); }

void GrowthPush::clearBadge() { CallJournal::record(kService, "clearBadge"); }

void GrowthPush::Stand::openFromPush(const ValueMap& notification) {
    const uint64_t queuedIn = generation().load();
    FramePump::postToEngineThread([notification, queuedIn] {
        if (queuedIn != generation().load()) return;
        OpenCallback callback = state().callback;  // a copy: the callback may replace itself
        if (!callback) {
            logInfo("GrowthPush: a notification opened the game with no callback set");
            return;
        }
        callback(notification);
    });
}

bool GrowthPush::Stand::hasOpenCallback() { return static_cast<bool>(state().callback); }

void GrowthPush::reset() {
    // A notification queued at generation 0 finds 1 when it runs and returns before it looks at
    // the callback, even if a new one has been set meanwhile.
    ++generation();
    state() = PushState();
}

}  // namespace engine
