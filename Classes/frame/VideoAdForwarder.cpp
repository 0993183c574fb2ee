/*
 * Hands each plugin report to whoever can take it at that moment, and stores no receiver. Start-up
 * and prepare reports look up the application object, the others the Common layer of the running
 * scene, and a failed lookup logs the report's name and drops it. Texts go through text() on the
 * way, so a receiver gets an empty string in place of null. The two end-card reports differ: with
 * no screen found they restart the director themselves.
 */
#include "frame/VideoAdForwarder.h"

#include "frame/Common.h"
#include "frame/GameApp.h"
#include "platform/application.h"
#include "platform/director.h"
#include "platform/log.h"
#include "platform/scene.h"

namespace {

// The plugin's texts may be null; every receiver gets a text.
const char* text(const char* value) { return value != nullptr ? value : ""; }

// Also null when the application exists but is not a GameApp, as the cast then fails; callers only
// have to test the pointer.
GameApp* application(const char* report) {
    auto* app = dynamic_cast<GameApp*>(engine::Application::getInstance());
    if (app == nullptr) engine::logWarning("video report %s: no application to take it; dropped", report);
    return app;
}

Common* screen(const char* report) {
    Common* running = VideoAdForwarder::runningScreen();
    if (running == nullptr) engine::logWarning("video report %s: no screen to take it; dropped", report);
    return running;
}

}  // namespace

VideoAdForwarder* VideoAdForwarder::getInstance() {
    // Never destroyed: the plugin may hold it until the very end of the process.
    static VideoAdForwarder* const instance = new VideoAdForwarder();
    return instance;
}

Common* VideoAdForwarder::runningScreen() {
    engine::Scene* scene = engine::Director::getInstance()->getRunningScene();
    if (scene == nullptr) return nullptr;
    // Only direct children of the scene are searched, and the first Common among them wins; a
    // Common nested deeper would not be found.
    for (const auto& child : scene->getChildren()) {
        if (auto* running = dynamic_cast<Common*>(child.get())) return running;
    }
    return nullptr;
}

void VideoAdForwarder::initSuccess() {
    if (GameApp* app = application("initSuccess")) app->initSuccess();
}

void VideoAdForwarder::initFailure(const char* message) {
    if (GameApp* app = application("initFailure")) app->initFailure(text(message));
}

void VideoAdForwarder::prepareAdSuccess() {
    if (GameApp* app = application("prepareAdSuccess")) app->prepareAdSuccess();
}

void VideoAdForwarder::prepareAdFailure(const char* message) {
    if (GameApp* app = application("prepareAdFailure")) app->prepareAdFailure(text(message));
}

void VideoAdForwarder::triggerSuccess(const char* text1, const char* text2, const char* text3) {
    if (Common* running = screen("triggerSuccess")) running->triggerSuccess(text(text1), text(text2), text(text3));
}

void VideoAdForwarder::triggerFailure(const char* key, const char* error) {
    if (Common* running = screen("triggerFailure")) running->triggerFailure(text(key), text(error));
}

void VideoAdForwarder::conversion(const char* amount, const char* text2, const char* text3) {
    if (Common* running = screen("conversion")) running->conversion(text(amount), text(text2), text(text3));
}

void VideoAdForwarder::conversionError(const char* message) {
    if (Common* running = screen("conversionError")) running->conversionError(text(message));
}

// The end card paused the drawing; it comes back even when no screen takes the report.
void VideoAdForwarder::closeVideoLP() {
    if (Common* running = screen("closeVideoLP")) {
        running->closeVideoLP();
    } else {
        engine::Director::getInstance()->startAnimation();
    }
}

void VideoAdForwarder::failVideoLP() {
    if (Common* running = screen("failVideoLP")) {
        running->failVideoLP();
    } else {
        // Same fallback as for a closed end card: a failed one must not leave the drawing paused
        // either.
        engine::Director::getInstance()->startAnimation();
    }
}
