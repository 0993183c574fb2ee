#pragma once
// The base of every screen: it loads the settings table, builds the header and tab bar on the
// screens that have them, holds the screen's dialog stack (DialogStack), formats numbers and runs
// the idle economy. Its
// operations are spread over several source files by area:
//   Common.cpp          construction, sheets and animations, music, interstitial roll
//   CommonHeader.cpp    income tick and boost countdown; the header operations, handed to its Header
//   CommonTabBar.cpp    the tab bar operations, handed to its TabBar
//   CommonDialogs.cpp   message, confirmation and kind dialogs, "not enough" feedback, on the stack
//   CommonFormat.cpp    number texts, labels in the game's font, line heights, dates
//   CommonEconomy.cpp   production rate, prices, payments, release effect
//   CommonRaid.cpp      raids and the loss of an attack, handed to the screen's RaidController
//   CommonStory.cpp     the story operations, handed to the screen's StoryPlayer
//   CommonTutorial.cpp  the tutorial's dialogs and pointing arrow
//   CommonReincarnation.cpp  the new game after the ending
//   CommonPurchase.cpp  the purchase flow over this screen's store, settings and wallet
//   CommonInterstitial.cpp  an interstitial of a placement after a short random delay
//   CommonShare.cpp     the share sheet's buttons, the share-finished post, the screenshot for sharing
//   CommonVideo.cpp     the rewarded-video operations, handed to the screen's VideoOffer
//   CommonDownload.cpp  a newer settings table and font, handed to the application object
//   CommonIcons.cpp     the cross-promotion icon row, handed to the screen's PromotionIcons

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "platform/label.h"
#include "platform/scene.h"
#include "platform/value.h"
#include "platform/widgets.h"
#include "frame/DialogStack.h"
#include "frame/Header.h"
#include "frame/ScreenContext.h"
#include "frame/TabBar.h"

namespace common {
class PurchaseFlow;
}
namespace engine {
class KeyValueStore;
class SpriteFrameCache;
class AnimationCache;
class ScrollView;
class EventListenerTouchOneByOne;
class Touch;
class Event;
}  // namespace engine

class StoryPlayer;
class VideoOffer;
class PromotionIcons;
class RaidController;

class Common : public engine::Layer {
public:
    // Node tags shared by several screens.
    static constexpr int kTagHeader = 2001;
    static constexpr int kTagFooter = 2002;
    static constexpr int kTagCountLabel = 2003;
    static constexpr int kTagRateLabel = 2004;
    static constexpr int kTagDialog = 2005;
    static constexpr int kTagConfirm = 2006;  // also the name text on a title plate
    static constexpr int kTagNewNameLabel = 2007;
    static constexpr int kTagDialogPicture = 2010;
    static constexpr int kTagPriceText = 2011;
    static constexpr int kTagBannerBacking = 3000;
    static constexpr int kTagChargesDialog = 3005;
    static constexpr int kTagStoryLayer = 1005;
    static constexpr int kTagTutorialArrow = 1500;
    // The headings of a scroll view (2007 again: the new name of a release lies on a title plate).
    static constexpr int kTagHeading = 2007;
    // The icon and badge of a buy button.
    static constexpr int kTagButtonIcon = 2014;
    static constexpr int kTagButtonBadge = 2015;
    // Plus the line's number: the lines of a scroll view.
    static constexpr int kTagLineBase = 5000;
    // Drawing orders over a screen: the open dialog, the question laid over it.
    static constexpr int kDialogZ = 15;
    static constexpr int kConfirmZ = 16;
    // Timer keys of the raid: one pending start and one approach per screen.
    static constexpr const char* kRaidStartKey = "addEnemy";
    static constexpr const char* kRaidApproachKey = "moveEnemy";
    // Posted when the game goes to the background: every screen drops its pending raid steps, so
    // none of them acts after the return (the return resumes the raid from the store).
    static constexpr const char* kEnterBackgroundNotice = "enterBackground";
    static constexpr const char* kFont = "fonts/a-oft_maru_fork_pro.fnt";

    explicit Common(const ScreenContext& context);
    ~Common() override;

    // Makes a screen of type T for the context's page: construction, then setupScreen; null (and
    // one log line) when setupScreen fails, so the caller keeps the running screen.
    template <class T>
    static std::shared_ptr<T> createScreen(const char* name, const ScreenContext& context) {
        auto screen = std::make_shared<T>(context);
        if (!screen->setupScreen()) {
            logCreateFailure(name);
            return nullptr;
        }
        return screen;
    }
    // A scene holding a new screen of type T; null when the screen could not be made.
    template <class T>
    static engine::ScenePtr createSceneWith(const char* name, const ScreenContext& context) {
        auto screen = createScreen<T>(name, context);
        if (!screen) return nullptr;
        auto scene = engine::Scene::create();
        scene->addChild(screen);
        return scene;
    }

    // The screen's own set-up (true when it went well), its shown and leave events.
    virtual bool setupScreen() { return true; }
    virtual void onScreenShown();
    virtual void onScreenLeave();
    void onEnterTransitionDidFinish() final;
    void onExit() final;

    // What the screen was made with; its page is the page it was built for.
    const ScreenContext& context() const { return context_; }
    int page() const { return context_.page(); }

    // --- settings ---
    // The run's settings table, read once and shared.
    const engine::ValueMap& getSettings();
    // settings[section][key] without a crash when either is absent.
    const engine::Value& setting(const char* section, const char* key) const;
    const engine::Value& section(const char* name) const;
    // The settings section "adFrequency": the chances of the ad placements.
    const engine::ValueMap& adFrequency() const { return section("adFrequency").asValueMap(); }

    // --- screen base ---
    // The engine's sprite-frame cache, on the screens that load the shared sheets (pages 1 to 4;
    // null on the others); each name stands for the sheet looked up in it.
    engine::SpriteFrameCache* headFootCache() const { return sheetCache(); }
    engine::SpriteFrameCache* commonCache() const { return sheetCache(); }
    engine::SpriteFrameCache* itemIconCache() const { return sheetCache(); }
    engine::SpriteFrameCache* itemDialogCache() const { return sheetCache(); }
    engine::SpriteFrameCache* classesCache() const { return sheetCache(); }
    engine::SpriteFrameCache* classIconCache() const { return sheetCache(); }
    engine::SpriteFrameCache* classDialog01Cache() const { return sheetCache(); }
    engine::SpriteFrameCache* classDialog02Cache() const { return sheetCache(); }
    // Walk and enemy animations.
    engine::AnimationCache* animationCache() const;
    void positionFillDefference(engine::Node* node);
    void animationInit();
    void initUserGameData(int) {}
    void resoucePreload(int) {}

    // --- header and income: the screen's header, built on pages 1 to 4 ---
    Header& header() { return header_; }
    const Header& header() const { return header_; }
    void createNaviBar(int page);
    void setNaviButtonEvent();
    void fecundityLabelScalAnimation(float dt);
    void updateNaviBarLabel(float dt);
    void boostItemTimeCount(float dt);

    // --- tab bar: the screen's own, built by the screens that show one ---
    TabBar& tabBar() { return tabBar_; }
    const TabBar& tabBar() const { return tabBar_; }
    void createTabBar(int page);
    void updateTabBar(int page);
    void addBatch(int tab);
    void hideBatch(int tab);
    void updateBatch(int page);

    // --- formatting ---
    std::string numberFormat(long long value, const std::string& unit);
    std::string numberFormatDouble(long double value, const std::string& unit);
    std::string numberFormatMeisu(long long value, const std::string& unit);
    std::shared_ptr<engine::Label> createWithFont(const std::string& text, const std::string& fontPath, int size);
    // Starts decoding the pictures of the font createWithFont will use for `fontPath`.
    static void preloadFont(const std::string& fontPath);
    int getLineHeight(float size);
    std::string getDateTimeString();

    // --- dialogs ---
    void showDialog();
    void hideDialog();
    void hideDialog(const std::string& text);
    void createNormalDialog(const std::string& text);
    // Lays a yes/no question over the open dialog; its yes takes the action's buttons and posts its name.
    void createConfirmDialog(const std::string& text, const ConfirmedAction& action);
    void createDialog(int kind, const std::string& text);
    void canNotReleased();
    // The screen's dialogs: the open one and its widgets, the question over it, the busy flag.
    DialogStack& dialogs() { return dialogs_; }
    const DialogStack& dialogs() const { return dialogs_; }

    // --- boost countdown ---
    // The timer key of boostItemTimeCount, which stops itself through it.
    static constexpr const char* kBoostCountdownKey = "boostItemTimeCount";

    // --- purchases: a flow over this screen's store, settings table and wallet ---
    common::PurchaseFlow purchaseFlow();

    // --- economy ---
    void updateFecundity();
    long long getRelease(int classNumber);
    int getReleaseClass();
    int getReleaseCount();
    bool isReleaseClass(int classNumber);
    bool subtractCurrentCount(long long amount);
    void classEvolution(const std::shared_ptr<engine::Label>& label);

    // --- raids on the classes, shop and records screens: the screen's own controller, made when first needed ---
    RaidController& raidController();
    void addEnemy(float dt);
    void moveEnemy(float dt);
    // One attack of the raid under way: what an approach runs at its end.
    void raidAttackTick();
    // A new wait before the next raid, in seconds: (r mod "ENEMY_SECOND") + "ENEMY_SECOND_SUM".
    float nextRaidWait();
    // The loss of one attack, shared with the main screen's raid: pays the share of the count and
    // adds it to the raid's records; returns the share.
    double takeRaidShare();
    // Drops this screen's pending raid start and approach (going to the background, a new game).
    virtual void stopRaidSteps();

    // --- tutorial ---
    // Opens tutorial dialog n (1 to 5, or 10, the message after the ending) over the screen.
    void createTutorialDialog(int number);
    // A new pointing arrow turned by `rotation` degrees, playing, not yet added: the caller
    // places it and adds it with z and tag kTagTutorialArrow.
    engine::NodePtr getArrowAnimation(float rotation);

    // --- reincarnation: the new game after the ending, then the main screen ---
    void reincarnation();

    // --- story player: the screen's own, made when it first plays a story ---
    StoryPlayer& storyPlayer();
    void scenarioStart(int scenarioId, int part);
    void updateScenario();
    void showText();
    void showTextAll();
    void changeSpeaker(const std::string& name);
    int getScenarioLineHeight(float size);
    void addTouchEvent(float);
    void removeTouchEvent();
    // The story's tap handlers; the ending screen turns its pages with its own.
    virtual bool scenarioTouchBegan(engine::Touch* touch, engine::Event* event);
    virtual void scenarioTouchMoved(engine::Touch* touch, engine::Event* event);
    virtual void scenarioTouchEnded(engine::Touch* touch, engine::Event* event);
    virtual void scenarioTouchCancelled(engine::Touch* touch, engine::Event* event);

    // --- interstitials, share sheet and screenshots ---
    // Shows the interstitial of the placement 0.3 to 0.6 s later, unless this screen is gone by then.
    void showInterstitial(int placement);
    // The open share dialog's two buttons open the share sheet; the first press disables both.
    void setShareBtnEvent();
    // The share sheet has closed: posts "startShareBoost".
    static void postShareCallBack();
    // The running scene into "screenshot.png" of the writable folder.
    void saveScreenShot(float dt);
    // Cuts the stored screenshot to its top 640 by 631 for the share dialog.
    void screenShotTrimming();
    static constexpr const char* kScreenshotFile = "screenshot.png";
    static constexpr int kShareShotHeight = 631;

    // --- rewarded-video offer: the screen's own, made when a report first reaches it ---
    VideoOffer& videoOffer();
    // Asks the plugin for a video with the trigger's keys; the report goes to the running screen.
    void loadVideoTrigger();
    void triggerSuccess(const char* text1, const char* text2, const char* text3);
    void triggerFailure(const char* key, const char* error);
    void conversion(const char* amount, const char* text2, const char* text3);
    void conversionError(const char* message);
    void closeVideoLP();
    void failVideoLP();
    void createMovieDialog(float dt);
    void callCreateNormalDialog(float dt);

    // --- settings and font download (no screen calls these) ---
    // Fetch "settings_server.plist", and "newest_font.fnt" with "newest_font.png", into the
    // writable folder from the content server named in the settings' "app" section.
    void downloadSettingPlist();
    void downloadNewestFont();

    // --- cross-promotion icons (no screen shows them): the screen's own row, made when first shown ---
    PromotionIcons& promotionIcons();
    // Adds four icon buttons, drawn at random, to `layer`.
    void showYorvIcon(engine::Node* layer);
    // Opens the store address of the slot of the pressed icon.
    void tapIcon(engine::Node* item);

    // Adds a handler run when the button's touch ends; other phases do nothing.
    static void onTouchEnded(engine::Widget* widget, std::function<void()> handler);

protected:
    static void logCreateFailure(const char* name);
    engine::SpriteFrameCache* sheetCache() const;

public:
    // Members the screens share (see the screen convention): plain pointers point into this
    // screen's tree and are valid while it lives; the open dialog is held so that closing it
    // never touches a node already removed.
    engine::KeyValueStore* userDefault = nullptr;
    engine::ValueMap settings;
    int releaseClass = 0;
    engine::ScrollView* scrollMain = nullptr;

protected:
    ScreenContext context_;
    DialogStack dialogs_;
    std::unique_ptr<StoryPlayer> storyPlayer_;
    std::unique_ptr<VideoOffer> videoOffer_;
    std::unique_ptr<PromotionIcons> promotionIcons_;
    std::unique_ptr<RaidController> raidController_;

private:
    Header header_{*this};
    TabBar tabBar_{*this};
};
