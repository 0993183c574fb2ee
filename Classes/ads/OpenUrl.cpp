#include "ads/OpenUrl.h"

#include "platform/java_bridge.h"
#include "platform/java_classes.h"

void OpenUrl::show(const char* url) {
    engine::JavaBridge::callStaticVoidMethod(engine::kActivityJavaClass, "showOpenUrl", "(Ljava/lang/String;)V",
                                             {url});
}

int OpenUrl::getApiLevel() {
    return engine::JavaBridge::callStaticIntMethod(engine::kActivityJavaClass, "getApiLevel", "()I");
}
