#pragma once
// An application object that builds one screen straight away over a store the test prepares,
// with the tutorial ended. Going away and coming back can stand in for the application object
// and the settling of an absence: going away stops the raid, and the settling may leave a raid
// under way on return.

#include <string>

#include "frame/ScreenContext.h"
#include "platform/application.h"
#include "platform/scene.h"
#include "support/PlayerSetups.h"

namespace testing_support {

struct ScreenTestSetup {
    std::string windowTitle = "Screen test";
    int page = 1;
    // Makes the screen's scene for the page; the default is the game's screen of the page.
    engine::ScenePtr (*makeScene)(const ScreenContext& context) = nullptr;
    StoreSetup prepare;
    // Going away stops the raid and coming back runs settleOnReturn, as the application would.
    bool standInForAbsence = false;
    StoreSetup settleOnReturn;
};

class ScreenTestApp final : public engine::Application {
public:
    using Setup = ScreenTestSetup;
    // Read at every launch; tests set it before they boot and reset it after.
    static inline Setup setup;

    bool launch() override;
    void enterBackground() override;
    void enterForeground() override;
};

}  // namespace testing_support
