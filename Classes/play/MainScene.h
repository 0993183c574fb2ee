#pragma once
// The home screen (page 1): one scroll view with the square at its top, where the door stands
// between two characters beside the ranking button, and the class rows below it. Tapping the door
// is the game's manual production.

#include <cstdint>
#include <memory>
#include <vector>

#include "frame/Common.h"
#include "platform/widgets.h"
#include "services/GameConstants.h"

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
    // The tap that closes the door step of the tutorial.
    static constexpr int kTutorialTapCount = 15;

    // A scene holding a new main screen; null when the screen could not be set up. Callers set
    // the page to 1 first.
    static engine::ScenePtr createScene(const ScreenContext& context);
    static std::shared_ptr<MainScene> create(const ScreenContext& context);

    explicit MainScene(const ScreenContext& context) : Common(context) {}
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

    // The class panel: one row per class with its lock doors, status plate and level-up button.
    static constexpr int kTagRowLeftLabel = 2012;
    static constexpr int kTagRowRightLabel = 2013;
    void setHeadingLabel(int classNumber);
    void setClassesLabelHead(int classNumber);
    void updateClassesLabel(int classNumber);
    // The class dialog: the release of a class (in class order only) and units bought one at a time.
    void createClassesDialog(int classNumber);
    void setLabelClassesDialog(int classNumber, int level, int unitsOwned);
    // Opens the lock doors of the row of releaseClass.
    void releaseAnimation();

    // Walkers of the class rows (MainSceneWalkers.cpp). One more walker enters the row, tagged by
    // the units now owned; a row walker's walk; the depth tick.
    void addClassAnimation(int classNumber);
    void moveAnimation(int classNumber, int tag, int level);
    void updateZorder(float dt);
    // One more walker enters the row with this tag (the tag of the form above is 6000 + units).
    void addClassAnimation(int classNumber, int tag);
    void moveOutAnimation(int classNumber, int tag, int level);
    // Walkers of the square: a walk, the walk off the screen; a speech balloon over the character
    // beside the door (nothing shows it yet).
    void moveSquareAnimation(int classNumber, int tag, int level);
    void moveOutSquareAnimation(int classNumber, int tag, int level);
    void showBalloon(float dt);
    static constexpr int kTagWalkerBase = 6000;
    static constexpr int kWalkActionTag = 2016;
    // A walker as its walk steps know it: held weakly, so a step skips a walker that is gone.
    struct Walker {
        std::weak_ptr<engine::Sprite> sprite;
        int classNumber = 0;
        int tag = 0;
        int level = 1;
    };

    // The raid on the square and the boss (MainSceneRaid.cpp).
    static constexpr int kTagEnemy = 9000;
    static constexpr int kTagBoss = 1503;
    static constexpr int kTagRaidLoss = 2017;
    static constexpr int kEnemyDeathActionTag = 2025;
    // The set-up's raid start-up: the first wait, the rest of the stored wait, or the raid under
    // way shown again.
    void startRaidOnScreen();
    // A new wait before the next raid: scheduled (replacing a pending one) and stored, not
    // flushed; its length in seconds.
    int startRaidWait();
    void addEnemyAnimation(float dt);
    void moveEnemyAnimation(float dt);
    void enemyDeathAnimation();
    // Going to the background: the pending start and the enemy's steps are dropped; the enemy
    // stays until the return shows the raid as it then stands.
    void stopRaidSteps() override;
    // The tap buttons of the enemy and the boss (touch ends only).
    void enemyBtnEvent(engine::Widget* sender, engine::Widget::TouchEventType type);
    void bossBtnEvent(engine::Widget* sender, engine::Widget::TouchEventType type);

    // Non-owning pointers into this screen's tree.
    engine::ProgressTimer* enemyGauge = nullptr;
    engine::ProgressTimer* bossGauge = nullptr;
    engine::Sprite* mainChara01 = nullptr;
    engine::Button* btnDoor = nullptr;

    // Non-owning pointers into this screen's tree, set by setupScreen: the root of "Main.json",
    // the square and its ranking button.
    engine::Widget* mainRoot = nullptr;
    engine::ImageView* imgSquare = nullptr;
    engine::Button* btnRanking = nullptr;
    // The class level shown in the open class dialog.
    engine::ValueMap classLevelData;

private:
    // Handlers of the class panel and the class dialog (touch ends only).
    void lvUpBtnEvent(int classNumber);
    void lvUpTutorialBtnEvent();
    void releaseBtnEvent(int classNumber, long long price);
    void productionBtnEvent(int classNumber);
    void dialogCloseBtnEvent(engine::Button* close);
    // The left door has finished opening: the tutorial's door step, or the class's story.
    void releaseAnimationEnd();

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
    void clearRisingAmountsBelow(float top);
    // The door production of the stored door level ("production" L "value", leading digits).
    int64_t doorProduction() const;
    int doorLevel() const;

    // Walkers (MainSceneWalkers.cpp); the depth tick walks the walkers on the screen now.
    engine::Widget* classRow(int classNumber) const;
    int squareCap() const;
    using WalkerStep = void (MainScene::*)(const Walker&);
    // Walks to a random spot of an area (x from -left, y below depth), pauses, then takes `next`.
    void walkToRandomSpot(const Walker& walker, int left, uint32_t depth, WalkerStep next);
    void walkerArrived(const Walker& walker, float pause, WalkerStep next);
    void walkOnRow(const Walker& walker);
    void rowWalkerNext(const Walker& walker);
    void walkOutOfRow(const Walker& walker);
    void walkOnSquare(const Walker& walker);
    void squareWalkerNext(const Walker& walker);
    void walkOutOfSquare(const Walker& walker);
    Walker rowWalkerWithTag(int classNumber, int tag, int level);
    Walker squareWalkerWithTag(int classNumber, int tag, int level);
    void setSquareWalkerCount(int count);
    void setSquareNextTag(int tag);
    void resumeRaidAfterReturn();
    std::vector<Walker> rowWalkers_;
    std::vector<Walker> squareWalkers_;
    // The square's counters; GameManager shows them to the rest of the game.
    int squareWalkerCount_ = 1;
    int squareNextTag_ = 1;

    // Raid (MainSceneRaid.cpp). Each enemy gets a number; a step of an earlier enemy, or of a
    // raid that has ended, finds its number stale and does nothing.
    bool isFighting(uint64_t enemyNumber) const;
    void enemyAttack(uint64_t enemyNumber);
    void enemyAttackResult(uint64_t enemyNumber);
    void endRaidWithAllAttacks(engine::Sprite& enemy);
    void beatEnemy(engine::Sprite& enemy, engine::Widget* button);
    void showRaidLoss(const engine::Sprite& enemy, double loss);
    void offerVideoAfterRaid();
    // Takes the enemy off the square at once, or with a fade for a raid that ended while away.
    void removeEnemyNow();
    void withdrawEnemy();
    std::weak_ptr<engine::Sprite> enemy_;
    uint64_t enemyNumber_ = 0;
    bool enemyFighting_ = false;
    bool bossBeaten_ = false;
};
