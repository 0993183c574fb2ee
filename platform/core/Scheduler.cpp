/*
 * Runs callbacks after delays and at intervals, each timer known by an owner and a key. schedule
 * arms a timer, beginFrame opens a frame, and update adds the time step, fires what is due and
 * closes the frame. Timers are marked when they end and erased after the update loop, so callbacks
 * can schedule and unschedule freely while it runs by index. A count of live timers per owner lets
 * calls for owners without timers return early.
 */
#include "platform/scheduler.h"

#include <algorithm>

namespace engine {
namespace {
// Fixed frame steps add up with rounding error; 0.05 s must fire on the third 1/60 s frame.
constexpr double kTimeEpsilon = 1e-6;
}

// Marked timers are passed over, so a key can be used again at once. The pointer stays valid when
// timers_ grows, as each timer is allocated separately.
Scheduler::Timer* Scheduler::find(const void* owner, const std::string& key) {
    for (auto& t : timers_) {
        if (!t->removed && t->owner == owner && t->key == key) return t.get();
    }
    return nullptr;
}

const Scheduler::Timer* Scheduler::find(const void* owner, const std::string& key) const {
    for (const auto& t : timers_) {
        if (!t->removed && t->owner == owner && t->key == key) return t.get();
    }
    return nullptr;
}

void Scheduler::schedule(const void* owner, const std::string& key, Callback callback, float interval,
                         unsigned repeat, float delay, bool paused, std::weak_ptr<void> keepAlive) {
    // Scheduling a live key again rearms that timer in place, with a new callback and its time
    // starting from zero.
    Timer* timer = find(owner, key);
    if (timer == nullptr) {
        timers_.push_back(std::make_unique<Timer>());
        timer = timers_.back().get();
        timer->owner = owner;
        timer->key = key;
        ++liveByOwner_[owner];
    }
    timer->callback = std::move(callback);
    timer->interval = std::max(0.0f, interval);
    timer->delay = std::max(0.0f, delay);
    timer->elapsed = 0;
    // Counts the calls after the first: repeat 2 gives three calls, and repeat 0 gives one.
    timer->remaining = repeat;
    timer->firstDone = false;
    timer->paused = paused;
    timer->generation = nextGeneration_++;
    // A timer armed in an open frame sits out that frame's update, so its delay counts from the
    // next one.
    timer->armedInFrame = frameOpen_ ? frame_ : 0;
    // Records whether the owner was shared at all; without this, fire could not tell a dead owner
    // from one that never had a shared_ptr. Must be read before the move below.
    timer->hasKeepAlive = !keepAlive.expired();
    timer->keepAlive = std::move(keepAlive);
}

void Scheduler::scheduleOnce(const void* owner, const std::string& key, Callback callback, float delay,
                             bool paused, std::weak_ptr<void> keepAlive) {
    schedule(owner, key, std::move(callback), 0.0f, 0, delay, paused, std::move(keepAlive));
}

void Scheduler::retire(Timer& timer) {
    // A second call must not lower the owner's count again.
    if (timer.removed) return;
    timer.removed = true;
    auto it = liveByOwner_.find(timer.owner);
    if (it != liveByOwner_.end() && --it->second == 0) liveByOwner_.erase(it);
}

void Scheduler::unschedule(const void* owner, const std::string& key) {
    if (!hasLive(owner)) return;
    if (Timer* t = find(owner, key)) retire(*t);
}

void Scheduler::unscheduleAll(const void* owner) {
    if (!hasLive(owner)) return;
    for (auto& t : timers_) {
        if (t->owner == owner) retire(*t);
    }
}

bool Scheduler::isScheduled(const void* owner, const std::string& key) const {
    return hasLive(owner) && find(owner, key) != nullptr;
}

size_t Scheduler::timerCount() const {
    return static_cast<size_t>(std::count_if(timers_.begin(), timers_.end(), [](const auto& t) { return !t->removed; }));
}

void Scheduler::pause(const void* owner) {
    if (!hasLive(owner)) return;
    for (auto& t : timers_) {
        // The elapsed time is kept, and update adds none while paused, so resume continues the
        // wait where it stopped.
        if (t->owner == owner) t->paused = true;
    }
}

void Scheduler::resume(const void* owner) {
    if (!hasLive(owner)) return;
    for (auto& t : timers_) {
        if (t->owner == owner) t->paused = false;
    }
}

void Scheduler::fire(size_t index, float dt) {
    Timer& timer = *timers_[index];
    // Holds the owner for the whole call, even if the callback drops its last other reference.
    std::shared_ptr<void> hold = timer.keepAlive.lock();
    if (timer.hasKeepAlive && !hold) {
        retire(timer);  // the owner is gone
        return;
    }
    // The first call is not counted. With remaining 2, the calls leave 2, 1 and 0, and the third
    // retires the timer.
    if (timer.firstDone && timer.remaining != kRepeatForever) --timer.remaining;
    timer.firstDone = true;
    // Retired before the call, so the callback finds its key free and may schedule it anew.
    if (timer.remaining == 0) retire(timer);
    const uint64_t generation = timer.generation;
    Callback callback = timer.callback;  // the timer may be replaced from inside the call
    callback(dt);
    // A callback that re-scheduled its own key made a new generation: keep that one.
    Timer& after = *timers_[index];
    if (after.generation != generation && after.removed) {
        after.removed = false;
        ++liveByOwner_[after.owner];
    }
}

void Scheduler::beginFrame() {
    ++frame_;
    frameOpen_ = true;
}

void Scheduler::update(float dt) {
    updating_ = true;
    const size_t count = timers_.size();  // timers added during this update start next frame
    for (size_t i = 0; i < count; ++i) {
        Timer& timer = *timers_[i];
        if (timer.removed || timer.paused) continue;
        if (frameOpen_ && timer.armedInFrame == frame_) continue;  // set during this frame
        timer.elapsed += dt;
        // The first call waits for the delay, later ones for the interval.
        const double due = timer.firstDone ? timer.interval : timer.delay;
        if (timer.elapsed + kTimeEpsilon < due) continue;
        // The overshoot carries over to keep the average rate. With interval and delay 0.1 and
        // steps of 0.03, calls come on frames 4, 7 and 10.
        timer.elapsed = std::max(0.0, timer.elapsed - due);
        // After a step of 1.0 with interval 0.1, the 0.9 left over is dropped and one call is
        // made, not ten.
        if (timer.elapsed > timer.interval + kTimeEpsilon) timer.elapsed = 0;  // never replay a backlog
        fire(i, dt);
    }
    updating_ = false;
    frameOpen_ = false;
    std::erase_if(timers_, [](const auto& t) { return t->removed; });
}

void Scheduler::clear() {
    liveByOwner_.clear();
    if (updating_) {
        // update is still indexing the list, so the timers are marked here and erased when its
        // loop ends.
        for (auto& t : timers_) t->removed = true;
        return;
    }
    timers_.clear();
}

}  // namespace engine
