#pragma once
// Holds what is written to the standard error stream while it captures, so that the chatter a
// library prints by itself when a device is missing (ALSA, the display libraries) can be dropped
// and only passed on when it matters. Whole-process: use it briefly, around start-up calls.

#include <cstdio>
#include <string>

namespace engine {

class StderrCapture final {
public:
    // Starts capturing; when it cannot, the stream stays as it was and release() gives "".
    StderrCapture();
    // Ends the capture and drops what was not taken.
    ~StderrCapture();
    StderrCapture(const StderrCapture&) = delete;
    StderrCapture& operator=(const StderrCapture&) = delete;

    // Ends the capture: the stream is the terminal again. What was written meanwhile.
    std::string release();

private:
    std::FILE* held_ = nullptr;
    int saved_ = -1;
};

}  // namespace engine
