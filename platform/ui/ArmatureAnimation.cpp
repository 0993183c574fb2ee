/*
 * Plays one movement at a time by adding up frame time and deriving the picture from it. start
 * resets the state and starts the owner's clock; each update then advances the time and reports
 * start, loop and completion to the callback. Both start and stop raise generation_, which is how
 * report notices that a callback changed the playback.
 */
#include "platform/armature.h"

#include <cmath>

#include "platform/log.h"

namespace engine {
namespace {
// Fixed frame steps add up with rounding error; a 0.5 s movement must end on the 30th frame at 60 a second.
constexpr float kTimeEpsilon = 1e-5f;
// Gives getCurrentMovementID something lasting to return a reference to before any movement is
// chosen.
const std::string kNoMovement;
}  // namespace

int ArmatureAnimation::getMovementCount() const { return static_cast<int>(owner_.data_->movements.size()); }

const std::string& ArmatureAnimation::getCurrentMovementID() const {
    return movement_ < 0 ? kNoMovement : owner_.data_->movements[static_cast<size_t>(movement_)].name;
}

void ArmatureAnimation::play(const std::string& movementName, int loop) {
    const auto& movements = owner_.data_->movements;
    for (size_t i = 0; i < movements.size(); ++i) {
        if (movements[i].name == movementName) {
            start(static_cast<int>(i), loop);
            return;
        }
    }
    logError("Armature %s: no movement %s", owner_.data_->name.c_str(), movementName.c_str());
}

void ArmatureAnimation::playWithIndex(int index, int loop) {
    if (index < 0 || index >= getMovementCount()) {
        logError("Armature %s: no movement number %d (it has %d)", owner_.data_->name.c_str(), index, getMovementCount());
        return;
    }
    start(index, loop);
}

void ArmatureAnimation::start(int index, int loop) {
    const MovementData& movement = owner_.data_->movements[static_cast<size_t>(index)];
    ++generation_;
    movement_ = index;
    // A negative loop takes the movement's own setting, 0 plays once and a positive value repeats.
    looping_ = loop < 0 ? movement.loop : loop > 0;
    playing_ = true;
    paused_ = false;
    complete_ = false;
    // START waits for the first update, so a callback set just after play still receives it.
    startPending_ = true;
    elapsed_ = 0;
    owner_.resolveFrames(movement);
    owner_.startClock();
}

// movement_ and elapsed_ are kept, so the armature goes on showing the frame it stopped at.
void ArmatureAnimation::stop() {
    ++generation_;
    playing_ = false;
    startPending_ = false;
    owner_.stopClock();
}

int ArmatureAnimation::getCurrentFrameIndex() const {
    if (movement_ < 0 || owner_.frames_.empty()) return -1;
    const MovementData& movement = owner_.data_->movements[static_cast<size_t>(movement_)];
    const int count = static_cast<int>(owner_.frames_.size());
    // A zero duration would divide by zero below; it shows the first frame until completion, then
    // the last.
    if (movement.duration <= 0) return complete_ ? count - 1 : 0;
    const float share = movement.duration / static_cast<float>(count);
    // Five frames over 0.5 s get 0.1 s each, so 0.25 s falls on index 2. At 0.5 s the result is 5,
    // which the cap below turns into 4.
    const int index = static_cast<int>(std::floor((elapsed_ + kTimeEpsilon) / share));
    return std::min(index, count - 1);
}

bool ArmatureAnimation::report(MovementEventType type) {
    if (!callback_) return true;
    const uint64_t generation = generation_;
    const MovementCallback callback = callback_;  // the callback may replace itself
    const std::string name = getCurrentMovementID();
    callback(&owner_, type, name);
    // False when the callback called start or stop. The animation must outlive the call, since
    // generation_ is read after it.
    return generation == generation_;
}

void ArmatureAnimation::update(float dt) {
    if (!playing_ || paused_) return;
    if (startPending_) {
        startPending_ = false;
        // Leaving here keeps this dt from being added to a movement the callback has just started.
        if (!report(MovementEventType::START)) return;
    }
    const MovementData& movement = owner_.data_->movements[static_cast<size_t>(movement_)];
    elapsed_ += dt;
    if (elapsed_ + kTimeEpsilon < movement.duration) return;
    if (!looping_) {
        elapsed_ = movement.duration;
        playing_ = false;
        complete_ = true;
        // The clock stops before COMPLETE is reported. In the other order, a callback that plays
        // the next movement would have its new clock stopped.
        owner_.stopClock();
        report(MovementEventType::COMPLETE);
        return;
    }
    // At most one loop a frame; a movement shorter than a frame simply loops every frame.
    elapsed_ = movement.duration > 0 ? std::fmod(std::max(0.0f, elapsed_ - movement.duration), movement.duration) : 0;
    // Reported last, after the leftover time is stored, so a movement started by the callback
    // keeps its own elapsed time of 0.
    report(MovementEventType::LOOP_COMPLETE);
}

}  // namespace engine
