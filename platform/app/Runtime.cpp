#include "platform/runtime.h"

#include "platform/director.h"
#include "platform/files.h"
#include "platform/frame_pump.h"
#include "platform/http.h"
#include "platform/store.h"
#include "platform/system.h"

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
    KeyValueStore::setSharedPath(storePath(FileUtils::getWritablePath()));
}

void Runtime::shutdown() {
    // Scenes first: their destructors may still reach the services below.
    Director::destroyInstance();
    HttpClient::destroyInstance();
    KeyValueStore::destroyInstance();
    FramePump::reset();
    FileUtils::reset();
    System::reset();
}

const RuntimeConfig& Runtime::config() { return current(); }

}  // namespace engine
