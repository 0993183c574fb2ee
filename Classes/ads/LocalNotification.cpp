/*
 * Passes scheduling and cancelling to the activity; the tag given to show is the one to cancel by,
 * so callers must keep tags distinct.
 */
#include "ads/LocalNotification.h"

#include "platform/java_bridge.h"
#include "platform/java_classes.h"

void LocalNotification::show(const char* text, int seconds, int tag) {
    engine::JavaBridge::callStaticVoidMethod(engine::kActivityJavaClass, "showLocalNotification",
                                             "(Ljava/lang/String;II)V", {text, seconds, tag});
}

void LocalNotification::cancel(int tag) {
    engine::JavaBridge::callStaticVoidMethod(engine::kActivityJavaClass, "cancelLocalNotification", "(I)V", {tag});
}
