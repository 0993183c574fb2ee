#pragma once
// Files written on a worker thread, so a large encode (the main screen's screenshot) does not hold
// up a frame. The worker only writes its file; what the game learns of it (a failure's log line,
// the caller's follow-up) comes on the engine thread, at the start of a frame after the write or
// when someone waits for it. Any lookup of that file through FileUtils, and any picture loaded
// from it, waits for the write first, so readers find it as if it had been written at once.

#include <functional>
#include <string>

namespace engine {

class BackgroundWrites final {
public:
    // Writes one file; returns why it failed, empty when it did not. Runs on the worker thread and
    // must touch nothing the engine thread uses.
    using Work = std::function<std::string()>;
    // On the engine thread once the write has ended; true when it succeeded.
    using Done = std::function<void(bool ok)>;

    // From the engine thread. fullPath names the file the work writes.
    static void start(const std::string& fullPath, Work work, Done done = {});
    // Waits for the writes to this file (a full path, or a name that ends one) and delivers them.
    static void finishWritesTo(const std::string& name);
    // Waits for every write and delivers them.
    static void finishAll();
    static bool anyPending();
    // Waits for every write; their follow-ups are dropped (the run they belong to has ended).
    static void reset();
};

}  // namespace engine
