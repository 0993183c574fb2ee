#include "platform/runtime.h"

#include "platform/app/DataFolderLock.h"
#include "platform/animation.h"
#include "platform/armature.h"
#include "platform/background_writes.h"
#include "platform/audio.h"
#include "platform/call_journal.h"
#include "platform/director.h"
#include "platform/files.h"
#include "platform/frame_pump.h"
#include "platform/http.h"
#include "platform/java_bridge.h"
#include "platform/label.h"
#include "platform/layout_loader.h"
#include "platform/log.h"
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

DataFolderLock& folderLock() {
    static DataFolderLock lock;
    return lock;
}

// False when another copy of the game holds the folder. A folder that cannot be locked at all
// (no lock file can be made there) is used unlocked: the store reports its own trouble then.
bool takeWritableFolder(const std::string& folder) {
    std::string reason;
    switch (folderLock().acquire(folder, reason)) {
        case DataFolderLock::Outcome::Held: return true;
        case DataFolderLock::Outcome::HeldByAnother:
            logError("another copy of the game is running on %s; this one ends without touching it", folder.c_str());
            return false;
        case DataFolderLock::Outcome::Unavailable:
            logWarning("the writable folder cannot be locked (%s); another copy of the game could share it",
                       reason.c_str());
            return true;
    }
    return true;
}
}  // namespace

std::string Runtime::storePath(const std::string& writableFolder) {
    std::string folder = writableFolder;
    if (!folder.empty() && folder.back() != '/') folder += '/';
    return folder + "UserDefault.sqlite";
}

RuntimeStart Runtime::start(const RuntimeConfig& config) {
    current() = config;
    FramePump::reset();
    if (config.virtualClockStart != 0) System::useVirtualClock(config.virtualClockStart);
    if (config.fixedUtcOffset) System::setUtcOffset(config.utcOffsetSeconds);
    if (config.randomSeed != 0) System::seedRandom(config.randomSeed);
    FileUtils::setAssetSearchPaths(config.assetFolders);
    FileUtils::setWritablePath(config.writableFolder);
    TextureCache::setDecodingOnWorkers(config.decodeOnWorkers);
    const std::string folder = FileUtils::getWritablePath();
    if (!takeWritableFolder(folder)) return RuntimeStart::FolderInUse;
    // Held by this process alone now, so no write of another copy is under way there.
    if (const int leftovers = FileUtils::removeLeftoverTemporaries(folder); leftovers > 0) {
        logInfo("removed %d temporary file(s) left by writes cut short in \"%s\"", leftovers, folder.c_str());
    }
    KeyValueStore::setSharedPath(storePath(folder));
    // Opened now rather than at its first use, so a session that could not be kept never begins.
    if (KeyValueStore::getInstance()->isHeldElsewhere()) return RuntimeStart::StoreHeld;
    return RuntimeStart::Started;
}

void Runtime::shutdown() {
    // A picture still being written belongs to this run; the next may look for it.
    BackgroundWrites::reset();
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
    LayoutLoader::forgetFiles();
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
    Log::forgetAllRepeats();
    folderLock().release();
}

const RuntimeConfig& Runtime::config() { return current(); }

}  // namespace engine
