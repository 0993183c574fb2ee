#pragma once
// Starts the platform services for one run of the game and ends them all again, so a test can
// throw away the whole process state and boot afresh over the same writable folder.

#include <cstdint>
#include <string>
#include <vector>

namespace engine {

struct RuntimeConfig {
    // Asset folders, searched in order.
    std::vector<std::string> assetFolders;
    std::string writableFolder;
    // Virtual clock at this Unix time; 0 keeps the real clock.
    double virtualClockStart = 0;
    // Fixed local-time offset from UTC in seconds; absent: the system's zone.
    bool fixedUtcOffset = false;
    int utcOffsetSeconds = 0;
    // Seed of the random source; 0 keeps a seed from the device.
    uint32_t randomSeed = 0;
    // Open an audio device when there is one; tests keep sound silent and read the journal.
    bool audioOutput = false;
    // Pictures asked for ahead decode on worker threads; off, each decodes where it is used.
    bool decodeOnWorkers = true;
};

// Why a run could not begin; the caller ends the process then, without having written anything.
enum class RuntimeStart {
    Started,
    // Another copy of the game runs on the writable folder.
    FolderInUse,
    // Another program holds the store's file locked and did not let go within a few seconds.
    StoreHeld,
};

class Runtime final {
public:
    // Starts the services, takes the writable folder for this process and opens the store. Any
    // outcome but Started is logged in one line; shutdown() is still due after it.
    static RuntimeStart start(const RuntimeConfig& config);
    // Ends every service without flushing the store, as a killed process would.
    static void shutdown();
    static const RuntimeConfig& config();
    // The key-value store file inside the writable folder.
    static std::string storePath(const std::string& writableFolder);
};

}  // namespace engine
