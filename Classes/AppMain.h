#pragma once
// The program's start hook and the process-wide state it owns.

#include "platform/application.h"

// Makes the application object; the platform launches it once the drawing surface exists.
engine::Application* createApplication();
// Forgets every game singleton, as the end of the process would (tests restart in-process).
void resetGameProcessState();
