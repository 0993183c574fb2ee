#pragma once
// Work handed to the engine thread. Polls (the HTTP client, SDK stand-ins) run at the start of
// every frame; posts from any thread run once, in order, at the start of the next frame.

#include <functional>

namespace engine {

class FramePump final {
public:
    // A poll runs at the start of every frame until removed; one owner may add several.
    static void addPoll(const void* owner, std::function<void()> poll);
    static void removePolls(const void* owner);

    // Thread-safe: queues work for the engine thread (native callbacks from other threads).
    static void postToEngineThread(std::function<void()> work);

    // Called by the director at the start of each frame: queued posts first, then the polls.
    static void runFrameStart();
    static bool isEngineThread();
    // Forgets every poll and queued post and adopts the calling thread as the engine thread.
    static void reset();
};

}  // namespace engine
