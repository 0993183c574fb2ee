#pragma once
// The shop (page 3): one scroll view holding the heart panel (the heart counter and the buttons
// that buy hearts, open the offer wall, share and review), the goods panel (two boosts, enemy
// and ad removal, four instant-production charges), the defence panel and three lines of
// class-item buttons. Purchases confirmed in a dialog reach the screen as notifications.
//
// Files: ShopScene.cpp (construction, heart panel), ShopSceneLabels.cpp (panel labels and
// counters), ShopSceneButtons.cpp (button states and handlers), ShopSceneBoosts.cpp (the boost
// dialog, its heart purchase and use, the share boost, the countdowns), ShopSceneLater.cpp (goods
// whose dialogs are not built yet).

#include <memory>
#include <string>

#include "frame/Common.h"
#include "platform/widgets.h"

class ShopScene final : public Common {
public:
    static constexpr int kTagShopRoot = 1003;
    static constexpr int kShopRootZ = 5;
    static constexpr int kClassItemLines = 3;
    static constexpr int kLineHeight = 193;
    static constexpr int kTagLineBase = 5000;
    // Labels; several tags repeat on different parents.
    static constexpr int kTagHeading = 2007;         // on each panel's "heading"
    static constexpr int kTagHeartCounter = 2006;    // on imgCount
    static constexpr int kTagGoodNameBase = 2100;    // + 10 i on layoutBoost (i = 1, 2) and layoutItem (1 to 4)
    static constexpr int kTagGoodCountBase = 2100;   // + i, same parents
    static constexpr int kTagEnemyDeleteName = 2100; // on layoutBoost
    static constexpr int kTagAdDeleteName = 2050;    // on layoutBoost
    static constexpr int kTagDefenseHeld = 2020;     // on layoutDefense
    static constexpr int kTagDefenseLimit = 2021;    // on layoutDefense, also the "MAX" mark
    static constexpr int kTagClassIcon = 2014;       // on a class-item button
    static constexpr int kTagClassBadge = 2015;
    static constexpr int kTagCountdownBase = 2200;   // + n on layoutBoost; 2200 on imgBoost (share boost)
    static constexpr const char* kMaxMarkName = "labelMax";
    static constexpr int kShareBoost = 99;

    // A scene holding a new shop; null when it could not be set up. Callers set the page to 3 first.
    static engine::ScenePtr createScene();
    static std::shared_ptr<ShopScene> create();

    // The screen base's construction, then the observers of the shop's notifications.
    ShopScene();
    ~ShopScene() override = default;

    bool setupScreen() override;
    void onScreenShown() override;

    // --- panels and counters (ShopSceneLabels.cpp) ---
    void setHeadingLabel();
    void setOtherLabel();
    void updatePointCallBack(void* object);
    void updateChargesCallBack(void* object);
    void updatePointLabel(float dt);
    void updateChargesLabel(float dt);

    // --- buttons (ShopSceneButtons.cpp) ---
    // One line (0 to 2) of class-item buttons: classes 4 line + 1 to 4 line + 4.
    void setBtnEvent(int line);
    // States and handlers of the share and goods buttons; follows every boost second.
    void setItemBtnEvent(void* object = nullptr);

    // --- boosts (ShopSceneBoosts.cpp) ---
    void createBoostDialog(int boost);
    void setLabelBoostDialog(int boost);
    void getBoost(void* object);
    void updateBoostDialogLabel(int boost);
    void startShareBoost(void* object);
    void updateBoostLabel(void* object);

    // --- goods whose dialogs come later (ShopSceneLater.cpp): one log line each ---
    void createShareDialog();
    void createReviewDialog();
    void createChargesDialog(int kind);
    void createDeleteDialog(int kind);
    void createDefenseDialog(int kind);
    void createItemDialog(int classNumber, int line);
    void updateChargesDialog(void* object);
    void adDelete(void* object);
    void enemyDelete(void* object);
    void getItem(void* object);
    void getDefense(void* object);
    void useChargesItem(void* object);

    // Non-owning pointers into this screen's tree, set by setupScreen.
    engine::Widget* shopHeadRoot = nullptr;
    engine::Widget* shopBoostRoot = nullptr;
    engine::Widget* shopDefenseRoot = nullptr;
    engine::Button* btnShare = nullptr;
    engine::ImageView* imgBoost = nullptr;
    engine::Button* btnHeartHead = nullptr;
    engine::Button* btnHeartGet = nullptr;
    engine::Button* btnHeartBig = nullptr;
    engine::Button* btnReview = nullptr;

private:
    // (1136 - window height) - banner height once ads are removed: what every panel moves by.
    float contentShift() const;
    bool loadPanels();
    void placePanels(float shift);
    void addClassItemLines(float shift);
    void wireHeaderButtons();

    // Labels (ShopSceneLabels.cpp).
    engine::Node* layoutBoost() const;
    engine::Node* layoutItem() const;
    engine::Node* layoutDefense() const;
    // A black centred label in the game's font, made but not added.
    std::shared_ptr<engine::Label> makeLabel(const std::string& text, int size, const engine::Vec2& anchor,
                                             const engine::Vec2& position, float width);
    // Adds the label under `tag`, in place of any child that carries the tag.
    static void replaceChild(engine::Node* parent, const std::shared_ptr<engine::Label>& label, int tag);
    void setGoodLabels(engine::Node* layout, const char* group, int index, float countDrop, int count);
    void setRemovalNames();
    void setDefenseLabels();
    // "所持数：%d" with the count.
    static std::string ownedCountText(int count);

    // Buttons (ShopSceneButtons.cpp).
    void setShareButton(bool boostRuns);
    void setBoostButtons(bool boostRuns);
    void setChargesButtons();
    void setRemovalButton(const char* buttonName, const char* storeKey, int kind);
    void setDefenseButtons();
    void markDefenseLimitReached(engine::Button& limitButton);
    void setClassItemLook(engine::Button& button, int classNumber, bool itemOwned, int level);
    bool boostRuns() const;

    // Boosts (ShopSceneBoosts.cpp).
    void boostHeartBtnEvent(int price, int boost, const std::string& countKey);
    void boostUseBtnEvent(int boost);
    // The boost dialog's body: the boost's text filled with the count in stock.
    std::shared_ptr<engine::Label> makeBoostBody(int boost, int count);
    // The boost dialog built last, while it is still the open dialog.
    bool boostDialogStillOpen() const;
    // The dialog whose heart button asked the question being answered, while it is still open.
    bool askingDialogStillOpen() const;
    void startBoostCountdown();
    // The boost's effect time in minutes, as seconds (the fraction of a second dropped).
    int boostSeconds(int boost) const;
    // Whether `boost` stands for a boost item of the settings (1 or 2).
    static bool isBoostItem(int boost);
    // The last boost and share dialogs built, to tell a late answer or report from a current one.
    std::weak_ptr<engine::Widget> boostDialog_;
    std::weak_ptr<engine::Widget> shareDialog_;
    // The dialog whose heart press left the payload now waiting for an answer.
    std::weak_ptr<engine::Widget> askingDialog_;
};
