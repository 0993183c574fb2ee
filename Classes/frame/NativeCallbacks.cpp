#include "frame/NativeCallbacks.h"

#include <algorithm>
#include <functional>
#include <limits>
#include <vector>

#include "frame/Common.h"
#include "platform/frame_pump.h"
#include "platform/java_bridge.h"
#include "platform/java_classes.h"
#include "platform/log.h"
#include "services/PointManager.h"
#include "services/RewardObserver.h"

namespace {

using engine::JavaArg;
using Args = std::vector<JavaArg>;

// The bridge delivers on the engine thread. Should a handler ever be reached from elsewhere, its
// work and the log line (log sinks belong to the engine thread too) are handed over to the next frame.
void onEngineThread(const char* name, std::function<void()> work) {
    if (engine::FramePump::isEngineThread()) {
        work();
        return;
    }
    engine::FramePump::postToEngineThread([name, work = std::move(work)] {
        engine::logError("native %s was called off the engine thread; it ran at the next frame", name);
        work();
    });
}

int clampedInt(const JavaArg& arg) {
    return static_cast<int>(std::clamp<int64_t>(arg.integer(), std::numeric_limits<int>::min(),
                                                std::numeric_limits<int>::max()));
}

void postPurchasePointNotification(const Args&) {
    onEngineThread(engine::kNativePostPurchasePointNotification, [] {
        engine::logInfo("AppC ウェブビュー閉じた！");
        common::PointManager::postPointUpdateNotification();
    });
}

void setAppCInitialized(const Args& args) {
    const bool ready = engine::javaArgAt(args, 0).boolean();
    onEngineThread(engine::kNativeSetAppCInitialized, [ready] {
        engine::logInfo("AppC initialize flag:%d", ready ? 1 : 0);
        common::PointManager::initNotification(0, ready);
    });
}

void getRewardPoint(const Args& args) {
    const int points = clampedInt(engine::javaArgAt(args, 0));
    onEngineThread(engine::kNativeGetRewardPoint, [points] {
        engine::logInfo("observer -> RewardObserver");
        observer::RewardObserver::getRewardPoint(points);
    });
}

void postShareNotification(const Args&) {
    onEngineThread(engine::kNativePostShareNotification, [] {
        engine::logInfo("シェアポップアップ閉じてアプリ画面に戻ってきた");
        // Between screens the post simply finds no observer.
        Common::postShareCallBack();
    });
}

}  // namespace

void registerNativeCallbacks() {
    using engine::JavaBridge;
    JavaBridge::registerNativeMethod(engine::kActivityJavaClass, engine::kNativePostPurchasePointNotification,
                                     postPurchasePointNotification);
    JavaBridge::registerNativeMethod(engine::kAppCPluginJavaClass, engine::kNativeSetAppCInitialized,
                                     setAppCInitialized);
    JavaBridge::registerNativeMethod(engine::kMetapsReceiverJavaClass, engine::kNativeGetRewardPoint, getRewardPoint);
    JavaBridge::registerNativeMethod(engine::kActivityJavaClass, engine::kNativePostShareNotification,
                                     postShareNotification);
}
