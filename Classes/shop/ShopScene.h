#pragma once
// The shop (page 3): one scroll view holding the heart panel (the heart counter and the buttons
// that buy hearts, open the offer wall, share and review), the goods panel (two boosts, enemy
// and ad removal, four instant-production charges), the defence panel and three lines of
// class-item buttons. Purchases confirmed in a dialog reach the screen as notifications.
//
// Files: ShopScene.cpp (construction, heart panel), ShopSceneLabels.cpp (panel labels and
// counters), ShopSceneButtons.cpp (button states and handlers), ShopSceneBoosts.cpp (the boost
// dialog, its heart purchase and use, the share boost, the countdowns), ShopSceneShare.cpp (the
// share and review dialogs, the review reward), ShopSceneCharges.cpp (the charges dialog and the
// use of a charge), ShopSceneRemoval.cpp (ad and enemy removal), ShopSceneDefenses.cpp (defences
// and the defence limit), ShopSceneClassItems.cpp (class items), ShopSceneDialogParts.cpp (pieces
// of the purchase dialogs of defences and class items).

#include <memory>
#include <optional>
#include <string>

#include "frame/Common.h"
#include "services/PurchaseFlow.h"
#include "platform/widgets.h"

class ShopScene final : public Common {
public:
    static constexpr int kTagShopRoot = 1003;
    static constexpr int kShopRootZ = 5;
    static constexpr int kClassItemLines = 3;
    static constexpr int kLineHeight = 193;
    // Labels; several tags repeat on different parents.
    static constexpr int kTagHeading = 2007;         // on each panel's "heading"
    static constexpr int kTagHeartCounter = 2006;    // on imgCount
    static constexpr int kTagGoodNameBase = 2100;    // + 10 i on layoutBoost (i = 1, 2) and layoutItem (1 to 4)
    static constexpr int kTagGoodCountBase = 2100;   // + i, same parents
    static constexpr int kTagEnemyDeleteName = 2100; // on layoutBoost
    static constexpr int kTagAdDeleteName = 2050;    // on layoutBoost
    static constexpr int kTagDefenseHeld = 2020;     // on layoutDefense
    static constexpr int kTagDefenseLimit = 2021;    // on layoutDefense, also the "MAX" mark
    static constexpr int kTagCountdownBase = 2200;   // + n on layoutBoost; 2200 on imgBoost (share boost)
    static constexpr const char* kMaxMarkName = "labelMax";
    static constexpr int kShareBoost = 99;

    // The heart and charge questions of the goods: the name each yes posts to the shop and what it
    // takes from the dialog beneath.
    static constexpr ConfirmedAction kGetItem{"getItem", true, true};
    static constexpr ConfirmedAction kGetBoost{"getBoost", false, false};
    static constexpr ConfirmedAction kDefenseHeart{"defenseHeart", false, false};
    static constexpr ConfirmedAction kUseCharges{"useCharges", false, false};
    static constexpr ConfirmedAction kAdDelete{"adDelete", false, true};
    static constexpr ConfirmedAction kEnemyDelete{"enemyDelete", false, true};

    // A scene holding a new shop; null when it could not be set up.
    static engine::ScenePtr createScene(const ScreenContext& context);
    static std::shared_ptr<ShopScene> create(const ScreenContext& context);

    // The screen base's construction, then the observers of the shop's notifications.
    explicit ShopScene(const ScreenContext& context);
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

    // --- share and review (ShopSceneShare.cpp) ---
    void createShareDialog();
    void createReviewDialog();

    // --- instant-production charges (ShopSceneCharges.cpp) ---
    void createChargesDialog(int kind);
    void updateChargesDialog(void* object);
    void useChargesItem(void* object);

    // --- ad and enemy removal (ShopSceneRemoval.cpp) ---
    void createDeleteDialog(int kind);
    void adDelete(void* object);
    void enemyDelete(void* object);

    // --- defences (ShopSceneDefenses.cpp): kind 1 one more defence, kind 2 one more limit place ---
    void createDefenseDialog(int kind);
    void setLabelDefenseDialog(int kind);
    void showDefenseFullReason(int kind);
    // Observer of "defenseHeart": the defence or limit place confirmed in hearts.
    void getDefense(void* object);
    // After a purchase: the open dialog's buttons, prices and texts, and the defence panel.
    void updateDefenseLabel(int kind);

    // --- class items (ShopSceneClassItems.cpp): one per class, from its level 2 on ---
    void createItemDialog(int classNumber, int line);
    void setLabelItemDialog(int classNumber, bool owned, int line);
    // Observer of "getItem": the class item confirmed in hearts.
    void getItem(void* object);
    // Marks the class's button in its line (0 to 2) as owned.
    void updateItemIcon(int classNumber, int line);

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

    // The root of "Class.json" on this screen and the heart counter, set by setupScreen.
    engine::Widget* shopRoot = nullptr;
    engine::ImageView* imgCount = nullptr;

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
    // The boost items' names and counts, written again without touching a running countdown.
    void rewriteBoostCounts();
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
    // Purchase dialogs of defences and class items (ShopSceneDialogParts.cpp).
    // Replaces any open dialog by a new "Dialog.json", held in the dialog members but not yet added.
    bool loadPurchaseDialog(const char* what);
    // The dialog's picture standing on the panel's middle; a black silhouette unless revealed.
    void addDialogPicture(const std::string& frame, bool revealed);
    void addDialogTitle(const std::string& text);
    // A text of the panel, `drop` points below its middle; nothing when the text is empty.
    void addDialogText(const std::string& text, int tag, int size, float anchorY, float drop, float widthMargin);
    // The heart price written on the heart button; "-" for a price no balance can pay.
    void setHeartPriceLabel(int price);
    // The close button; a close also ends a purchase left under way.
    void attachDialogClose();
    // Adds the finished dialog above the screen and fades it in.
    void showPurchaseDialog();
    // A heart price as the settings give it; -1 for one that is negative or past the int range.
    static int heartPriceSetting(const engine::Value& price, const char* good);
    static bool heartsCover(int price);
    // Disabled with its lock shown.
    static void lockPayButton(engine::Button* button);

    // Defences (ShopSceneDefenses.cpp).
    static bool isDefenseKind(int kind);
    // "defense_count" (kind 1) or "defense_max" (kind 2): the key a purchase raises by one.
    static const char* defenseKey(int kind);
    const engine::Value& defenseEntry(int kind) const;
    // Whether one more of the kind may be bought now: a defence below the limit, a place below "limit".
    bool defenseCanGrow(int kind) const;
    int defenseHeartPrice(int kind) const;
    // "release" times 10 to the stored count of the kind; saturates at the 64-bit limit.
    long long defenseCountCost(int kind) const;
    std::string defenseCostText(int kind);
    std::string defenseBodyText(int kind) const;
    engine::Button* defenseCountButton(int kind) const;
    // Locks what can no longer be used; never unlocks.
    void lockDefensePayButtons(int kind);
    void rewriteDefensePanel();
    void defenseReleaseBtnEvent(int kind);
    void defenseHeartBtnEvent(int kind);
    bool defenseDialogAsking() const;

    // Class items (ShopSceneClassItems.cpp).
    static bool isClassNumber(int classNumber);
    const engine::Value& classItemEntry(int classNumber) const;
    // Its "release" in count; nothing, after one log line, when the text names no price.
    std::optional<long long> classItemCost(int classNumber) const;
    // The class name the texts use: its "group", else the name of its level 1.
    std::string classNameOf(int classNumber) const;
    std::string classItemEffectText(int classNumber) const;
    void showBuyableItemView(int classNumber, int line);
    void showLockedItemView();
    void itemReleaseBtnEvent(int classNumber, int line);
    void itemHeartBtnEvent(int price, int classNumber, int line);
    // The item stored owned and the rate recomputed, in one flush with a count payment made just before.
    void storeClassItem(int classNumber);
    // What the player sees once the item is stored and paid: the release effect and the line's button.
    void showClassItemBought(int classNumber, int line);
    bool itemDialogAsking() const;

    // The last defence and class item dialogs built.
    std::weak_ptr<engine::Widget> defenseDialog_;
    std::weak_ptr<engine::Widget> itemDialog_;
    // The last boost and share dialogs built, to tell a late answer or report from a current one.
    std::weak_ptr<engine::Widget> boostDialog_;
    std::weak_ptr<engine::Widget> shareDialog_;
    // The dialog whose heart press left the payload now waiting for an answer.
    std::weak_ptr<engine::Widget> askingDialog_;
    // What the question asked: the good's number (boost, defence, removal or charge kind), its
    // class and row, its store key.
    struct ShopGood {
        int item = 0;
        int classNumber = 0;
        int row = 0;
        std::string key;
    };
    common::PendingPurchase<ShopGood> heartPurchase_;
    // The flow's checks at the yes and its refusal line; a refused purchase is no longer under way.
    bool heartsStillCover(common::PurchaseFlow& flow, const common::HeartRequest<ShopGood>& request);
    void refusePurchase(const std::string& good, const char* reason);

    // Share and review (ShopSceneShare.cpp).
    // Loads a dialog layout and finds its panel; null when either is missing. The goods dialogs'
    // pictures are loaded with it.
    engine::WidgetPtr loadGoodsDialog(const char* file, engine::ImageView*& panel);
    // The pictures of the charges and removal dialogs, loaded with the first of them.
    void loadGoodsDialogSheet();
    void drawShareInterstitial();
    void reviewBtnEvent(engine::Button& review, const engine::Widget* own);
    void giveReviewReward();

    // Charges (ShopSceneCharges.cpp).
    static bool isChargeKind(int kind);
    void chargesUseBtnEvent(int kind, engine::Button& use, const engine::WidgetPtr& own);
    void chargesBuyBtnEvent(engine::Button& buy, const engine::Widget* own);
    // The dialog's body: the charge's seconds, minutes, gain at the present rate and count held.
    std::string chargesBodyText(int kind);
    // Seconds of production one charge grants; 0 for a value below 0.
    int chargeSeconds(int kind) const;
    // The count one charge adds at the stored rate: 0 or more, finite.
    double chargeGain(int kind) const;
    void addToCounts(double gain);
    // The charges dialog built last, while it is open.
    engine::WidgetPtr openChargesDialog() const;
    std::weak_ptr<engine::Widget> chargesDialog_;

    // Removal (ShopSceneRemoval.cpp).
    void deleteHeartBtnEvent(int price, int kind);
    // The answer is for the removal dialog's question of `kind`, still open; uses the payload up.
    // The price of the removal the answer is for, when it may go on.
    std::optional<int> takeRemovalAnswer(int kind);
    void markRemovalBought(const char* buttonName, const char* storeKey, int kind);
    // Ends the raid of this screen for good: no pending step acts, music and badge as without raid.
    void stopRaidForGood(bool raidWasUnderWay);
    // The tab bar slides straight down onto the bottom edge, into the banner's space.
    void slideFooterDown();
    std::weak_ptr<engine::Widget> removalDialog_;
};
