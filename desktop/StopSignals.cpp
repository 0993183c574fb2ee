#include "StopSignals.h"

#include <csignal>

namespace {

volatile std::sig_atomic_t stopSignal = 0;

void onStopSignal(int number) { stopSignal = number; }

}  // namespace

void StopSignals::install() {
    struct sigaction action {};
    action.sa_handler = onStopSignal;
    sigemptyset(&action.sa_mask);
    // Once handled, the next one takes the default way out.
    action.sa_flags = SA_RESTART | SA_RESETHAND;
    sigaction(SIGTERM, &action, nullptr);
    sigaction(SIGINT, &action, nullptr);
    // The terminal closed: the player is gone as surely as after SIGTERM.
    sigaction(SIGHUP, &action, nullptr);
}

bool StopSignals::requested() { return stopSignal != 0; }

int StopSignals::received() { return stopSignal; }
