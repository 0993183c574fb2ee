#pragma once
// SIGTERM and SIGINT ask the frame loop to stop, so the program flushes the store and ends
// normally instead of dying where it stands. A second signal of either kind ends it at once.

class StopSignals final {
public:
    static void install();
    static bool requested();
    // The signal that asked, or 0.
    static int received();
};
