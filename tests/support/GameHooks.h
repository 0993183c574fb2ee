#pragma once
// What the driver needs of the game itself: how to start it and how to forget its process state.

#include <functional>

#include "platform/application.h"

namespace testing_support {

std::function<engine::Application*()> defaultApplicationFactory();
std::function<void()> defaultGameStateReset();
// Fills the screen base's table of screens, for tests that build screens without the start hook.
void registerGameScreens();

}  // namespace testing_support
