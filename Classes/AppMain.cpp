#include "AppMain.h"

#include "Zandor/Zandor.h"
#include "frame/GameApp.h"
#include "frame/GameManager.h"
#include "platform/log.h"

engine::Application* createApplication() {
    engine::logDebug("main: start hook, making the application object");
    // Lives until the process ends; the platform's application layer registers it as it is made.
    return new GameApp();
}

void resetGameProcessState() {
    // GameApp keeps no state of its own beyond its lifetime: its destructor lets go of the video
    // plugin's and the push service's callbacks, and everything else it wrote is in the store.
    GameManager::destroyInstance();
    Zandor::destroyInstance();
}
