#pragma once
// The screen base alone on any page: its header, tab bar and banner space with nothing of a
// screen's own, for tests of what every screen shares.

#include "frame/Common.h"

class BareScreen final : public Common {
public:
    // A scene holding a new screen of the context's page; null when it could not be made.
    static engine::ScenePtr createScene(const ScreenContext& context);

    using Common::Common;

    bool setupScreen() override;
};
