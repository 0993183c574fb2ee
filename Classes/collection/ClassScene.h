#pragma once
// The classes screen (page 2): one long scroll view with a header block, the eight door items in
// two rows of four, and one row of four level buttons for each of the eleven classes. Each button
// shows by its icon, badge and picture whether its door item or level is owned, can be bought
// now or is still locked, and opens the dialog that sells it (ClassSceneLevelDialog.cpp,
// ClassSceneDoorDialog.cpp, with the pieces both share in ClassSceneDialogParts.cpp). The screen
// is built anew on every visit; during a visit only the purchases made here change the buttons.

#include <memory>
#include <string>

#include "frame/Common.h"
#include "services/PurchaseFlow.h"
#include "platform/scene.h"
#include "platform/value.h"
#include "services/GameConstants.h"

namespace engine {
class Button;
class Widget;
}  // namespace engine

class ClassScene final : public Common {
public:
    static constexpr int kTagClassRoot = 1002;
    static constexpr int kClassRootZ = 5;
    // Row c of the scroll view carries the tag kTagLineBase + c.
    static constexpr int kDoorItemCount = 8;
    // Door items 1 to 4 are bought here; 5 to 8 come with reincarnations.
    static constexpr int kBuyableDoorItems = 4;

    // The heart questions of the class and door-item dialogs: the name each yes posts to this screen
    // and what it takes from the dialog beneath.
    static constexpr ConfirmedAction kClassEvolution{"classEvolution", true, true};
    static constexpr ConfirmedAction kProductionEvolution{"productionEvolution", false, true};

    // A scene holding a new classes screen; null when the screen could not be set up.
    static engine::ScenePtr createScene(const ScreenContext& context);
    static std::shared_ptr<ClassScene> create(const ScreenContext& context);

    // Observes the heart confirmations of its two dialogs.
    explicit ClassScene(const ScreenContext& context);
    ~ClassScene() override = default;

    bool setupScreen() override;
    void onScreenShown() override;

    void setHeadingLabel();
    // The wall button and the eight door item buttons.
    void setBtnEvent();
    // The four level buttons of class c; a class with no units keeps the row the layout draws.
    void setBtnEvent(int classNumber);
    // Marks level v of class c owned after its release; the next level becomes buyable when the
    // class has the units for it.
    void updateClassIcon(int classNumber, int level);
    // Marks door item n (1 to 4) owned after its purchase.
    void updateProductionIcon(int item);

    // --- the class level dialog (ClassSceneLevelDialog.cpp) ---
    void createClassListDialog(int classNumber, int level);
    void setLabelClassListDialog(int classNumber, int level);
    // Observer of "classEvolution": the level confirmed in hearts.
    void classHeartEvolution();
    // Every level of every class is owned: the home tab's badge and the boss.
    void lastCharaRelease();

    // --- the door item dialog (ClassSceneDoorDialog.cpp) ---
    void createProductionDialog(int item);
    void setLabelProductionDialog(int item);
    // Observer of "productionEvolution": the door item confirmed in hearts.
    void productionEvolution();

    // What a heart question of this screen asks for: a class level, or a door item (its level,
    // the door level before it and its settings entry).
    struct HeartGood {
        int classNumber = 0;
        int level = 0;
        int doorLevel = 0;
        engine::ValueMap entry;
    };
    common::PendingPurchase<HeartGood>& heartPurchase() { return heartPurchase_; }

    // Non-owning pointers into this screen's tree, set by setupScreen.
    engine::Widget* classHeaderRoot = nullptr;
    engine::Button* btnWall = nullptr;

    // The root of "Class.json" and the door-item block, set by setupScreen.
    engine::Widget* classRoot = nullptr;
    engine::Layout* productionLayout = nullptr;
    // The class level shown in the open class dialog.
    engine::ValueMap classLevelData;

private:
    // Handlers of the screen's buttons (touch ends only).
    void wallBtnEvent();
    void productionItemBtnEvent(int item);
    void classLevelBtnEvent(int classNumber, int level);

    // Buttons and rows by number; null when the layout lacks them.
    engine::Button* levelButton(int classNumber, int level) const;
    engine::Button* doorItemButton(int row, int column) const;
    void addRows(float offset, int& innerHeight);
    void setDoorItemButton(int row, int column);
    void setLevelButton(int classNumber, int level, int units, int ownedLevel);
    void pointTutorialArrowAt(engine::Button& button);

    // Dialog pieces shared by both dialogs.
    bool loadPurchaseDialog(const char* what);
    void removeOpenDialog();
    void addDialogPicture(const std::string& frame, engine::SpriteFrameCache* cache, bool owned);
    void addDialogName(const std::string& name);
    void addPanelText(const std::string& text, int tag, float drop, bool hangsFromTop);
    void showHeartPrice(int price);
    void showLockedPayButton();
    // The pay button's press: pays `price` in count, unflushed (the good's store write flushes
    // both at once), and hides the pay buttons; false, with the "not enough" feedback, when the
    // count does not cover it or a press is already being handled.
    bool payInCount(long long price);
    void attachDialogClose();
    void dialogCloseBtnEvent(engine::Button* close);
    // Remembers the open dialog as the one a heart confirmation was asked for.
    void awaitHeartConfirmation();
    // True, once, when the confirmation's report comes for the dialog still open that asked for
    // it; a report for a dialog closed or replaced meanwhile, or a second report, finds none.
    bool takeHeartConfirmation(const char* action);

    // Level dialog (ClassSceneLevelDialog.cpp).
    void classLevelReleaseBtnEvent(int classNumber, int level);
    void classLevelHeartBtnEvent(int price, int classNumber, int level);
    // The released level in the store, with the boss when it is the last one and the new rate, in
    // one flush; a payment in count made just before (unflushed) lands in the same transaction.
    void storeLevel(int classNumber, int level);
    // What the player sees of a release, once it is stored and paid: badges, the effect, the
    // icons, the level-4 story, the tutorial's step and the analytics event.
    void showLevelReleased(int classNumber, int level);
    void moveTutorialOnToHome();

    // Door item dialog (ClassSceneDoorDialog.cpp).
    void productionItemReleaseBtnEvent(int item, int doorLevel, const engine::ValueMap& entry);
    void productionItemHeartBtnEvent(int price, int item, int doorLevel, const engine::ValueMap& entry);
    // The door level raised to `item` and the new rate in one flush, then what the player sees.
    void storeDoorLevel(int item);
    void showDoorLevelRaised(int item, int doorLevelBefore, const engine::ValueMap& entry, const char* paidWith);

    // The dialog whose heart confirmation is awaited, and what its question asked.
    std::weak_ptr<engine::Widget> heartDialog_;
    common::PendingPurchase<HeartGood> heartPurchase_;
};
