#pragma once
// The program's start hook and the process-wide state it owns.

#include "platform/application.h"

// Fills the screen base's table of screen makers with every screen of the game.
void registerScreens();
// Makes the application object (after registering the screens); the platform launches it once the drawing surface exists.
engine::Application* createApplication();
// Forgets every game singleton, as the end of the process would (tests restart in-process).
void resetGameProcessState();
