#include "play/Prologue.h"

#include "platform/director.h"
#include "platform/log.h"

engine::ScenePtr Prologue::createScene() { return createSceneWith<Prologue>("Prologue"); }

std::shared_ptr<Prologue> Prologue::create() { return createScreen<Prologue>("Prologue"); }

bool Prologue::setupScreen() {
    if (!Common::setupScreen()) return false;
    engine::logInfo("prologue: not part of this build yet; the screen stays black");
    const engine::Size window = engine::Director::getInstance()->getWinSize();
    addChild(engine::LayerColor::create(engine::Color4B{0, 0, 0, 255}, window.width, window.height));
    return true;
}
