#pragma once
// The table of screen makers: the screen base builds screens through it, so it never names a
// screen's class. The start hook fills it at launch; a screen that is not in it cannot be opened.

#include "frame/ScreenContext.h"
#include "platform/scene.h"

// The screens that other screens open. The four tab screens carry their page id.
enum class ScreenId { Main = 1, Classes = 2, Shop = 3, Records = 4, Prologue = 5, Ending = 6 };

class ScreenMakers final {
public:
    // Makes a scene holding a new screen made with the context; null when it could not be made.
    using Maker = engine::ScenePtr (*)(const ScreenContext& context);

    static void add(ScreenId screen, Maker maker);
    // A new scene of the screen, made for the screen's page; null, with one log line, when no
    // maker is registered for it or the screen could not be made (the caller keeps the running
    // screen).
    static engine::ScenePtr make(ScreenId screen);
    // The screen opened by a tab page (1 to 4); false for any other page.
    static bool screenOfPage(int page, ScreenId& screen);
    // The page a screen is built for: its tab's page, the story page for the prologue and ending.
    static int pageOf(ScreenId screen);
    // Forgets every maker (a new process in tests).
    static void clear();
};
