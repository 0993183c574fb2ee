#pragma once
// The table of screen makers: the screen base builds screens through it, so it never names a
// screen's class. The start hook fills it at launch; a screen that is not in it cannot be opened.

#include "platform/scene.h"

// The screens that other screens open. The four tab screens carry their page id.
enum class ScreenId { Main = 1, Classes = 2, Shop = 3, Records = 4, Prologue = 5, Ending = 6 };

class ScreenMakers final {
public:
    // Makes a scene holding a new screen; null when it could not be made.
    using Maker = engine::ScenePtr (*)();

    static void add(ScreenId screen, Maker maker);
    // A new scene of the screen; null, with one log line, when no maker is registered for it or
    // the screen could not be made (the caller keeps the running screen).
    static engine::ScenePtr make(ScreenId screen);
    // The screen opened by a tab page (1 to 4); false for any other page.
    static bool screenOfPage(int page, ScreenId& screen);
    // Forgets every maker (a new process in tests).
    static void clear();
};
