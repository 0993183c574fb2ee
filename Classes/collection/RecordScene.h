#pragma once
// The records screen (page 4): one scroll view holding, from the top, the new-game and ranking
// panel, the last four raids, the completion panel, ten lifetime statistics and six lines of story
// icons from which released classes' stories, the prologue and (once seen) the ending replay.
// Four of the statistics follow the game live while the screen is shown.

#include <memory>
#include <string>

#include "frame/Common.h"
#include "frame/ScreenMakers.h"
#include "platform/label.h"
#include "platform/widgets.h"
#include "services/GameConstants.h"

class RecordScene final : public Common {
public:
    static constexpr int kTagRecordRoot = 1004;
    static constexpr int kRecordRootZ = 5;
    static constexpr int kStoryLines = 6;
    static constexpr int kStoryLineHeight = 193;
    // Labels of the completion panel and the statistics titles; the statistics values are
    // tagged 9999 - row (row 1 is 9998, row 10 is 9989).
    static constexpr int kTagPanelLabel = 2100;
    static constexpr int kTagStatusValueBase = 9999;
    static constexpr int kStatusRows = 10;
    static constexpr int kRaidSlots = 4;
    // The icon and badge of an unlocked story button.

    // A scene holding a new records screen; null when the screen could not be set up. Callers
    // set the page to 4 first.
    static engine::ScenePtr createScene(const ScreenContext& context);
    static std::shared_ptr<RecordScene> create(const ScreenContext& context);

    explicit RecordScene(const ScreenContext& context);
    ~RecordScene() override = default;

    bool setupScreen() override;
    void onScreenShown() override;

    void setHeadingLabel();
    // The four story icons of line i (0 to 5): classes 2i + 1 and 2i + 2, their stories 1 and 4;
    // on the last line the prologue and the ending stand in for class 12.
    void setBtnEvent(int line);

    // The three panels, filled once when the screen is set up (RecordSceneStats.cpp).
    void setEnemyLabel();
    void setCompleteLabel();
    void setStatusLabel();

    // Observers: each rewrites one statistics value.
    void updateStatusLabel(void* object);
    void updateHighestStatusLabel(void* object);
    void updateLostStatusLabel(void* object);
    void updateAttackStatusLabel(void* object);

    engine::Widget* recordShareRoot = nullptr;
    engine::Widget* recordEnemyRoot = nullptr;
    engine::Widget* recordCompleteRoot = nullptr;
    engine::Widget* recordStatusRoot = nullptr;
    engine::Layout* layoutComplete = nullptr;
    engine::Layout* layoutStatus = nullptr;
    engine::Button* btnNewGame = nullptr;
    engine::Button* btnRecordRanking = nullptr;

    // The root of "Class.json" on this screen, set by setupScreen.
    engine::Widget* recordRoot = nullptr;

private:
    void classScenarioBtnEvent(int classNumber, int part);
    void prologueReplayBtnEvent();
    void endingReplayBtnEvent();
    void newGameBtnEvent();
    void rankingBtnEvent();

    // Loads a panel and adds it to the scroll view at its height; null when it cannot be loaded.
    engine::Widget* addPanel(const char* file, float y);
    bool storyUnlocked(int classNumber, int part) const;
    void unlockStoryButton(engine::Button& button, int classNumber, int part);
    // Leaves this screen for a replayed prologue or ending; once the screen is being left
    // (a replay, a tab, the new game) no press does anything more.
    void leaveForReplay(ScreenId screen, float fadeSeconds);
    bool isLeaving() const { return tabBar().swapPending(); }
    // The text of statistics row 1 to 10, and its value label rewritten with it.
    std::string statusText(int row);
    void rewriteStatus(int row);
    void addSlotLabels(engine::Widget& slot, int raid);
    // A black label of the game's font that wraps at `width` points.
    engine::LabelPtr panelLabel(const std::string& text, int size, engine::TextHAlignment alignment, float width);

    // (1136 - window height) - banner height once ads are removed: every panel and line moves by it.
    float contentShift_ = 0.0f;
};
