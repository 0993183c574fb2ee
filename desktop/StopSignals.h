#pragma once
// SIGTERM, SIGINT and SIGHUP ask the frame loop to stop, so the program goes through the
// background, flushes the store and ends normally instead of dying where it stands. The same
// signal a second time ends it at once.

class StopSignals final {
public:
    static void install();
    static bool requested();
    // The signal that asked, or 0.
    static int received();
};
