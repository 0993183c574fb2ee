#pragma once
// Timers keyed by owner and name. Timing is on the frame clock: each update passes the frame's
// fixed step, so a timer fires on the first frame on which its time has come (never early).

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

namespace engine {

class Scheduler final {
public:
    using Callback = std::function<void(float)>;
    static constexpr unsigned kRepeatForever = 0xffffffffu;

    // Fires first after `delay` seconds, then every `interval` seconds, `repeat` more times
    // (kRepeatForever: until unscheduled). Scheduling a key that is pending replaces its callback
    // and restarts its timing instead of adding a second timer. `keepAlive`, when set, is held
    // during the call so the owner cannot be destroyed under its own callback.
    void schedule(const void* owner, const std::string& key, Callback callback, float interval,
                  unsigned repeat, float delay, bool paused, std::weak_ptr<void> keepAlive = {});
    void scheduleOnce(const void* owner, const std::string& key, Callback callback, float delay,
                      bool paused, std::weak_ptr<void> keepAlive = {});

    void unschedule(const void* owner, const std::string& key);
    void unscheduleAll(const void* owner);
    bool isScheduled(const void* owner, const std::string& key) const;
    size_t timerCount() const;

    void pause(const void* owner);
    void resume(const void* owner);

    // Marks the start of a frame's work (the director calls it before the actions): a timer
    // scheduled from then until the end of this frame's update starts counting next frame, so a
    // timer set by an action's callback keeps the same timing as one set by another timer.
    void beginFrame();
    void update(float dt);
    void clear();

private:
    struct Timer {
        const void* owner = nullptr;
        std::string key;
        Callback callback;
        double interval = 0;
        double delay = 0;
        double elapsed = 0;
        unsigned remaining = 0;  // firings left after the first
        bool firstDone = false;
        bool paused = false;
        bool removed = false;
        uint64_t generation = 0;
        uint64_t armedInFrame = 0;  // the frame in which it was (re)scheduled, 0 between frames
        std::weak_ptr<void> keepAlive;
        bool hasKeepAlive = false;
    };

    Timer* find(const void* owner, const std::string& key);
    const Timer* find(const void* owner, const std::string& key) const;
    void fire(size_t index, float dt);
    void retire(Timer& timer);  // marks it removed; erased after the update
    bool hasLive(const void* owner) const { return liveByOwner_.count(owner) != 0; }

    std::vector<std::unique_ptr<Timer>> timers_;
    // Timers not yet removed, per owner: most nodes have none, and a screen change pauses,
    // resumes and unschedules each of its thousands of nodes.
    std::unordered_map<const void*, size_t> liveByOwner_;
    uint64_t nextGeneration_ = 1;
    uint64_t frame_ = 0;
    bool frameOpen_ = false;
    bool updating_ = false;
};

}  // namespace engine
