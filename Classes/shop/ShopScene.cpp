/*
 * Builds the shop screen and connects it to the notifications that drive it. The constructor
 * registers the observers; setupScreen then loads the root layout and three panels into one scroll
 * view, shifts them to fit the window and adds the class-item rows beneath. A missing root, scroll
 * view, panel or required widget ends the setup with false, while a missing row is only left out.
 * The header buttons get their handlers later, in onScreenShown, through the pointers that
 * setupScreen filled.
 */
#include "shop/ShopScene.h"

#include "ads/AdManager.h"
#include "ads/Metaps.h"
#include "platform/director.h"
#include "platform/layout_loader.h"
#include "platform/log.h"
#include "platform/notification_center.h"
#include "platform/sprite_frame.h"
#include "platform/store.h"
#include "services/GameConstants.h"
#include "services/Sounds.h"
#include "services/StoreKeys.h"

using common::StoreKeys;

namespace {

constexpr float kDesignHeight = 1136.0f;
// The shop's own pictures; the loading screen loads the sheet too, this covers a shop built first.
constexpr const char* kShopSheet = "stage/shop.plist";
// The pictures of the defence and class item dialogs, which only the shop shows.
constexpr const char* kDefenseItemSheet = "stage/shop_defense_item.plist";
constexpr float kInnerWidth = 640.0f;
// Where the panels stand in the scroll view, before the shift.
constexpr float kHeadPanelY = 1699.0f;
// With three rows of 193 points the rows take 579, so the goods panel stands at 1059 and the
// defence panel at 779 before the shift.
constexpr float kGoodsPanelY = ShopScene::kLineHeight * ShopScene::kClassItemLines + 480.0f;
constexpr float kDefensePanelY = ShopScene::kLineHeight * ShopScene::kClassItemLines + 200.0f;
// The inner height above the class-item lines.
constexpr float kPanelsHeight = 1480.0f;

engine::WidgetPtr loadPanel(const char* file) {
    engine::WidgetPtr root = engine::LayoutLoader::loadFile(file);
    if (!root) engine::logError("shop: %s cannot be loaded; the shop is not built", file);
    return root;
}

// A null parent is accepted and gives null, so lookups can be nested; a missing outer widget then
// logs one line for itself and one for the widget sought inside it.
template <class T> T* lookUp(engine::Node* parent, const char* name, const char* file) {
    T* found = parent != nullptr ? engine::findWidgetByName<T>(parent, name) : nullptr;
    if (found == nullptr) engine::logError("shop: %s has no %s", file, name);
    return found;
}

}  // namespace

engine::ScenePtr ShopScene::createScene(const ScreenContext& context) {
    return Common::createSceneWith<ShopScene>("ShopScene", context);
}

std::shared_ptr<ShopScene> ShopScene::create(const ScreenContext& context) {
    return Common::createScreen<ShopScene>("ShopScene", context);
}

ShopScene::ShopScene(const ScreenContext& context) : Common(context) {
    using Handler = void (ShopScene::*)(void*);
    struct Observer {
        const char* name;
        Handler handler;
    };
    // Pairs each notification name with its handler. The names taken from the ConfirmedAction
    // constants are those a confirmed question posts, so a new action needs a row here or its
    // answer reaches nobody.
    static constexpr Observer kObservers[] = {
        {"point_update", &ShopScene::updatePointCallBack},
        {"updateChargesLabel", &ShopScene::updateChargesCallBack},
        {"updateBoostLabel", &ShopScene::updateBoostLabel},
        {"updateBoostButton", &ShopScene::setItemBtnEvent},
        {"startShareBoost", &ShopScene::startShareBoost},
        {"updateChargesDialog", &ShopScene::updateChargesDialog},
        {kAdDelete.name, &ShopScene::adDelete},
        {kEnemyDelete.name, &ShopScene::enemyDelete},
        {kGetItem.name, &ShopScene::getItem},
        {kGetBoost.name, &ShopScene::getBoost},
        {kDefenseHeart.name, &ShopScene::getDefense},
        {kUseCharges.name, &ShopScene::useChargesItem},
    };
    // Common's destructor removes them.
    auto* centre = engine::NotificationCenter::getInstance();
    for (const Observer& observer : kObservers) {
        centre->addObserver(this, observer.name, [this, handler = observer.handler](void* object) { (this->*handler)(object); });
    }
}

// ------------------------------------------------------------------ construction

bool ShopScene::setupScreen() {
    createTabBar(3);
    engine::SpriteFrameCache::getInstance()->addSpriteFramesWithFile(kShopSheet);
    engine::SpriteFrameCache::getInstance()->addSpriteFramesWithFile(kDefenseItemSheet);
    const float shift = contentShift();

    engine::WidgetPtr root = loadPanel("Class.json");
    if (!root) return false;
    // The raw pointer stays valid because the local root owns the tree until addChild hands it to
    // the screen. On an early return false the tree goes with the local, and shopRoot must not be
    // used.
    shopRoot = root.get();
    positionFillDefference(shopRoot);
    scrollMain = lookUp<engine::ScrollView>(lookUp<engine::Widget>(shopRoot, "bg", "Class.json"), "scrollMain", "Class.json");
    if (scrollMain == nullptr || !loadPanels()) return false;
    addChild(root, kShopRootZ, kTagShopRoot);

    placePanels(shift);
    // The rows come after the panels are in the scroll view and use the same shift, so both keep
    // their distance from each other.
    addClassItemLines(shift);
    setHeadingLabel();
    setOtherLabel();
    updatePointLabel(0.0f);
    return true;
}

// A window lower than 1136 points raises the content, and a removed banner lowers it. A 960-point
// window with ads still on gives 176; a 1136-point window with a stored banner height of 100 and
// ads removed gives -100.
float ShopScene::contentShift() const {
    const int banner =
        userDefault->getBoolForKey(StoreKeys::kAdDelete) ? userDefault->getIntegerForKey(StoreKeys::kBannerHeight) : 0;
    const float windowHeight = engine::Director::getInstance()->getWinSize().height;
    return (kDesignHeight - windowHeight) - static_cast<float>(banner);
}

// Loads the three panels into the scroll view (not yet placed) and finds the heart panel's buttons.
bool ShopScene::loadPanels() {
    // All three are loaded before the test, so each layout that fails gets its own log line in one
    // run.
    engine::WidgetPtr head = loadPanel("ShopHead.json");
    engine::WidgetPtr goods = loadPanel("ShopBoost.json");
    engine::WidgetPtr defense = loadPanel("ShopDefense.json");
    if (!head || !goods || !defense) return false;

    btnHeartBig = lookUp<engine::Button>(head.get(), "btnHeartBig", "ShopHead.json");
    btnHeartHead = lookUp<engine::Button>(head.get(), "btnHeart", "ShopHead.json");
    // Sought inside btnHeartBig, so finding it also proves that the big button exists. The same
    // holds for imgBoost and btnShare, which is why the check below tests only the two images.
    imgCount = lookUp<engine::ImageView>(btnHeartBig, "imgCount", "ShopHead.json");
    btnHeartGet = lookUp<engine::Button>(head.get(), "btnHeartGet", "ShopHead.json");
    btnShare = lookUp<engine::Button>(head.get(), "btnShare", "ShopHead.json");
    imgBoost = lookUp<engine::ImageView>(btnShare, "imgBoost", "ShopHead.json");
    btnReview = lookUp<engine::Button>(head.get(), "btnReview", "ShopHead.json");
    const bool goodsComplete = lookUp<engine::Widget>(goods.get(), "layoutBoost", "ShopBoost.json") != nullptr &&
                               lookUp<engine::Widget>(goods.get(), "layoutItem", "ShopBoost.json") != nullptr;
    const bool defenseComplete = lookUp<engine::Widget>(defense.get(), "layoutDefense", "ShopDefense.json") != nullptr;
    if (imgCount == nullptr || imgBoost == nullptr || !goodsComplete || !defenseComplete) return false;

    // Set only once every required widget is found; from here on the scroll view's children keep
    // these non-owning pointers valid.
    shopHeadRoot = head.get();
    shopBoostRoot = goods.get();
    shopDefenseRoot = defense.get();
    scrollMain->addChild(head);
    scrollMain->addChild(goods);
    scrollMain->addChild(defense);
    return true;
}

void ShopScene::placePanels(float shift) {
    shopHeadRoot->setPosition(0.0f, kHeadPanelY + shift);
    shopBoostRoot->setPosition(0.0f, kGoodsPanelY + shift);
    shopDefenseRoot->setPosition(0.0f, kDefensePanelY + shift);
}

void ShopScene::addClassItemLines(float shift) {
    // Worked out in single precision and cut to whole points, like every height of the screen.
    int innerHeight = static_cast<int>(kPanelsHeight + shift);
    for (int line = 0; line < kClassItemLines; ++line) {
        engine::WidgetPtr lineRoot = engine::LayoutLoader::loadFile("ClassLine.json");
        if (!lineRoot) {
            engine::logError("shop: ClassLine.json cannot be loaded; class-item line %d left out", line);
            continue;
        }
        lineRoot->setPosition(0.0f, static_cast<float>(kLineHeight * (kClassItemLines - line)) + shift);
        // setBtnEvent receives only the line number, so the row has to be in the scroll view under
        // its own tag before that call.
        scrollMain->addChild(lineRoot, 1, kTagLineBase + line);
        innerHeight += kLineHeight;
        setBtnEvent(line);
    }
    engine::logInfo("shopLine:%d", innerHeight);
    scrollMain->setInnerContainerSize(engine::Size(kInnerWidth, static_cast<float>(innerHeight)));
}

// ------------------------------------------------------------------ shown

void ShopScene::onScreenShown() {
    Common::onScreenShown();
    wireHeaderButtons();
    // The share and goods buttons are set up here for the first time; later the
    // "updateBoostButton" notification runs the same method again.
    setItemBtnEvent(nullptr);
}

void ShopScene::wireHeaderButtons() {
    // Captures nothing, so one handler can serve both heart buttons without depending on the
    // screen's lifetime.
    const auto heartPurchaseBtnEvent = [] {
        Sounds::playSE(common::sound::kOpen);
        Ads::AdManager::showPurchaseView();
    };
    onTouchEnded(btnHeartHead, heartPurchaseBtnEvent);
    onTouchEnded(btnHeartBig, heartPurchaseBtnEvent);
    onTouchEnded(btnHeartGet, [] {
        Sounds::playSE(common::sound::kOpen);
        Metaps::offerWall();
    });
    onTouchEnded(btnReview, [this] {
        Sounds::playSE(common::sound::kOpen);
        createReviewDialog();
    });
}
