#pragma once
// When a window's loop runs its fixed frames and when it presents: the frames follow the wall
// clock exactly (at most a few are caught up, the rest are dropped), and a picture is presented
// only when a frame has run since the last one and at most once per display refresh, whether or
// not the renderer waits for the display. Between the two the loop sleeps. Times are the steady
// clock's seconds; nothing here reads a clock.

#include <cstdint>

namespace engine {

class FramePacer final {
public:
    // The refresh rate in Hz when the display tells one (0 or less: it did not, 60 is taken).
    static double refreshIntervalFor(int refreshRateHz);

    FramePacer(double stepSeconds, double refreshSeconds, int maxCatchUpSteps = 4);

    // The fixed frames due at `now`; each call counts them as run.
    int takeDueSteps(double now);
    // True when a frame has run since the last present and the display's next refresh has come.
    bool presentDue(double now) const;
    void presented(double now);
    // How long the loop may sleep before a frame or a present falls due (0 when one is due).
    double secondsUntilDue(double now) const;

    double stepSeconds() const { return step_; }
    double refreshSeconds() const { return refresh_; }

private:
    double step_;
    double refresh_;
    int maxCatchUp_;
    bool started_ = false;
    double nextStepAt_ = 0;
    double nextPresentAt_ = 0;
    bool framePending_ = false;
};

}  // namespace engine
