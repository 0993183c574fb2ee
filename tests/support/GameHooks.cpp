/*
 * Wraps the game's own functions for GameDriver, which launches, resets and registers screens
 * through these hooks.
 */
#include "support/GameHooks.h"

#include "AppMain.h"

namespace testing_support {

std::function<engine::Application*()> defaultApplicationFactory() {
    return [] { return createApplication(); };
}

std::function<void()> defaultGameStateReset() {
    return [] { resetGameProcessState(); };
}

void registerGameScreens() { registerScreens(); }

}  // namespace testing_support
