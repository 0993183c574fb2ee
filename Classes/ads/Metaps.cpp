/*
 * Logs the request, then asks the Java side to open the offer wall.
 */
#include "ads/Metaps.h"

#include "platform/java_bridge.h"
#include "platform/java_classes.h"
#include "platform/log.h"

void Metaps::offerWall() {
    engine::logInfo("MetapsJni -> Metaps - goMetapsOfferWall");
    engine::JavaBridge::callStaticVoidMethod(engine::kMetapsJavaClass, "goMetapsOfferWall", "()V");
}
