/*
 * Maps the share kind to a target app and hands the text to the activity's share method.
 */
#include "ads/AppShare.h"

#include "platform/java_bridge.h"
#include "platform/java_classes.h"
#include "platform/log.h"

namespace ext {

void AppShare::showShareDialog(const char* text, int kind) {
    // Rejecting other kinds first lets the choice below treat anything but Twitter as Facebook.
    if (kind != kTwitter && kind != kFacebook) {
        engine::logWarning("share kind %d is unknown; no share sheet", kind);
        return;
    }
    showShareDialogJni(text, kind == kTwitter ? "twitter.android" : "facebook.katana");
}

void AppShare::showShareDialogJni(const char* text, const char* targetPackage) {
    engine::JavaBridge::callStaticVoidMethod(engine::kActivityJavaClass, "showShareDialogJava",
                                             "(Ljava/lang/String;Ljava/lang/String;)V", {text, targetPackage});
}

}  // namespace ext
