#pragma once
// The push service (GrowthPush) as the game calls it. Every call is recorded in the CallJournal
// under "push"; the credential key is recorded, never logged. A notification that opens the game
// reaches the callback on the engine thread at the start of the next frame.
// Engine thread only, but for Stand::openFromPush.

#include <functional>

#include "platform/value.h"

namespace engine {

class GrowthPush final {
public:
    using OpenCallback = std::function<void(const ValueMap&)>;

    static void initialize(int applicationId, const char* credentialKey, int environment, bool debug);
    static void registerDeviceToken(const char* senderId);
    static void setDeviceTags();
    // One callback at a time, the last set; target only names its owner for clearOpenNotificationCallback.
    static void setOpenNotificationCallback(const void* target, OpenCallback callback);
    // The member-function form: target->method(notification). The target must outlive the callback
    // or clear it from its destructor.
    template <class T, class Arg>
    static void setOpenNotificationCallback(T* target, void (T::*method)(Arg)) {
        setOpenNotificationCallback(static_cast<const void*>(target), [target, method](const ValueMap& notification) {
            (target->*method)(notification);
        });
    }
    // Removes the callback if target set it.
    static void clearOpenNotificationCallback(const void* target);
    static void setTag(const char* tag);
    static void clearBadge();

    // The service's own side, driven by the desktop and by tests: not called by the game.
    class Stand final {
    public:
        // A notification opened the game: from any thread; the callback set at the next frame runs
        // then, on the engine thread (nothing runs without one).
        static void openFromPush(const ValueMap& notification);
        static bool hasOpenCallback();
    };

    // Forgets the callback; notifications still queued are dropped.
    static void reset();
};

}  // namespace engine
