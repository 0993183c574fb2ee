#include "AppMain.h"

#include "collection/ClassScene.h"
#include "collection/RecordScene.h"
#include "frame/GameApp.h"
#include "frame/ScreenMakers.h"
#include "platform/log.h"
#include "play/Ending.h"
#include "play/MainScene.h"
#include "play/Prologue.h"
#include "services/GameManager.h"
#include "shop/ShopScene.h"
#include "Zandor/Zandor.h"

void registerScreens() {
    ScreenMakers::add(ScreenId::Main, &MainScene::createScene);
    ScreenMakers::add(ScreenId::Classes, &ClassScene::createScene);
    ScreenMakers::add(ScreenId::Shop, &ShopScene::createScene);
    ScreenMakers::add(ScreenId::Records, &RecordScene::createScene);
    ScreenMakers::add(ScreenId::Prologue, &Prologue::createScene);
    ScreenMakers::add(ScreenId::Ending, &Ending::createScene);
}

engine::Application* createApplication() {
    registerScreens();
    engine::logDebug("main: start hook, making the application object");
    // Lives until the process ends; the platform's application layer registers it as it is made.
    return new GameApp();
}

void resetGameProcessState() {
    // GameApp keeps no state of its own beyond its lifetime: its destructor lets go of the push
    // service's callback, and everything else it wrote is in the store. The video plugin only ever
    // holds the process-wide forwarder, which outlives every run.
    GameManager::destroyInstance();
    Zandor::destroyInstance();
}
