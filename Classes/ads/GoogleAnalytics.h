#pragma once
// Google Analytics screen views and events.

namespace ext {

class GoogleAnalytics final {
public:
    static void trackView(const char* screenName);
    // The phone's method takes no value: `value` stays on this side.
    static void trackEvent(const char* category, const char* action, const char* label, int value);

private:
    static void trackViewJNI(const char* screenName);
    static void trackEventJNI(const char* category, const char* action, const char* label);
};

}  // namespace ext
