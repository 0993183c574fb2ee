/*
 * Forwards screen views and events to static methods of the activity, with the public methods
 * delegating to private ones that hold the Java names and signatures.
 */
#include "ads/GoogleAnalytics.h"

#include "platform/java_bridge.h"
#include "platform/java_classes.h"

namespace ext {

void GoogleAnalytics::trackView(const char* screenName) { trackViewJNI(screenName); }

void GoogleAnalytics::trackEvent(const char* category, const char* action, const char* label, int /*value*/) {
    trackEventJNI(category, action, label);
}

void GoogleAnalytics::trackViewJNI(const char* screenName) {
    engine::JavaBridge::callStaticVoidMethod(engine::kActivityJavaClass, "trackView", "(Ljava/lang/String;)V",
                                             {screenName});
}

// The three strings are passed in the order category, action, label; as all have the same type,
// the signature would not reveal a swap.
void GoogleAnalytics::trackEventJNI(const char* category, const char* action, const char* label) {
    engine::JavaBridge::callStaticVoidMethod(engine::kActivityJavaClass, "trackEvent",
                                             "(Ljava/lang/String;Ljava/lang/String;Ljava/lang/String;)V",
                                             {category, action, label});
}

}  // namespace ext
