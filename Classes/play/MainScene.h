#pragma once
// The home screen (page 1): one scroll view with the square at its top, where the door stands
// between two characters beside the ranking button, and the class rows below it. Tapping the door
// is the game's manual production.

#include <memory>

#include "frame/Common.h"
#include "platform/widgets.h"

namespace engine {
class ProgressTimer;
class Sprite;
}  // namespace engine

class MainScene final : public Common {
public:
    static constexpr int kTagMainRoot = 1001;
    static constexpr int kMainRootZ = 5;
    // The rising amount label of a door tap, over the door.
    static constexpr int kTagRisingAmount = 4160;
    static constexpr int kSoundDoorTap = 26;
    static constexpr int kSoundButton = 21;
    // The tap that closes the door step of the tutorial.
    static constexpr int kTutorialTapCount = 15;

    // A scene holding a new main screen; null when the screen could not be set up. Callers set
    // the page to 1 first.
    static engine::ScenePtr createScene();
    static std::shared_ptr<MainScene> create();

    MainScene() = default;
    ~MainScene() override = default;

    bool setupScreen() override;
    void onScreenShown() override;

    // Every touch event scrolls the view to its top; only a touch end counts, and only once the
    // tutorial allows the door.
    void doorBtnEvent(engine::Widget* sender, engine::Widget::TouchEventType type);
    void rankingBtnEvent(engine::Widget* sender, engine::Widget::TouchEventType type);

    // The class rows and their walkers, the square's walkers and the boss: their bodies come with
    // the class panel, the walkers and the raids.
    void setClassBtnEvent();
    void showSquareAnimation();
    void addSquareAnimation();
    void showBossChara();

    // Non-owning pointers into this screen's tree.
    engine::ProgressTimer* enemyGauge = nullptr;
    engine::ProgressTimer* bossGauge = nullptr;
    engine::Sprite* mainChara01 = nullptr;
    engine::Button* btnDoor = nullptr;

private:
    // (1136 - window height) - banner offset: what the scroll content and the square move by.
    float contentShift() const;
    void showDoorPicture();
    void placeDoorCharacters();
    void showTutorialStoryOrScreenshot();
    void followUpEnding();

    // The door tap's steps after the sound.
    void addDoorProduction(int64_t amount);
    int64_t countDoorTap();
    void advanceTutorialOnDoorTap(int64_t tapCount);
    void showClassTabBadgeAtUnlock(int64_t tapCount);
    void showRisingAmount(int64_t amount);
    // The door production of the stored door level ("production" L "value", leading digits).
    int64_t doorProduction() const;
    int doorLevel() const;
};
