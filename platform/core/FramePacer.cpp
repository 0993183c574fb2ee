#include "platform/frame_pacer.h"

#include <algorithm>

namespace engine {
namespace {
constexpr double kDefaultRefreshHz = 60.0;
// A wake-up this early still counts as on time, so a sleep's rounding does not cost a refresh.
constexpr double kEarlySeconds = 0.001;
}  // namespace

double FramePacer::refreshIntervalFor(int refreshRateHz) {
    return 1.0 / (refreshRateHz > 0 ? double(refreshRateHz) : kDefaultRefreshHz);
}

FramePacer::FramePacer(double stepSeconds, double refreshSeconds, int maxCatchUpSteps)
    : step_(stepSeconds), refresh_(refreshSeconds), maxCatchUp_(std::max(1, maxCatchUpSteps)) {}

int FramePacer::takeDueSteps(double now) {
    if (!started_) {
        started_ = true;
        nextStepAt_ = now;
        nextPresentAt_ = now;
    }
    // Frames missed while the loop was stuck or the window hidden are not replayed.
    if (now - nextStepAt_ >= step_ * maxCatchUp_) nextStepAt_ = now - step_ * (maxCatchUp_ - 1);
    int steps = 0;
    // Steps are counted on their own grid, so game time keeps to the wall whatever the sleeps.
    while (nextStepAt_ <= now + kEarlySeconds && steps < maxCatchUp_) {
        nextStepAt_ += step_;
        ++steps;
    }
    if (steps > 0) framePending_ = true;
    return steps;
}

bool FramePacer::presentDue(double now) const { return framePending_ && now + kEarlySeconds >= nextPresentAt_; }

void FramePacer::presented(double now) {
    framePending_ = false;
    // The next refresh on the display's grid; after a late present the grid starts again from it,
    // so a stall is not followed by a burst.
    nextPresentAt_ = std::max(nextPresentAt_ + refresh_, now + refresh_ - kEarlySeconds * 2);
}

double FramePacer::secondsUntilDue(double now) const {
    if (!started_) return 0;
    double due = nextStepAt_;
    if (framePending_) due = std::min(due, nextPresentAt_);
    return std::max(0.0, due - kEarlySeconds - now);
}

}  // namespace engine
