#pragma once
// The second screen of every start: plays the loading animation while the game's sprite sheets
// decode on worker threads and, from its second movement event, adds them (waiting for any still
// decoding) and moves on to the prologue (until the opening story has been seen once) or to the
// main screen.

#include <memory>
#include <string>

#include "frame/Common.h"
#include "platform/armature.h"

class LoadingScene final : public Common {
public:
    static constexpr const char* kSheet = "animation/loading.plist";
    static constexpr const char* kArmatureFile = "animation/VelkorinaLoading.ExportJson";
    static constexpr const char* kArmatureName = "VelkorinaLoading";
    // The sheets every later screen draws from, in the order they are loaded.
    static constexpr const char* kGameSheets[] = {
        "classes/class_dialog01.plist", "classes/class_dialog02.plist", "classes/class_icon.plist",
        "classes/classes.plist",        "item/item_dialog.plist",       "item/item_icon.plist",
        "common/common.plist",          "common/dialog.plist",          "common/head_foot.plist",
        "common/scenario01.plist",      "common/scenario02.plist",      "stage/stage.plist",
        "stage/shop.plist",             "stage/record.plist",
    };

    // A scene holding a new loading screen; null when it could not be made.
    static engine::ScenePtr createScene(const ScreenContext& context);
    static std::shared_ptr<LoadingScene> create(const ScreenContext& context);

    using Common::Common;

    bool setupScreen() override;
    void onScreenShown() override;
    void onScreenLeave() override;
    // The animation's movement callback: only the number of events counts, not their kind.
    void onLoadingAnimationEvent(engine::Armature* armature, engine::MovementEventType type,
                                 const std::string& movementName);

    int movementEventCount() const { return movementEventCount_; }
    // The screen this one moves on to, once it has.
    const engine::ScenePtr& nextScene() const { return nextScene_; }

private:
    void loadGameSheets();
    // Builds the next screen and replaces this one by it; runs at most once.
    void moveOn();

    int movementEventCount_ = 0;
    engine::ScenePtr nextScene_;
    // The animation keeps reporting while it loops; only the first move counts.
    bool movedOn_ = false;
    engine::Armature* armature_ = nullptr;
};
