#pragma once
// A screen of the classes, shop or records page with nothing of its own yet: the screen base's
// header, tab bar and banner space, so the game can be played across every tab.

#include "frame/Common.h"

class BareScreen final : public Common {
public:
    // A scene holding a new screen of the page set in GameManager; null when it could not be made.
    static engine::ScenePtr createScene();

    bool setupScreen() override;
};
