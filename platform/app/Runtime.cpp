#include "platform/runtime.h"

#include "platform/animation.h"
#include "platform/armature.h"
#include "platform/audio.h"
#include "platform/call_journal.h"
#include "platform/director.h"
#include "platform/files.h"
#include "platform/frame_pump.h"
#include "platform/http.h"
#include "platform/java_bridge.h"
#include "platform/label.h"
#include "platform/notification_center.h"
#include "platform/sdk_appc.h"
#include "platform/sdk_push.h"
#include "platform/sdk_video.h"
#include "platform/sprite_frame.h"
#include "platform/store.h"
#include "platform/system.h"
#include "platform/texture.h"
#include "platform/touch.h"

namespace engine {
namespace {
RuntimeConfig& current() {
    static RuntimeConfig config;
    return config;
}
}  // namespace

std::string Runtime::storePath(const std::string& writableFolder) {
    std::string folder = writableFolder;
    if (!folder.empty() && folder.back() != '/') folder += '/';
    return folder + "UserDefault.sqlite";
}

void Runtime::start(const RuntimeConfig& config) {
    current() = config;
    FramePump::reset();
    if (config.virtualClockStart != 0) System::useVirtualClock(config.virtualClockStart);
    if (config.fixedUtcOffset) System::setUtcOffset(config.utcOffsetSeconds);
    if (config.randomSeed != 0) System::seedRandom(config.randomSeed);
    FileUtils::setAssetSearchPaths(config.assetFolders);
    FileUtils::setWritablePath(config.writableFolder);
    TextureCache::setDecodingOnWorkers(config.decodeOnWorkers);
    KeyValueStore::setSharedPath(storePath(FileUtils::getWritablePath()));
}

void Runtime::shutdown() {
    // As at a kill, nothing written from here on reaches the file: the store goes first, and what
    // the ending scenes and cancelled requests still write lands in a store kept in memory.
    KeyValueStore::destroyInstance();
    KeyValueStore::setSharedPath("");
    Director::destroyInstance();
    TouchDispatcher::destroyInstance();
    NotificationCenter::destroyInstance();
    HttpClient::abandonInstance();
    ArmatureDataManager::destroyInstance();
    AnimationCache::destroyInstance();
    SpriteFrameCache::destroyInstance();
    TextureCache::destroyInstance();
    Label::purgeCachedFonts();
    AudioEngine::reset();
    ApppVideoPlugin::reset();
    AppCCloudPlugin::reset();
    GrowthPush::reset();
    JavaBridge::reset();
    CallJournal::reset();
    KeyValueStore::destroyInstance();
    FramePump::reset();
    FileUtils::reset();
    System::reset();
}

const RuntimeConfig& Runtime::config() { return current(); }

}  // namespace engine
