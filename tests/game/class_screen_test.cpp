// The classes screen as a player meets it: its blocks and headings, each level and door button in
// the look its state gives it, the class level and door item dialogs in their three views, levels
// and door items bought with count and with hearts, the level-4 stories and the boss, the door
// tap's yield after a door item, a second press that pays nothing, kills in the middle of a
// purchase, and a downloaded settings table with hostile values.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <limits>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "collection/ClassScene.h"
#include "frame/StoryPlayer.h"
#include "platform/call_journal.h"
#include "platform/director.h"
#include "platform/files.h"
#include "platform/label.h"
#include "platform/notification_center.h"
#include "platform/scripted_input.h"
#include "platform/sdk_appc.h"
#include "platform/sprite.h"
#include "platform/sprite_frame.h"
#include "platform/texture.h"
#include "platform/store.h"
#include "platform/widgets.h"
#include "play/MainScene.h"
#include "services/Economy.h"
#include "services/GameConstants.h"
#include "services/GameManager.h"
#include "services/NumberFormat.h"
#include "services/PointManager.h"
#include "services/SafeNumber.h"
#include "services/SettingsTable.h"
#include "services/TextFormat.h"
#include "support/GameDriver.h"
#include "support/GoldenPicture.h"
#include "support/LogCapture.h"
#include "support/PlayerSetups.h"
#include "support/ScreenSession.h"
#include "support/ScreenTestApp.h"
#include "support/ShownPage.h"

namespace {

using engine::KeyValueStore;
using engine::Value;
using engine::ValueMap;
using testing_support::GameDriver;
using testing_support::ScreenTestApp;
using testing_support::StoreSetup;

// The played() helper puts this number into a file name, so 23 is looked for as a path ending in
// "se23.wav". Tests count it to see how many purchases went through.
constexpr int kSoundEvolution = 23;
// Counted in the same way as "se24.wav", which a pay press without enough count plays as the
// dialog shakes.
constexpr int kSoundNotEnough = 24;
// Where a button is brought before it is tapped: clear of the header and the tab bar.
constexpr float kTapHeight = 560.0f;
// Handed to advance() after a press that opens or closes a dialog or a confirmation, before the
// test looks at the outcome.
constexpr float kFadeSeconds = 0.15f;

// Builds widget names, picture names and store keys. With a format that has one conversion the
// second number is simply ignored, and a result longer than 63 characters would be cut. For
// example, "%02d_lv%d_on_icon.png" with 1 and 2 gives "01_lv2_on_icon.png".
std::string named(const char* format, int a, int b = 0) {
    char text[64];
    std::snprintf(text, sizeof text, format, a, b);
    return text;
}

// The packaged table, read straight from the source folder so that it is there before any game runs.
const Value& packaged() {
    // The table is read once, on the first call, and lives until the process ends. The references
    // that levelEntry() and doorEntry() hand out therefore stay valid across restarts of the game,
    // and tests that need other values edit a copy.
    static const Value settings(engine::FileUtils::getValueMapFromFile(std::string(GAME_SOURCE_RESOURCES) + "/settings.plist"));
    return settings;
}
// Classes and levels are numbered from 1 and stored under text keys, hence the conversions. The
// entry comes from the packaged table even while a game runs on an edited one, so expected values
// taken from here do not follow a test's edits.
const Value& levelEntry(int c, int v) { return packaged().at("classes").at(std::to_string(c)).at(std::to_string(v)); }
const Value& doorEntry(int n) { return packaged().at("production").at(std::to_string(n)); }
std::string text(const char* section, const char* key) { return packaged().at(section).at(key).asString(); }
// An entry has two prices: "price" is an integer number of hearts, while "release" in the next
// helper is an amount of count written as text and read in 64 bits.
int heartPrice(const Value& entry) { return entry.at("price").asInt(); }
long long countPrice(const Value& entry) { return common::SafeNumber::parseInt64(entry.at("release").asString()); }
std::string countText(long long amount) { return common::NumberFormat::thousands(amount, text("common", "unit")); }
// A class is called by the name of its level 1, and dialogs for higher levels use that name in
// their texts.
std::string className(int c) { return levelEntry(c, 1).at("name").asString(); }

// What a buy button shows.
enum class Look { Owned, Buyable, Locked, Untouched };
// Gives failure messages a readable word for the look. The return after the switch is there
// because an enum variable can hold a value outside its enumerators.
const char* nameOf(Look look) {
    switch (look) {
        case Look::Owned: return "owned";
        case Look::Buyable: return "buyable";
        case Look::Locked: return "locked";
        case Look::Untouched: return "untouched";
    }
    return "?";
}

// False for a null node, since dynamic_cast passes null on, and false for a frame the cache does
// not hold. The cache is asked before the frame is fetched, so a picture that was not loaded reads
// as "not shown".
bool shows(const engine::Node* node, const std::string& frame) {
    auto* sprite = dynamic_cast<const engine::Sprite*>(node);
    auto* frames = engine::SpriteFrameCache::getInstance();
    return sprite != nullptr && frames->hasSpriteFrame(frame) && sprite->isFrameDisplayed(frames->getSpriteFrameByName(frame));
}

// The button's icon, badge and face against the look, with the icons of its item.
::testing::AssertionResult looksLike(const engine::Button* button, Look look, const std::string& icon,
                                     const std::string& lockIcon, const std::string& layoutFace) {
    // Callers pass the result of a widget lookup straight in, so a missing button becomes a
    // readable failure instead of a null access.
    if (button == nullptr) return ::testing::AssertionFailure() << "no button";
    const engine::Node* shownIcon = button->getChildByTag(Common::kTagButtonIcon);
    const engine::Node* badge = button->getChildByTag(Common::kTagButtonBadge);
    const std::string face = button->getNormalImage();
    auto fail = [&](const char* what) { return ::testing::AssertionFailure() << nameOf(look) << ": " << what << " (face " << face << ")"; };
    // Owned and buyable buttons share this face. Locked and untouched ones keep the face of their
    // layout, which the caller names because it differs: "box_off.png" for levels and the first
    // door row, "box_reincarnation.png" for the second.
    const bool openFace = face == "box_on.png";
    switch (look) {
        case Look::Owned:
            // The frame test comes before the colour test on purpose: it fails for a null icon, so
            // getColor() is reached only with a real node.
            if (!shows(shownIcon, icon)) return fail("icon");
            if (shownIcon->getColor() != engine::Color3B::white()) return fail("the icon is not in its colours");
            if (!shows(badge, "ok_batch.png")) return fail("badge");
            if (!openFace) return fail("face");
            break;
        case Look::Buyable:
            if (!shows(shownIcon, icon)) return fail("icon");
            // A buyable item uses the same picture as an owned one, tinted black into a
            // silhouette. Frame alone cannot tell the two looks apart; colour and badge do.
            if (shownIcon->getColor() != engine::Color3B::black()) return fail("the icon is not black");
            if (badge != nullptr) return fail("a badge");
            if (!openFace) return fail("face");
            break;
        case Look::Locked:
            // The locked look has a picture of its own, so its tint is not examined. The face must
            // still be the layout's, unlike the buyable look, which has already switched to the
            // open face.
            if (!shows(shownIcon, lockIcon)) return fail("lock icon");
            if (!shows(badge, "box_lock_batch.png")) return fail("badge");
            if (face != layoutFace) return fail("face");
            break;
        case Look::Untouched:
            // Stricter than the other looks: beyond the icon and badge tags, no child of whatever
            // kind may hang on the button.
            if (shownIcon != nullptr || badge != nullptr || button->getChildrenCount() != 0) return fail("children");
            if (face != layoutFace) return fail("face");
            break;
    }
    // Placement is checked after the look itself, and an untouched button has nothing to place.
    // The icon sits at half the button's size with a central anchor; the badge is anchored by its
    // own top right corner at (width, height), so it ends flush with the button's corner.
    if (shownIcon != nullptr) {
        const engine::Size size = button->getContentSize();
        if (shownIcon->getAnchorPoint() != engine::Vec2(0.5f, 0.5f) || shownIcon->getPosition() != engine::Vec2(size.width / 2, size.height / 2)) {
            return fail("the icon is not centred");
        }
        if (badge != nullptr && (badge->getAnchorPoint() != engine::Vec2(1, 1) || badge->getPosition() != engine::Vec2(size.width, size.height))) {
            return fail("the badge is not at the top right corner");
        }
    }
    return ::testing::AssertionSuccess();
}

// The class is padded to two digits here and the level is not, as in "03_lv2_on_icon.png". The
// large dialog picture follows another pattern that pads both, as in "01_lv02_on.png".
std::string levelIcon(int c, int v) { return named("%02d_lv%d_on_icon.png", c, v); }
std::string levelLock(int c, int v) { return named("%02d_lv%d_lock_icon.png", c, v); }

// A settings table as the packaged one with changes, for a settings_server.plist.
using SettingsEdit = std::function<void(ValueMap&)>;
// Changes one key deep inside nested maps; a null value removes the key instead of storing null.
// The maps along the path are copied out, the innermost copy is changed, and the copies are then
// put back. For the path classes, 1, 2 the chain holds four maps: the whole table and one for each
// step.
void editEntry(ValueMap& settings, std::initializer_list<std::string> path, const std::string& key, Value value) {
    std::vector<ValueMap> chain{settings};
    std::vector<std::string> keys(path);
    for (const auto& part : keys) chain.push_back(chain.back()[part].asValueMap());
    if (value.isNull()) {
        chain.back().erase(key);
    } else {
        chain.back()[key] = std::move(value);
    }
    // Works from the inside out. With three keys, chain[3] goes into chain[2], that into chain[1],
    // and that into chain[0]. In the opposite order the outer maps would receive inner copies that
    // do not have the change yet.
    for (size_t i = keys.size(); i > 0; --i) chain[i - 1][keys[i - 1]] = Value(chain[i]);
    settings = chain.front();
}

// The game is created by start() and not by a SetUp method, because each test decides what its
// store and settings hold. A test that runs several games calls game_.reset() and then start()
// again.
class ClassScreenTest : public ::testing::Test {
protected:
    // A player past the tutorial without raids, on the classes screen built from the store the
    // set-up prepares; a settings edit becomes a downloaded table first.
    void start(StoreSetup prepare, SettingsEdit edit = nullptr) {
        // The set-up is static and outlives a test, so it is emptied here and again in TearDown;
        // otherwise one test's page and preparation would reach the next.
        ScreenTestApp::setup = {};
        ScreenTestApp::setup.page = 2;
        // The common values are given ahead of the test's own, so a test can replace them: one
        // turns the tutorial back on, and the golden picture sets a rate other than "0". A null
        // prepare leaves just the common values.
        ScreenTestApp::setup.prepare = testing_support::then(
            [](KeyValueStore& store) {
                testing_support::pastTutorial(store, 3600);
                store.setBoolForKey("enemy_delete", true);
                store.setBoolForKey("show_prologue", true);
                // Nothing accrues until a purchase sets the rate, so amounts read exactly.
                store.setStringForKey("fecundity", "0");
            },
            prepare);
        GameDriver::Options options;
        options.makeApplication = [] { return new ScreenTestApp(); };
        game_ = std::make_unique<GameDriver>(options);
        // The downloaded table lies in the driver's data folder, so the driver has to exist before
        // the file can be written. The game has already started by then without it, which is why a
        // restart follows.
        if (edit) {
            ValueMap settings = packaged().asValueMap();
            edit(settings);
            const auto path = game_->dataFolder() / common::SettingsTable::kServerName;
            ASSERT_TRUE(engine::FileUtils::writeValueMapToFile(settings, path.string()));
            game_->restart(true);
        }
        game_->frames(2);
        ASSERT_NE(screen(), nullptr);
        // Later launches build from the store as it is.
        ScreenTestApp::setup.prepare = nullptr;
        // Platform calls made during the launch are dropped, so that analytics() and the call
        // counts in a test begin at zero.
        engine::CallJournal::clear();
    }
    void TearDown() override {
        game_.reset();
        ScreenTestApp::setup = {};
    }

    KeyValueStore& store() { return game_->store(); }
    // Looked up anew at each call, because replacing the scene or restarting the game puts another
    // object in place. A pointer kept across either of those would refer to a screen that is gone.
    ClassScene* screen() const { return testing_support::runningScreen<ClassScene>(); }
    template <class T = Common> T* running() const { return testing_support::runningScreen<T>(); }
    // A new classes screen from the store as it is now, as the class tab builds one.
    void showNewClassesScreen() {
        // Table-driven tests change the store and then come here, since the looks of the buttons
        // are set while a screen is built. The flush writes pending values before the new screen
        // reads them.
        store().flush();
        engine::Director::getInstance()->replaceScene(ClassScene::createScene(ScreenContext::forPage(2)));
        game_->frames(2);
        ASSERT_NE(screen(), nullptr);
    }

    // Rows are found by tag, the base plus the class number, so class 1 is at kTagLineBase + 1.
    engine::Widget* row(int c) const { return dynamic_cast<engine::Widget*>(screen()->scrollMain->getChildByTag(Common::kTagLineBase + c)); }
    // Returns null when the row, its layout or the button is missing, and looksLike() turns that
    // into a failure message.
    engine::Button* levelButton(int c, int v) const {
        engine::Widget* line = row(c);
        engine::Widget* layout = line != nullptr ? engine::findWidgetByName(line, "layoutClass") : nullptr;
        return layout != nullptr ? engine::findWidgetByName<engine::Button>(layout, named("btnClass%02d", v)) : nullptr;
    }
    // Takes a row and a column, not an item number. Items 1 to 4 are row 1, columns 1 to 4, and
    // items 5 to 8 are row 2 with the same columns, so item 7 is row 2, column 3.
    engine::Button* doorButton(int rowNumber, int column) const {
        engine::Widget* layout = engine::findWidgetByName(screen()->productionLayout, named("layoutProduction%02d", rowNumber));
        return layout != nullptr ? engine::findWidgetByName<engine::Button>(layout, named("btnProduction%02d", column)) : nullptr;
    }

    // Scrolls the view until the node stands clear of the bars, then taps its centre.
    void tapInScroll(engine::Node* node) {
        ASSERT_NE(node, nullptr);
        engine::ScrollView* scroll = screen()->scrollMain;
        const float y = engine::ScriptedInput::centreOf(*node).y;
        const engine::Vec2 at = scroll->getInnerContainerPosition();
        // Moves the container by the distance between the wanted height and the node's present
        // one. A node at 900 shifts it by 560 - 900 = -340, one at 200 by +360. The centre is
        // asked for again in the next step because the node has moved.
        scroll->setInnerContainerPosition(engine::Vec2(at.x, at.y + (kTapHeight - y)));
        engine::ScriptedInput::tapAt(engine::ScriptedInput::centreOf(*node));
    }
    void openLevel(int c, int v) {
        tapInScroll(levelButton(c, v));
        game_->advance(kFadeSeconds);
        ASSERT_NE(openDialog(), nullptr) << "level " << v << " of class " << c << " did not open its dialog";
    }
    void openDoorItem(int n) {
        tapInScroll(doorButton(n <= 4 ? 1 : 2, n <= 4 ? n : n - 4));
        game_->advance(kFadeSeconds);
        ASSERT_NE(openDialog(), nullptr) << "door item " << n << " did not open its dialog";
    }
    // Counts a dialog as open only if the node under the dialog tag is also the root the dialogs
    // object holds. If the two disagree, the result is null, as for no dialog.
    engine::Node* openDialog() const {
        engine::Node* root = screen()->getChildByTag(Common::kTagDialog);
        return root != nullptr && screen()->dialogs().root().get() == root ? root : nullptr;
    }
    engine::Button* dialogButton(const char* name) const {
        return screen()->dialogs().imgDialog() != nullptr ? engine::findWidgetByName<engine::Button>(screen()->dialogs().imgDialog(), name) : nullptr;
    }
    // A locked button is present and visible but disabled, so it is not usable. Tests that care
    // which of the three fails look at the button directly.
    bool usable(const char* name) const {
        engine::Button* button = dialogButton(name);
        return button != nullptr && button->isVisible() && button->isEnabled();
    }
    engine::Label* panelText(int tag) const { return screen()->dialogs().imgDialog()->getChildByTag<engine::Label>(tag); }
    std::string panelString(int tag) const {
        engine::Label* label = panelText(tag);
        return label == nullptr ? "<none>" : label->getString();
    }
    // The tag 2006 is used under several parents: the name on this plate, a text on the panel and
    // the price on the heart button. The parent searched decides which one is found. After a
    // purchase the new name has a tag of its own.
    std::string plateName() const {
        auto* label = screen()->dialogs().imgLabel()->getChildByTag<engine::Label>(2006);
        return label == nullptr ? "<none>" : label->getString();
    }
    // The result concerns the touch, not the payment: it is true as well when the player is short
    // of count and the dialog merely shakes.
    bool tapPay() { return game_->tap("imgDialog/btnPowerUp"); }
    bool tapHeart() { return game_->tap("imgDialog/btnHeart"); }
    // Answers the heart confirmation, and fails early if none is open, so that a missing
    // confirmation is not mistaken for a button that did nothing.
    void confirm(bool yes) {
        ASSERT_NE(screen()->getChildByTag(Common::kTagConfirm), nullptr) << "no confirmation is open";
        ASSERT_TRUE(game_->tap(yes ? "DialogNormal/btnYes" : "DialogNormal/btnNo"));
        game_->advance(kFadeSeconds);
    }
    void closeDialog() {
        ASSERT_TRUE(game_->tap("imgDialog/btnClose"));
        game_->advance(kFadeSeconds);
    }

    // Amounts are kept in the store as text with six decimals. Tests that need an exact amount
    // compare the text itself; this number is for comparisons with a tolerance.
    double current() { return common::SafeNumber::parseDouble(store().getStringForKey("current_count", "0")); }
    // A class without a stored level counts as level 1.
    int level(int c) { return store().getIntegerForKey(named("class%02d_level", c), 1); }
    // Calculates the rate from the store and the screen's settings with a separate Economy object,
    // and formats it as the store does so the two can be compared as text.
    std::string economyRate() {
        return common::SafeNumber::sixDecimals(common::Economy(store(), screen()->settings).updateFecundity());
    }
    size_t played(int soundId) const {
        const std::string file = "se" + std::to_string(soundId) + ".wav";
        size_t count = 0;
        for (const auto& entry : game_->soundJournal()) {
            // Compares the end of the path, so the folder does not matter. The length test must
            // come first: the sizes are unsigned, and a path shorter than the file name would make
            // the subtraction wrap round.
            const bool same = entry.path.size() >= file.size() && entry.path.compare(entry.path.size() - file.size(), file.size(), file) == 0;
            count += entry.kind == engine::AudioEvent::EffectPlay && same ? 1 : 0;
        }
        return count;
    }
    std::vector<std::vector<std::string>> analytics() const {
        std::vector<std::vector<std::string>> events;
        for (const auto& call : engine::CallJournal::callsTo("java", "trackEvent")) events.push_back(call.args);
        return events;
    }
    bool storyPlaying() const { return screen() != nullptr && screen()->storyPlayer().isPlaying(); }
    void tapStoryToItsEnd() {
        // The limit of 300 taps turns a story that does not finish into a failed assertion below
        // instead of an endless loop.
        for (int taps = 0; storyPlaying() && taps < 300; ++taps) ASSERT_TRUE(game_->tap("btnTap"));
        ASSERT_FALSE(storyPlaying());
        game_->advance(0.5);
    }

    std::unique_ptr<GameDriver> game_;
};

// The units and the level are separate values: with no units a class is unreleased whatever its
// level says, and a released class begins at level 1.
void ownClass(KeyValueStore& store, int c, int units, int ownedLevel) {
    store.setIntegerForKey(named("class%02d_count", c), units);
    store.setIntegerForKey(named("class%02d_level", c), ownedLevel);
}

// ------------------------------------------------------------------ the screen

TEST_F(ClassScreenTest, TheBlocksStandWhereTheWindowAndTheBannerPutThem) {
    // The offset needs both conditions: ads removed and a banner height still stored. With ads
    // shown, a height of 100 moves nothing, and with ads removed a height of 0 leaves nothing to
    // move by.
    const struct {
        bool adsRemoved;
        int banner;
        float drop;  // below the places on a 1136-point window without a banner offset
    } cases[] = {{false, 100, 0}, {true, 100, 100}, {true, 0, 0}};
    start(nullptr);
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "ads removed " << c.adsRemoved << ", banner " << c.banner);
        store().setBoolForKey("ad_delete", c.adsRemoved);
        store().setIntegerForKey("banner_height", c.banner);
        showNewClassesScreen();
        // The tab bar writes the banner height again while ads are shown.
        ClassScene& classes = *screen();
        EXPECT_EQ(classes.getChildByTag(ClassScene::kTagClassRoot), classes.classRoot);
        EXPECT_EQ(classes.classRoot->getLocalZOrder(), ClassScene::kClassRootZ);
        EXPECT_FLOAT_EQ(classes.classHeaderRoot->getPositionY(), 2798 - c.drop);
        EXPECT_FLOAT_EQ(classes.productionLayout->getPositionY(), 2318 - c.drop);
        for (int n = 1; n <= 11; ++n) {
            ASSERT_NE(row(n), nullptr) << n;
            // Rows are 193 apart with class 1 on top: class 1 stands at 11 * 193 = 2123 and class
            // 11 at 193. With a drop of 100 they stand at 2023 and 93.
            EXPECT_FLOAT_EQ(row(n)->getPositionY(), static_cast<float>((12 - n) * 193) - c.drop) << "class " << n;
            EXPECT_EQ(row(n)->getLocalZOrder(), 1);
        }
        // The scrolled area loses the same height by which the blocks move down, 3133 to 3033, so
        // the gap above the top block stays as it was.
        EXPECT_FLOAT_EQ(classes.scrollMain->getInnerContainerSize().height, 3133 - c.drop);
        EXPECT_EQ(testing_support::shownPage(), 2);
        EXPECT_FALSE(classes.tabBar().btnChara()->isBright()) << "the class tab is the current one";
        const engine::Vec2 anchor = classes.btnWall->getAnchorPoint();
        // Compares two truth values: centred when ads are removed, and not centred when they are
        // shown. Either mismatch fails.
        EXPECT_EQ(anchor == engine::Vec2(0.5f, 0.5f) && classes.btnWall->getPositionX() == 320.0f, c.adsRemoved)
            << "the wall button stands centred once ads are removed";
    }
}

TEST_F(ClassScreenTest, BothBlocksCarryTheirHeadingOnce) {
    start(nullptr);
    for (int k = 1; k <= 2; ++k) {
        // The first round takes the class block with "heading01", the second the door block with
        // "heading02".
        engine::Widget* block = k == 1 ? screen()->classHeaderRoot : screen()->productionLayout;
        engine::Widget* plate = engine::findWidgetByName(block, "heading");
        ASSERT_NE(plate, nullptr);
        auto* label = plate->getChildByTag<engine::Label>(Common::kTagHeading);
        ASSERT_NE(label, nullptr);
        EXPECT_EQ(label->getString(), text("classes", named("heading%02d", k).c_str()));
        EXPECT_EQ(label->getPosition(), engine::Vec2(plate->getContentSize().width / 2, 60));
        EXPECT_EQ(label->getColor(), engine::Color3B::black());
        EXPECT_EQ(label->getLocalZOrder(), 2);
    }
    // The screen has already set its headings while it was built, so this second call shows
    // whether the earlier label is taken away first.
    screen()->setHeadingLabel();
    EXPECT_EQ(engine::findWidgetByName(screen()->classHeaderRoot, "heading")->getChildrenCount(), 1u) << "replaced, not stacked";
}

TEST_F(ClassScreenTest, TheWallButtonOpensTheAdWall) {
    start(nullptr);
    tapInScroll(screen()->btnWall);
    EXPECT_EQ(played(common::sound::kOpen), 1u);
    EXPECT_EQ(engine::CallJournal::countOf("java", "showWall"), 1u);
}

// Each level button's look, as a table of the units, the owned level and the unlock values of
// class 1 (level 2 needs 1 unit, level 3 15, level 4 30).
TEST_F(ClassScreenTest, EachLevelButtonLooksAsTheUnitsAndTheOwnedLevelSay) {
    // These pin the unlock values the table below is written for. If the packaged settings change,
    // the test stops here with a plain reason and not with a row of wrong looks.
    ASSERT_EQ(levelEntry(1, 2).at("unlock").asInt(), 1);
    ASSERT_EQ(levelEntry(1, 3).at("unlock").asInt(), 15);
    ASSERT_EQ(levelEntry(1, 4).at("unlock").asInt(), 30);
    using L = Look;
    // Being owned is decided first, then the level before it, then the units. With 15 units at
    // level 2, levels 1 and 2 are owned, level 3 is buyable because 15 reaches 15, and level 4 is
    // locked; with 14 units level 3 is locked too. With no units even level 1 is untouched.
    const struct {
        int units;
        int ownedLevel;
        std::vector<Look> looks;
    } cases[] = {
        {0, 1, {L::Untouched, L::Untouched, L::Untouched, L::Untouched}},
        {1, 1, {L::Owned, L::Buyable, L::Locked, L::Locked}},
        {100, 1, {L::Owned, L::Buyable, L::Locked, L::Locked}},  // level 3 waits for level 2
        {14, 2, {L::Owned, L::Owned, L::Locked, L::Locked}},
        {15, 2, {L::Owned, L::Owned, L::Buyable, L::Locked}},
        {29, 3, {L::Owned, L::Owned, L::Owned, L::Locked}},
        {30, 3, {L::Owned, L::Owned, L::Owned, L::Buyable}},
        {30, 4, {L::Owned, L::Owned, L::Owned, L::Owned}},
    };
    start(nullptr);
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.units << " units at level " << c.ownedLevel);
        ownClass(store(), 1, c.units, c.ownedLevel);
        showNewClassesScreen();
        for (int v = 1; v <= 4; ++v) {
            EXPECT_TRUE(looksLike(levelButton(1, v), c.looks[static_cast<size_t>(v - 1)], levelIcon(1, v), levelLock(1, v), "box_off.png"))
                << "level " << v;
        }
        for (int v = 1; v <= 4; ++v) EXPECT_TRUE(looksLike(levelButton(2, v), L::Untouched, "", "", "box_off.png")) << "class 2 not released";
    }
}

// Each door item button's look, as a table of the door level, the taps and the reincarnations
// (door item 2 needs 100 taps, 3 500, 4 2000).
TEST_F(ClassScreenTest, EachDoorItemLooksAsTheDoorLevelTapsAndReincarnationsSay) {
    // Pinned for the same reason as in the level test: the tap counts below sit at the edges of
    // these two values, 499 against 500 and exactly 2000.
    ASSERT_EQ(doorEntry(3).at("unlock").asInt(), 500);
    ASSERT_EQ(doorEntry(4).at("unlock").asInt(), 2000);
    using L = Look;
    // Items need not be bought in order: at door level 1 with 2000 taps, items 2, 3 and 4 are
    // buyable together. The largest tap count is 2^32 + 500; cut to 32 bits it would read as 500
    // and item 4 would wrongly be locked. The second row ignores taps and goes from untouched to
    // owned.
    const struct {
        int doorLevel;
        const char* taps;
        int reincarnations;
        std::vector<Look> looks;  // items 1 to 8
    } cases[] = {
        {1, "0", 0, {L::Owned, L::Locked, L::Locked, L::Locked, L::Untouched, L::Untouched, L::Untouched, L::Untouched}},
        {2, "499", 0, {L::Owned, L::Owned, L::Locked, L::Locked, L::Untouched, L::Untouched, L::Untouched, L::Untouched}},
        {2, "500", 0, {L::Owned, L::Owned, L::Buyable, L::Locked, L::Untouched, L::Untouched, L::Untouched, L::Untouched}},
        {1, "2000", 0, {L::Owned, L::Buyable, L::Buyable, L::Buyable, L::Untouched, L::Untouched, L::Untouched, L::Untouched}},
        // Beyond 32 bits: the comparison is made in 64.
        {1, "4294967796", 0, {L::Owned, L::Buyable, L::Buyable, L::Buyable, L::Untouched, L::Untouched, L::Untouched, L::Untouched}},
        {5, "0", 1, {L::Owned, L::Owned, L::Owned, L::Owned, L::Owned, L::Untouched, L::Untouched, L::Untouched}},
        {8, "0", 4, {L::Owned, L::Owned, L::Owned, L::Owned, L::Owned, L::Owned, L::Owned, L::Owned}},
    };
    start(nullptr);
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "door level " << c.doorLevel << ", " << c.taps << " taps, "
                                        << c.reincarnations << " reincarnations");
        store().setIntegerForKey("fecundity_level", c.doorLevel);
        store().setStringForKey("tap_count", c.taps);
        store().setIntegerForKey("reincarnation", c.reincarnations);
        showNewClassesScreen();
        for (int n = 1; n <= 8; ++n) {
            // Both rows use columns 1 to 4. The second row adds "_a" to its icon names and keeps
            // another layout face, so item 6 is "02upitem_a.png" on "box_reincarnation.png".
            const int column = n <= 4 ? n : n - 4;
            const std::string icon = n <= 4 ? named("%02dupitem.png", column) : named("%02dupitem_a.png", column);
            const char* face = n <= 4 ? "box_off.png" : "box_reincarnation.png";
            EXPECT_TRUE(looksLike(doorButton(n <= 4 ? 1 : 2, column), c.looks[static_cast<size_t>(n - 1)], icon,
                                  named("%02dupitem_lock.png", column), face))
                << "door item " << n;
        }
    }
}

TEST_F(ClassScreenTest, ADoorItemWithoutAnUnlockIsBuyableOnceTheDoorIsBelowIt) {
    // No taps are stored, so an item with a threshold would be locked. The null value below makes
    // editEntry() remove the threshold of item 2, while item 3 keeps its 500 and serves as the
    // comparison.
    start([](KeyValueStore& s) { s.setStringForKey("tap_count", "0"); },
          [](ValueMap& settings) { editEntry(settings, {"production", "2"}, "unlock", Value()); });
    EXPECT_TRUE(looksLike(doorButton(1, 2), Look::Buyable, "02upitem.png", "02upitem_lock.png", "box_off.png"));
    EXPECT_TRUE(looksLike(doorButton(1, 3), Look::Locked, "03upitem.png", "03upitem_lock.png", "box_off.png"));
}

TEST_F(ClassScreenTest, OnlyTheOwnedSecondRowItemsOpenTheirDialog) {
    start([](KeyValueStore& s) {
        s.setIntegerForKey("reincarnation", 1);
        s.setIntegerForKey("fecundity_level", 5);
    });
    // One reincarnation at door level 5 makes item 5 owned. Its dialog is for reading, so neither
    // pay button may be usable.
    openDoorItem(5);
    EXPECT_EQ(plateName(), doorEntry(5).at("name").asString());
    EXPECT_TRUE(shows(screen()->dialogs().imgDialog()->getChildByTag(Common::kTagDialogPicture), "upitem01_a_on.png"));
    EXPECT_FALSE(usable("btnPowerUp"));
    EXPECT_FALSE(usable("btnHeart"));
    closeDialog();
    for (int n = 6; n <= 8; ++n) {
        // Items 6 to 8 are untouched here. The time for a dialog to appear is still allowed to
        // pass, since a check right after the tap could miss one that opens late.
        tapInScroll(doorButton(2, n - 4));
        game_->advance(kFadeSeconds);
        EXPECT_EQ(openDialog(), nullptr) << "door item " << n << " does nothing";
    }
}

TEST_F(ClassScreenTest, BeforeTheTutorialEndsOnlyOwnedDoorsAndOwnedOrNextLevelsReact) {
    // These values replace the past-tutorial ones from start(). Door level 5 makes the whole first
    // row owned, and one unit of class 1 gives an owned level 1, a buyable level 2 and two locked
    // levels, so the different button states appear on one screen.
    start([](KeyValueStore& s) {
        s.setBoolForKey("tutorial_end", false);
        s.setIntegerForKey("tutorial_progress", 5);
        s.setIntegerForKey("reincarnation", 1);
        s.setIntegerForKey("fecundity_level", 5);
        s.setStringForKey("tap_count", "0");
        ownClass(s, 1, 1, 1);
    });
    // A tutorial never meets a reincarnated door, but the rule is the button's state alone.
    for (int n = 1; n <= 4; ++n) EXPECT_TRUE(doorButton(1, n)->isEnabled()) << "owned door item " << n;
    EXPECT_FALSE(doorButton(2, 1)->isEnabled()) << "an owned second-row item";
    EXPECT_TRUE(levelButton(1, 1)->isEnabled());
    EXPECT_TRUE(levelButton(1, 2)->isEnabled());
    EXPECT_FALSE(levelButton(1, 3)->isEnabled());
    EXPECT_FALSE(levelButton(1, 4)->isEnabled());

    // Back to a plain door: level 1 with 100 taps leaves item 1 owned, item 2 just buyable and
    // item 3 locked. It shows that buyable counts for levels during the tutorial but not for door
    // items.
    store().setIntegerForKey("fecundity_level", 1);
    store().setIntegerForKey("reincarnation", 0);
    store().setStringForKey("tap_count", "100");
    showNewClassesScreen();
    EXPECT_TRUE(doorButton(1, 1)->isEnabled());
    EXPECT_FALSE(doorButton(1, 2)->isEnabled()) << "buyable";
    EXPECT_FALSE(doorButton(1, 3)->isEnabled()) << "locked";
    // Step 5 points at the next level of the only class owned.
    engine::Node* arrow = levelButton(1, 2)->getChildByTag(Common::kTagTutorialArrow);
    ASSERT_NE(arrow, nullptr);
    EXPECT_EQ(arrow->getPosition(), engine::Vec2(levelButton(1, 2)->getContentSize().width / 2, 220));
    EXPECT_FLOAT_EQ(arrow->getRotation(), 180.0f);
    EXPECT_EQ(arrow->getLocalZOrder(), Common::kTagTutorialArrow);
    // Searches the whole scene, so an arrow left on some other button would be noticed.
    EXPECT_EQ(game_->findAllByTag(Common::kTagTutorialArrow).size(), 1u);
}

// ------------------------------------------------------------------ the class level dialog

TEST_F(ClassScreenTest, TheLevelDialogShowsTheViewItsLevelIsIn) {
    // Shown in place of the name until the level is owned, together with a blackened picture.
    const std::string unknown = text("classes", "unknow");
    // These helpers build the expected texts from the packaged table with the game's own
    // formatter, so the test checks which text and which values are chosen, not the wording.
    const auto priceOf = [](int v) {
        return common::TextFormat::format(text("classes", "dialog_text1"), {countText(countPrice(levelEntry(1, v)))});
    };
    const auto effectOf = [](int v) {
        return common::TextFormat::format(text("classes", "dialog_text3"),
                                          {className(1), packaged().at("classes").at("mag").at(std::to_string(v)).asInt(),
                                           text("common", "unit_power")});
    };
    const auto lockedOf = [](int v) {
        return common::TextFormat::format(text("classes", "dialog_text4"),
                                          {className(1), common::NumberFormat::thousands(levelEntry(1, v).at("unlock").asInt64(),
                                                                                         text("common", "class_unit"))});
    };
    // Each row names a view. An owned level 1 has a text of its own and no price; a higher owned
    // level still shows price and effect but no buttons. With 14 units and level 2 owned, level 3
    // is locked, as it needs 15; with 100 units and level 1 owned, it is locked because level 2 is
    // missing.
    const struct {
        const char* what;
        int units;
        int ownedLevel;
        int shown;
        std::string name;
        std::string price;
        std::string effect;  // or the locked text, at the same tag
        bool payButtons;
        bool lockedPay;
    } cases[] = {
        {"owned level 1", 1, 1, 1, levelEntry(1, 1).at("name").asString(), "<none>",
         common::TextFormat::format(levelEntry(1, 1).at("dialog_text").asString(), {0}), false, false},
        {"owned level 2", 20, 3, 2, levelEntry(1, 2).at("name").asString(), priceOf(2), effectOf(2), false, false},
        {"next level", 1, 1, 2, unknown, priceOf(2), effectOf(2), true, false},
        {"next level short of units", 14, 2, 3, unknown, "<none>", lockedOf(3), false, true},
        {"two levels ahead", 100, 1, 3, unknown, "<none>", lockedOf(3), false, true},
    };
    start(nullptr);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ownClass(store(), 1, c.units, c.ownedLevel);
        // Enough hearts that the heart button depends on the level's state in these cases and not
        // on the balance.
        common::PointManager::setPoint(1000);
        showNewClassesScreen();
        openLevel(1, c.shown);
        EXPECT_EQ(plateName(), c.name);
        EXPECT_EQ(panelString(Common::kTagPriceText), c.price);
        EXPECT_EQ(panelString(2006), c.effect);
        EXPECT_EQ(usable("btnPowerUp"), c.payButtons);
        EXPECT_EQ(usable("btnHeart"), c.payButtons);
        engine::Button* pay = dialogButton("btnPowerUp");
        const engine::Size panel = screen()->dialogs().imgDialog()->getContentSize();
        // The locked view keeps the pay button visible but disabled, with its lock on. It moves to
        // the middle because the heart button beside it is hidden.
        if (c.lockedPay) {
            EXPECT_TRUE(pay->isVisible());
            EXPECT_FALSE(pay->isEnabled());
            EXPECT_TRUE(engine::findWidgetByName(pay, "imgLock")->isVisible());
            EXPECT_FLOAT_EQ(pay->getPositionX(), panel.width / 2) << "centred";
            EXPECT_FALSE(dialogButton("btnHeart")->isVisible());
            engine::Label* locked = panelText(2006);
            EXPECT_EQ(locked->getAnchorPoint(), engine::Vec2(0.5f, 1.0f));
            EXPECT_EQ(locked->getPosition(), engine::Vec2(panel.width / 2, panel.height / 2 - 65));
        } else if (!c.payButtons) {
            EXPECT_FALSE(pay->isVisible());
            EXPECT_FALSE(dialogButton("btnHeart")->isVisible());
        }
        if (c.price != "<none>") {
            EXPECT_EQ(panelText(Common::kTagPriceText)->getPosition(), engine::Vec2(panel.width / 2, panel.height / 2 - 75));
        }
        auto* picture = screen()->dialogs().imgDialog()->getChildByTag(Common::kTagDialogPicture);
        EXPECT_TRUE(shows(picture, named("01_lv%02d_on.png", c.shown)));
        // Ownership alone decides the tint: level 2 shown with level 3 owned is in colour, and
        // level 3 shown with level 2 owned is black.
        EXPECT_EQ(picture->getColor(), c.shown <= c.ownedLevel ? engine::Color3B::white() : engine::Color3B::black());
        EXPECT_EQ(picture->getPosition(), engine::Vec2(panel.width / 2, panel.height / 2 + 20));
        if (c.payButtons) {
            auto* heartLabel = dialogButton("btnHeart")->getChildByTag<engine::Label>(2006);
            ASSERT_NE(heartLabel, nullptr);
            EXPECT_EQ(heartLabel->getString(), std::to_string(heartPrice(levelEntry(1, c.shown))));
        }
        closeDialog();
        EXPECT_EQ(openDialog(), nullptr);
    }
}

TEST_F(ClassScreenTest, ALevelBoughtWithCountIsStoredShownAndMarksTheShopTab) {
    const long long price = countPrice(levelEntry(1, 2));
    start([&](KeyValueStore& s) {
        ownClass(s, 1, 1, 1);
        // The 7 on top of the price shows up as the exact remainder "7.000000". That works because
        // the rate is "0" until the purchase, so no income mixes in.
        s.setStringForKey("current_count", std::to_string(price + 7));
    });
    openLevel(1, 2);
    ASSERT_TRUE(usable("btnPowerUp"));
    ASSERT_TRUE(tapPay());
    // No time passes between the tap and these checks: level, count, rate, badge flag and event
    // must be there before the effect has run.
    EXPECT_EQ(level(1), 2);
    EXPECT_EQ(store().getStringForKey("current_count"), "7.000000");
    EXPECT_EQ(store().getStringForKey("fecundity"), economyRate());
    EXPECT_TRUE(store().getBoolForKey("tab_batch_shop")) << "the class's item is for sale now";
    EXPECT_EQ(analytics(), (std::vector<std::vector<std::string>>{{"RESULT", "Class1", "Lv2"}}));
    EXPECT_EQ(played(kSoundEvolution), 1u);
    EXPECT_FALSE(dialogButton("btnPowerUp")->isVisible());
    EXPECT_FALSE(dialogButton("btnHeart")->isVisible());
    EXPECT_TRUE(looksLike(levelButton(1, 2), Look::Owned, levelIcon(1, 2), "", ""));
    EXPECT_TRUE(looksLike(levelButton(1, 3), Look::Locked, "", levelLock(1, 3), "box_off.png")) << "one unit is short of 15";
    EXPECT_TRUE(screen()->dialogs().isBusy()) << "until the effect ends";
    // Lets the effect run out. What follows depends on it: the picture regains its colours, the
    // new name replaces the unknown one and the dialog takes presses again.
    game_->advance(1.1);
    EXPECT_FALSE(screen()->dialogs().isBusy());
    EXPECT_EQ(screen()->dialogs().imgDialog()->getChildByTag(Common::kTagDialogPicture)->getColor(), engine::Color3B::white());
    auto* newName = screen()->dialogs().imgLabel()->getChildByTag<engine::Label>(Common::kTagNewNameLabel);
    ASSERT_NE(newName, nullptr);
    EXPECT_EQ(newName->getString(), levelEntry(1, 2).at("name").asString());
    EXPECT_EQ(screen()->dialogs().imgLabel()->getChildByTag(2006), nullptr) << "the unknown name faded out";
    EXPECT_NE(openDialog(), nullptr) << "the dialog stays open";
    EXPECT_FALSE(storyPlaying()) << "only level 4 has a story";
    EXPECT_FALSE(store().hasKey("tutorial_progress")) << "after the tutorial no step moves";
    EXPECT_TRUE(game_->findAllByTag(Common::kTagTutorialArrow).empty());
}

TEST_F(ClassScreenTest, AReleaseMakesTheNextLevelBuyableWhenTheUnitsReachIt) {
    start([](KeyValueStore& s) {
        // Level 3 has its 15 units but waits for level 2, so it starts out locked.
        ownClass(s, 1, 15, 1);
        s.setStringForKey("current_count", "100000");
    });
    EXPECT_TRUE(looksLike(levelButton(1, 3), Look::Locked, "", levelLock(1, 3), "box_off.png"));
    openLevel(1, 2);
    ASSERT_TRUE(tapPay());
    // The same screen is still running, so the purchase itself must have refreshed the button of
    // the following level.
    EXPECT_TRUE(looksLike(levelButton(1, 3), Look::Buyable, levelIcon(1, 3), "", ""));
    game_->advance(1.1);
    closeDialog();
    // The purchase of level 2 set this flag. It is cleared so that the next purchase can show that
    // level 3 does not set it again.
    store().setBoolForKey("tab_batch_shop", false);
    openLevel(1, 3);
    ASSERT_TRUE(tapPay());
    EXPECT_EQ(level(1), 3);
    EXPECT_FALSE(store().getBoolForKey("tab_batch_shop")) << "only level 2 marks the shop tab";
    EXPECT_TRUE(looksLike(levelButton(1, 4), Look::Locked, "", levelLock(1, 4), "box_off.png")) << "15 units of 30";
}

TEST_F(ClassScreenTest, ShortOfCountTheDialogShakesAndNothingIsPaid) {
    const long long price = countPrice(levelEntry(2, 2));
    start([&](KeyValueStore& s) {
        ownClass(s, 2, 10, 1);
        // Half a count short, 99.5 for a price of 100, to catch a comparison that rounds the
        // balance up.
        s.setStringForKey("current_count", common::SafeNumber::sixDecimals(static_cast<double>(price) - 0.5));
    });
    const std::string before = store().getStringForKey("current_count");
    openLevel(2, 2);
    ASSERT_TRUE(tapPay());
    EXPECT_EQ(played(kSoundNotEnough), 1u);
    EXPECT_EQ(panelText(Common::kTagPriceText)->getColor(), (engine::Color3B{255, 0, 0}));
    EXPECT_EQ(level(2), 1);
    EXPECT_EQ(store().getStringForKey("current_count"), before);
    ASSERT_TRUE(tapPay());
    // The result is not asserted, since a press during the shake may be ignored in more than one
    // way. What matters is that no confirmation appears.
    tapHeart();
    EXPECT_EQ(played(kSoundNotEnough), 1u) << "the shake is under way";
    EXPECT_EQ(screen()->getChildByTag(Common::kTagConfirm), nullptr) << "nor does the heart button act";
    // Long enough for the shake to end, which turns the price black again and lets the buttons
    // react. Without the wait, the next press would be swallowed like the one before.
    game_->advance(0.35);
    EXPECT_EQ(panelText(Common::kTagPriceText)->getColor(), engine::Color3B::black());
    ASSERT_TRUE(tapPay());
    EXPECT_EQ(played(kSoundNotEnough), 2u) << "it reacts again once the shake has ended";
}

TEST_F(ClassScreenTest, ALevelBoughtWithHeartsAfterTheConfirmation) {
    const int price = heartPrice(levelEntry(3, 2));
    // Two separate games, one for each state of the purchase cloud. The game is reset at the end
    // of each round so that the second does not inherit the level already bought.
    for (bool appc : {false, true}) {
        SCOPED_TRACE(appc ? "purchase cloud ready" : "before the purchase cloud is ready");
        start([&](KeyValueStore& s) {
            ownClass(s, 3, 5, 1);
            s.setStringForKey("current_count", "0");
            s.setBoolForKey("appc", appc);
        });
        // An exact balance leaves the heart button usable and ends at 0.
        common::PointManager::setPoint(price);
        showNewClassesScreen();
        openLevel(3, 2);
        ASSERT_TRUE(usable("btnHeart"));
        EXPECT_FALSE(engine::findWidgetByName(dialogButton("btnHeart"), "imgLock")->isVisible());
        ASSERT_TRUE(tapHeart());
        game_->advance(kFadeSeconds);
        // The confirmation is modal: the pay button beneath takes no touch.
        tapPay();
        EXPECT_EQ(played(kSoundNotEnough), 0u) << "the pay button beneath did not act";
        EXPECT_EQ(level(3), 1);
        confirm(true);
        EXPECT_EQ(level(3), 2);
        EXPECT_EQ(common::PointManager::getPoint(), 0);
        // The balance has several homes that must agree after the payment: the value PointManager
        // returns, the store's "point" and, when ready, the cloud's item count.
        EXPECT_EQ(store().getIntegerForKey("point"), 0);
        if (appc) {
            EXPECT_EQ(engine::AppCCloudPlugin::Purchase::getItemCount("point"), 0);
        }
        EXPECT_TRUE(store().getBoolForKey("tab_batch_shop"));
        EXPECT_EQ(store().getStringForKey("fecundity"), economyRate());
        EXPECT_FALSE(dialogButton("btnPowerUp")->isVisible());
        EXPECT_FALSE(dialogButton("btnHeart")->isVisible());
        EXPECT_EQ(analytics(), (std::vector<std::vector<std::string>>{{"RESULT", "Class3", "Lv2"}})) << "the same event either way";
        EXPECT_TRUE(looksLike(levelButton(3, 2), Look::Owned, levelIcon(3, 2), "", ""));
        // A late second report of the same confirmation pays nothing.
        common::PointManager::setPoint(50);
        LogCapture log;
        // This is the notification a yes leads to. Posting it by hand repeats the report without a
        // new heart press, so there is no pending purchase left to pay for.
        engine::NotificationCenter::getInstance()->postNotification("classEvolution");
        EXPECT_EQ(common::PointManager::getPoint(), 50);
        EXPECT_EQ(log.countContaining("nothing is paid"), 1u);
        game_.reset();
    }
}

TEST_F(ClassScreenTest, ConfirmingDisablesBothButtonsAndNoChangesNothing) {
    start([](KeyValueStore& s) { ownClass(s, 1, 1, 1); });
    common::PointManager::setPoint(100);
    openLevel(1, 2);
    ASSERT_TRUE(tapHeart());
    game_->advance(kFadeSeconds);
    // A no must undo nothing and block nothing: both buttons act again, and the level and the 100
    // hearts are as before.
    confirm(false);
    EXPECT_TRUE(usable("btnPowerUp"));
    EXPECT_TRUE(usable("btnHeart"));
    EXPECT_EQ(level(1), 1);
    EXPECT_EQ(common::PointManager::getPoint(), 100);

    // The yes's own effect on the buttons, seen by an observer that runs before the screen's.
    bool actionEnabled = true;
    bool heartEnabled = true;
    // With the screen's own observers gone, no purchase follows the yes, and the recorded values
    // show the buttons just as the yes left them. Both flags start as true, so a notification that
    // does not arrive fails the test as well.
    engine::NotificationCenter::getInstance()->removeAllObservers(screen());
    engine::NotificationCenter::getInstance()->addObserver(this, "classEvolution", [&](void*) {
        actionEnabled = screen()->dialogs().btnAction()->isEnabled();
        heartEnabled = screen()->dialogs().btnHeart()->isEnabled();
    });
    ASSERT_TRUE(tapHeart());
    game_->advance(kFadeSeconds);
    confirm(true);
    EXPECT_FALSE(actionEnabled);
    EXPECT_FALSE(heartEnabled);
    // The observer captures local variables by reference, so it has to be removed before they go
    // out of scope.
    engine::NotificationCenter::getInstance()->removeAllObservers(this);
}

TEST_F(ClassScreenTest, AConfirmedPurchaseTheHeartsNoLongerCoverIsRefused) {
    const int price = heartPrice(levelEntry(1, 2));
    start([](KeyValueStore& s) { ownClass(s, 1, 1, 1); });
    common::PointManager::setPoint(price);
    openLevel(1, 2);
    ASSERT_TRUE(tapHeart());
    game_->advance(kFadeSeconds);
    // The balance fell meanwhile (spent elsewhere between the press and the answer).
    common::PointManager::setPoint(price - 1);
    LogCapture log;
    // The balance was sufficient when the heart button was pressed but is one short now. It must
    // be checked again at this point: a plain subtraction would give price - 1 - price = -1.
    confirm(true);
    EXPECT_EQ(level(1), 1);
    EXPECT_EQ(common::PointManager::getPoint(), price - 1) << "never below zero, nothing taken";
    EXPECT_FALSE(screen()->dialogs().isBusy());
    EXPECT_EQ(log.countContaining("refused"), 1u);
    EXPECT_TRUE(analytics().empty());
}

TEST_F(ClassScreenTest, OneHeartShortLocksTheHeartButton) {
    const int price = heartPrice(levelEntry(1, 2));
    start([](KeyValueStore& s) { ownClass(s, 1, 1, 1); });
    // One below the boundary; the test with an exact balance covers the other side. The button
    // that pays with count does not depend on hearts and stays usable.
    common::PointManager::setPoint(price - 1);
    openLevel(1, 2);
    engine::Button* heart = dialogButton("btnHeart");
    EXPECT_TRUE(heart->isVisible());
    EXPECT_FALSE(heart->isEnabled());
    EXPECT_TRUE(engine::findWidgetByName(heart, "imgLock")->isVisible());
    EXPECT_TRUE(usable("btnPowerUp"));
}

// ------------------------------------------------------------------ level 4, the stories and the boss

TEST_F(ClassScreenTest, LevelFourPlaysTheClassesLastStoryAndTheLastOneCallsTheBoss) {
    start([](KeyValueStore& s) {
        // Leaves classes 1 to 9 at level 4 and class 11 at 3; class 10 is then put back to 3 as
        // well. Two purchases are therefore missing, and 30 units make both available.
        for (int c = 1; c <= 11; ++c) ownClass(s, c, 30, c == 11 ? 3 : 4);
        ownClass(s, 10, 30, 3);
        s.setStringForKey("current_count", "1e20");
    });
    // Class 10 first: level 4 with one level still missing elsewhere plays only its story.
    openLevel(10, 4);
    ASSERT_TRUE(tapPay());
    EXPECT_EQ(level(10), 4);
    // Class 11 is still at level 3, so the boss condition is not met although a level 4 has just
    // been bought.
    EXPECT_FALSE(store().getBoolForKey("boss_battle"));
    EXPECT_FALSE(store().getBoolForKey("tab_batch_home"));
    ASSERT_TRUE(storyPlaying());
    EXPECT_EQ(screen()->storyPlayer().scenarioId(), 10);
    game_->advance(kFadeSeconds);
    tapStoryToItsEnd();
    EXPECT_NE(screen(), nullptr) << "the classes screen goes on under the story";
    game_->advance(1.0);
    closeDialog();

    // The last level of all: the home tab's badge, the boss, then the story.
    openLevel(11, 4);
    ASSERT_TRUE(tapPay());
    EXPECT_TRUE(store().getBoolForKey("boss_battle"));
    EXPECT_TRUE(store().getBoolForKey("tab_batch_home"));
    // The badge must appear on the tab bar that is already on screen, not merely as a flag for the
    // next screen to read.
    EXPECT_NE(game_->find("btnHome/batch"), nullptr);
    ASSERT_TRUE(storyPlaying());
    EXPECT_EQ(screen()->storyPlayer().scenarioId(), 11);
}

// ------------------------------------------------------------------ the door item dialog

TEST_F(ClassScreenTest, TheDoorDialogShowsTheViewItsItemIsIn) {
    // Three views on one screen: at door level 2, item 2 is owned, item 3 is buyable as 600
    // reaches 500, and item 4 is locked as 600 is short of 2000.
    start([](KeyValueStore& s) {
        s.setIntegerForKey("fecundity_level", 2);
        s.setStringForKey("tap_count", "600");
    });
    common::PointManager::setPoint(1000);
    // Written out as fixed numbers, so the door panel's size is checked along with the positions.
    // The owned text belongs at (290, 310) and the price text at (290, 285).
    const engine::Size panel{580, 760};

    openDoorItem(2);
    EXPECT_EQ(plateName(), doorEntry(2).at("name").asString());
    EXPECT_EQ(panelString(Common::kTagPriceText), "<none>");
    engine::Label* owned = panelText(2006);
    ASSERT_NE(owned, nullptr);
    EXPECT_EQ(owned->getString(), common::TextFormat::format(doorEntry(2).at("dialog_text").asString(), {0}));
    EXPECT_EQ(owned->getAnchorPoint(), engine::Vec2(0.5f, 1.0f));
    EXPECT_EQ(owned->getPosition(), engine::Vec2(panel.width / 2, panel.height / 2 - 70));
    EXPECT_FALSE(dialogButton("btnPowerUp")->isVisible());
    EXPECT_FALSE(dialogButton("btnHeart")->isVisible());
    EXPECT_EQ(screen()->dialogs().imgDialog()->getChildByTag(Common::kTagDialogPicture)->getColor(), engine::Color3B::white());
    closeDialog();

    openDoorItem(3);
    EXPECT_EQ(plateName(), text("classes", "unknow"));
    EXPECT_EQ(panelString(Common::kTagPriceText),
              common::TextFormat::format(text("production", "dialog_text1"), {countText(countPrice(doorEntry(3)))}));
    EXPECT_EQ(panelText(Common::kTagPriceText)->getPosition(), engine::Vec2(panel.width / 2, panel.height / 2 - 95));
    EXPECT_TRUE(usable("btnPowerUp"));
    EXPECT_TRUE(usable("btnHeart"));
    EXPECT_EQ(dialogButton("btnHeart")->getChildByTag<engine::Label>(2006)->getString(), std::to_string(heartPrice(doorEntry(3))));
    EXPECT_TRUE(shows(screen()->dialogs().imgDialog()->getChildByTag(Common::kTagDialogPicture), "upitem03_on.png"));
    EXPECT_EQ(screen()->dialogs().imgDialog()->getChildByTag(Common::kTagDialogPicture)->getColor(), engine::Color3B::black());
    closeDialog();

    openDoorItem(4);
    // In the door dialog the locked text takes the place of the price and uses its tag; the class
    // dialog puts its locked text under tag 2006 instead.
    EXPECT_EQ(panelString(Common::kTagPriceText), common::TextFormat::format(text("production", "dialog_text2"), {2000}));
    engine::Button* pay = dialogButton("btnPowerUp");
    EXPECT_TRUE(pay->isVisible());
    EXPECT_FALSE(pay->isEnabled());
    EXPECT_TRUE(engine::findWidgetByName(pay, "imgLock")->isVisible());
    EXPECT_FLOAT_EQ(pay->getPositionX(), panel.width / 2);
    EXPECT_FALSE(dialogButton("btnHeart")->isVisible());
}

// Buying door item 3 from door level 1 sets the level to 3 at once, marks items 2 and 3 owned,
// raises the rate by the door's factor, and the door on the main screen then yields item 3's amount.
TEST_F(ClassScreenTest, ADoorItemRaisesTheDoorLevelAndTheDoorTapsYield) {
    const long long price = countPrice(doorEntry(3));
    start([&](KeyValueStore& s) {
        ownClass(s, 1, 10, 1);
        s.setIntegerForKey("fecundity_level", 1);
        s.setStringForKey("tap_count", "500");
        // Exactly the price, so the purchase must succeed when nothing is left over and must end
        // at "0.000000".
        s.setStringForKey("current_count", std::to_string(price));
    });
    openDoorItem(3);
    ASSERT_TRUE(tapPay());
    EXPECT_EQ(store().getIntegerForKey("fecundity_level"), 3);
    EXPECT_EQ(store().getStringForKey("current_count"), "0.000000");
    // Ten units times the rate of class 1 times the door's factor. The factor is a float widened
    // to double, about 1.39999998 and not 1.4, and the expected value must be formed the same way
    // for the six decimals to agree.
    EXPECT_EQ(store().getStringForKey("fecundity"),
              common::SafeNumber::sixDecimals(10 * packaged().at("classes").at("1").at("fecundity").asDouble() *
                                              static_cast<double>(1.4f)))
        << "ten farmers behind the door of level 3";
    EXPECT_EQ(store().getStringForKey("fecundity"), economyRate());
    // Item 2 was not bought by itself. An item is owned when the door level has reached its
    // number, so going from 1 to 3 brings item 2 along.
    for (int n = 1; n <= 3; ++n) EXPECT_TRUE(looksLike(doorButton(1, n), Look::Owned, named("%02dupitem.png", n), "", "")) << n;
    EXPECT_TRUE(looksLike(doorButton(1, 4), Look::Locked, "", "04upitem_lock.png", "box_off.png"));
    // Door events tell the two ways of paying apart in their last field, unlike class events,
    // which are the same for count and hearts.
    EXPECT_EQ(analytics(), (std::vector<std::vector<std::string>>{{"RESULT", "扉3", "通常開放"}}));
    game_->advance(1.1);
    EXPECT_EQ(screen()->dialogs().imgLabel()->getChildByTag<engine::Label>(Common::kTagNewNameLabel)->getString(),
              doorEntry(3).at("name").asString());

    // The door on the main screen, reached by the home tab.
    closeDialog();
    ASSERT_TRUE(game_->tap("layoutFooter/btnHome"));
    game_->frames(2);
    MainScene* main = running<MainScene>();
    ASSERT_NE(main, nullptr);
    EXPECT_EQ(main->btnDoor->getNormalImage(), "mein_upitem03.png");
    const int64_t before = common::SafeNumber::parseInt64(store().getStringForKey("total_count", "0"));
    ASSERT_TRUE(game_->tap("imgSquare/btnDoor"));
    // The yield is the growth of the total across one tap, so earlier amounts do not matter. It
    // must equal the "value" of item 3, not that of the level the door had before.
    const int64_t yield = common::SafeNumber::parseInt64(store().getStringForKey("total_count", "0")) - before;
    EXPECT_EQ(yield, common::SafeNumber::parseInt64(doorEntry(3).at("value").asString()));
}

TEST_F(ClassScreenTest, ADoorItemBoughtWithHearts) {
    const int price = heartPrice(doorEntry(2));
    start([](KeyValueStore& s) {
        s.setIntegerForKey("fecundity_level", 1);
        s.setStringForKey("tap_count", "100");
        s.setStringForKey("current_count", "0");
    });
    common::PointManager::setPoint(price);
    openDoorItem(2);
    ASSERT_TRUE(usable("btnHeart"));
    ASSERT_TRUE(tapHeart());
    game_->advance(kFadeSeconds);
    // The yes disables only the heart button; the observer then hides both.
    bool actionEnabled = false;
    bool heartEnabled = true;
    // The screen's own observer stays registered here, so the purchase goes through as well. The
    // flags start at the opposite of what is expected, so an observer that is not called cannot
    // pass.
    engine::NotificationCenter::getInstance()->addObserver(this, "productionEvolution", [&](void*) {
        actionEnabled = screen()->dialogs().btnAction()->isEnabled();
        heartEnabled = screen()->dialogs().btnHeart()->isEnabled();
    });
    confirm(true);
    engine::NotificationCenter::getInstance()->removeAllObservers(this);
    EXPECT_TRUE(actionEnabled);
    EXPECT_FALSE(heartEnabled);
    EXPECT_EQ(store().getIntegerForKey("fecundity_level"), 2);
    EXPECT_EQ(common::PointManager::getPoint(), 0);
    EXPECT_FALSE(dialogButton("btnPowerUp")->isVisible());
    EXPECT_TRUE(looksLike(doorButton(1, 2), Look::Owned, "02upitem.png", "", ""));
    EXPECT_EQ(analytics(), (std::vector<std::vector<std::string>>{{"RESULT", "扉2", "ハート開放"}}));

    // Another report for the same item finds it owned: nothing more is paid.
    common::PointManager::setPoint(price);
    engine::NotificationCenter::getInstance()->postNotification("productionEvolution");
    EXPECT_EQ(common::PointManager::getPoint(), price);
    EXPECT_EQ(store().getIntegerForKey("fecundity_level"), 2);
}

// ------------------------------------------------------------------ every paying button pays once

TEST_F(ClassScreenTest, ADoubleTapOnEveryPayingButtonPaysOnce) {
    // Both goods with both ways of paying. Each case gets a new game, and class 1 with one unit or
    // the door with 100 taps makes the second level or item just buyable.
    const struct {
        const char* what;
        bool door;
        bool hearts;
    } cases[] = {{"level, count", false, false}, {"level, hearts", false, true}, {"door, count", true, false}, {"door, hearts", true, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        start([](KeyValueStore& s) {
            ownClass(s, 1, 1, 1);
            s.setStringForKey("tap_count", "100");
            s.setStringForKey("current_count", "100000");
        });
        common::PointManager::setPoint(1000);
        const Value& entry = c.door ? doorEntry(2) : levelEntry(1, 2);
        c.door ? openDoorItem(2) : openLevel(1, 2);
        if (c.hearts) {
            ASSERT_TRUE(tapHeart());
            tapHeart();  // the confirmation is already open: this touch lands on it
            game_->advance(kFadeSeconds);
            // The repeats come at three moments: right after the first yes, after the confirmation
            // has had time to close, and on the heart button again. Their results are not asserted
            // because the control may already be gone; the balance below decides.
            ASSERT_TRUE(game_->tap("DialogNormal/btnYes"));
            game_->tap("DialogNormal/btnYes");
            game_->advance(kFadeSeconds);
            game_->tap("DialogNormal/btnYes");
            tapHeart();
            game_->advance(kFadeSeconds);
            EXPECT_EQ(common::PointManager::getPoint(), 1000 - heartPrice(entry));
            // The purchase raises the rate from zero and time passes afterwards, so the count may
            // grow a little. The tolerance of 1 allows for that and is far smaller than a second
            // payment.
            EXPECT_NEAR(current(), 100000.0, 1.0) << "no count paid, only a moment's income";
        } else {
            ASSERT_TRUE(tapPay());
            tapPay();
            // The press before this falls while the dialog is busy, the one after it when it no
            // longer is. Together they show that paying once does not depend on the busy flag
            // alone.
            game_->advance(1.2);  // the effect's end clears the busy flag
            tapPay();
            EXPECT_NEAR(current(), 100000.0 - static_cast<double>(countPrice(entry)), 1.0) << "paid once, plus a moment's income";
            EXPECT_EQ(common::PointManager::getPoint(), 1000);
        }
        // Exactly 2: a second purchase that slipped through could also show up as a level too
        // high.
        EXPECT_EQ(c.door ? store().getIntegerForKey("fecundity_level") : level(1), 2);
        EXPECT_EQ(analytics().size(), 1u);
        EXPECT_EQ(played(kSoundEvolution), 1u);
        game_.reset();
    }
}

// ------------------------------------------------------------------ kills in the middle of a purchase

// Every transaction a purchase writes, as a kill right after it would leave the store.
struct Transaction {
    // Count and rate are kept as the stored text, so they can be compared exactly instead of
    // within a tolerance.
    std::string count;
    int classLevel = 0;
    int doorLevel = 0;
    std::string rate;
    int hearts = 0;
    size_t callsBefore = 0;  // platform calls made before it
};

class PurchaseWatch {
public:
    // Records the store's values each time it is flushed, for as long as the object lives. The
    // observer holds a pointer to this object, which is why the destructor takes it off the store
    // and copying is forbidden.
    explicit PurchaseWatch(KeyValueStore& store) : store_(store) {
        store_.setFlushObserver([this] {
            // The record is added before the files are copied, so the size of the list is already
            // this transaction's number: the first copy goes into folder "1", matching index 0.
            transactions.push_back({store_.getStringForKey("current_count"), store_.getIntegerForKey("class01_level", 1),
                                    store_.getIntegerForKey("fecundity_level", 1), store_.getStringForKey("fecundity"),
                                    store_.getIntegerForKey("point"), engine::CallJournal::calls().size()});
            if (copyTo_) copyStoreFiles(*copyTo_ / std::to_string(transactions.size()));
        });
    }
    ~PurchaseWatch() { store_.setFlushObserver(nullptr); }
    PurchaseWatch(const PurchaseWatch&) = delete;
    PurchaseWatch& operator=(const PurchaseWatch&) = delete;

    // Keeps a copy of the store's files after every transaction, numbered from 1.
    void keepCopiesIn(const std::filesystem::path& folder) { copyTo_ = folder; }
    void copyStoreFiles(const std::filesystem::path& to) const {
        std::filesystem::create_directories(to);
        const std::filesystem::path db = store_.path();
        // The "-wal" file is SQLite's write-ahead log. Committed data can still be there and not
        // in the main file, so a copy without it could miss the latest transaction. It may also
        // not exist, hence the check.
        for (const char* suffix : {"", "-wal"}) {
            const std::filesystem::path file = db.string() + suffix;
            if (std::filesystem::exists(file)) std::filesystem::copy_file(file, to / (db.filename().string() + suffix));
        }
    }

    std::vector<Transaction> transactions;

private:
    KeyValueStore& store_;
    std::optional<std::filesystem::path> copyTo_;
};

TEST_F(ClassScreenTest, AKillAtAnyMomentOfAPurchaseWithCountLeavesItDoneOrNotDone) {
    const long long levelPrice = countPrice(levelEntry(1, 2));
    const long long doorPrice = countPrice(doorEntry(2));
    start([&](KeyValueStore& s) {
        ownClass(s, 1, 3, 1);
        s.setStringForKey("tap_count", "100");
        // The sum of both prices: the first round pays for the level and leaves what the door item
        // of the second round costs.
        s.setStringForKey("current_count", std::to_string(levelPrice + doorPrice));
    });
    for (bool door : {false, true}) {
        SCOPED_TRACE(door ? "door item" : "class level");
        door ? openDoorItem(2) : openLevel(1, 2);
        // Writes out whatever is still pending, so that the transactions recorded below belong to
        // the purchase.
        store().flush();
        const double countBefore = current();
        const std::string rateBefore = store().getStringForKey("fecundity");
        std::vector<Transaction> written;
        {
            // The inner block limits the watch to the tap itself. The records are copied out
            // before it ends, and later flushes are no longer observed.
            PurchaseWatch watch(store());
            ASSERT_TRUE(tapPay());
            written = watch.transactions;
        }
        const std::string paid = common::SafeNumber::sixDecimals(countBefore - static_cast<double>(door ? doorPrice : levelPrice));
        const std::string rateAfter = store().getStringForKey("fecundity");
        // Were the rate the same before and after, the check that the rate arrives together with
        // the good would prove nothing.
        ASSERT_NE(rateAfter, rateBefore);
        // What a kill after each transaction would leave: the purchase whole or not begun.
        bool done = false;
        for (const Transaction& t : written) {
            const bool owned = (door ? t.doorLevel : t.classLevel) == 2;
            // Two truth values that must be equal: paid and owned, or neither. Count taken without
            // the good fails, and so does the good without the payment.
            EXPECT_EQ(t.count == paid, owned) << "count " << t.count << ", level " << (door ? t.doorLevel : t.classLevel);
            if (owned) {
                EXPECT_EQ(t.rate, rateAfter) << "the rate comes with the good";
            }
            EXPECT_FALSE(done && !owned) << "once done, it stays done";
            done = done || owned;
        }
        // The loop would pass on an empty list or on records from before the purchase; this
        // demands that the finished state was really written.
        EXPECT_TRUE(done);
        // A kill right after the tap: the next launch finds the purchase whole (its first frame's
        // income on top).
        game_->restart(false);
        EXPECT_NEAR(current(), common::SafeNumber::parseDouble(paid), 0.5);
        EXPECT_EQ(door ? store().getIntegerForKey("fecundity_level") : level(1), 2);
        EXPECT_EQ(store().getStringForKey("fecundity"), rateAfter);
        ASSERT_NE(screen(), nullptr);
    }
}

// A purchase with hearts touches the purchase cloud and the game's store: the good reaches the
// store before the cloud is charged, so a kill between the cloud's write and the store's leaves
// the good owned and paid once.
TEST_F(ClassScreenTest, AHeartPurchaseKilledBetweenTheCloudAndTheStoreKeepsTheGood) {
    const int price = heartPrice(levelEntry(1, 2));
    start([](KeyValueStore& s) {
        ownClass(s, 1, 1, 1);
        s.setBoolForKey("appc", true);
    });
    // Three more than the price, so one payment leaves 3. An uncharged purchase would leave the
    // full amount, which makes the outcomes easy to tell apart.
    common::PointManager::setPoint(price + 3);
    openLevel(1, 2);
    ASSERT_TRUE(tapHeart());
    game_->advance(kFadeSeconds);
    // Placed beside the data folder and not inside it, so the copies do not mix with the game's
    // own files.
    const auto copies = game_->dataFolder().parent_path() / (game_->dataFolder().filename().string() + "-copies");
    std::vector<Transaction> written;
    // Empties the call journal just before the watch starts, so that callsBefore in the records
    // counts from the same zero as the positions in the list of calls read afterwards.
    engine::CallJournal::clear();
    {
        PurchaseWatch watch(store());
        watch.keepCopiesIn(copies);
        confirm(true);
        written = watch.transactions;
    }
    ASSERT_EQ(level(1), 2);
    // Where the cloud was charged among the store's transactions.
    const auto calls = engine::CallJournal::calls();
    // The size of the list stands for "not found"; the assertion below relies on that. If several
    // calls match, the last one is taken.
    size_t charged = calls.size();
    for (size_t i = 0; i < calls.size(); ++i) {
        const auto& call = calls[i];
        if (call.service == "appc" && call.method == "setItemCount" && call.args.size() == 2 && call.args[0] == "point") charged = i;
    }
    ASSERT_LT(charged, calls.size()) << "the cloud was charged";
    EXPECT_EQ(calls[charged].args[1], "3");
    size_t lastBefore = 0;
    for (size_t t = 0; t < written.size(); ++t) {
        // A transaction recorded after three calls has seen positions 0 to 2, so it comes before a
        // charge at position 3, and 3 <= 3 holds. The result counts from 1, like the folders of
        // the copies, and 0 means that no transaction came before the charge.
        if (written[t].callsBefore <= charged) lastBefore = t + 1;
    }
    ASSERT_GT(lastBefore, 0u) << "the good was stored before the cloud was charged";
    EXPECT_EQ(written[lastBefore - 1].classLevel, 2);
    EXPECT_EQ(written[lastBefore - 1].hearts, price + 3) << "the store's mirror not yet written";

    // The kill: the cloud charged, the store as that transaction left it.
    const std::filesystem::path dbFile = store().path();
    game_->kill(false);
    // The old files must go completely before the copies come in. A log or shared-memory file left
    // over from the later state would not belong to the database put in its place.
    for (const char* suffix : {"", "-wal", "-shm"}) std::filesystem::remove(dbFile.string() + suffix);
    for (const auto& file : std::filesystem::directory_iterator(copies / std::to_string(lastBefore))) {
        std::filesystem::copy_file(file.path(), dbFile.parent_path() / file.path().filename());
    }
    game_->boot();
    game_->frames(2);
    EXPECT_EQ(level(1), 2) << "the good is owned";
    // The restored store still says price + 3 while the cloud says 3. The lower number shows that
    // the cloud's balance counts after the launch and that the player was charged once.
    EXPECT_EQ(common::PointManager::getPoint(), 3) << "paid once";
    std::filesystem::remove_all(copies);
}

// ------------------------------------------------------------------ a hostile downloaded table

TEST_F(ClassScreenTest, HostileValuesOfADownloadedTableNeitherCrashNorPay) {
    // Created before start(), so that messages written during the launch are captured too.
    LogCapture log;
    start(
        [](KeyValueStore& s) {
            ownClass(s, 1, 1, 1);
            ownClass(s, 2, 1, 1);
            ownClass(s, 3, 1, 1);
            s.setStringForKey("tap_count", "5000");
            s.setStringForKey("current_count", "1e30");
        },
        [](ValueMap& settings) {
            editEntry(settings, {"classes", "1", "2"}, "release", Value("-100"));
            editEntry(settings, {"classes", "1", "2"}, "price", Value(-5));
            editEntry(settings, {"classes", "2", "2"}, "release", Value("99999999999999999999999"));
            // 2^40 is beyond the int range, and its lower 32 bits are zero. A price simply cut to
            // an int would make the level free.
            editEntry(settings, {"classes", "2", "2"}, "price", Value(int64_t{1} << 40));
            editEntry(settings, {"classes", "3", "2"}, "unlock", Value(-7));
            editEntry(settings, {"classes", "3", "3"}, "unlock", Value(int64_t{1} << 40));
            editEntry(settings, {"production", "2"}, "release", Value("-1"));
            editEntry(settings, {"production", "3"}, "price", Value(-20));
            editEntry(settings, {"production", "4"}, "unlock", Value(-1));
            // The caller passes one text to this format, which asks for two numbers and a %n.
            // Handed to printf as it stands, that would read arguments of the wrong kind and write
            // through one that was not given.
            editEntry(settings, {"classes"}, "dialog_text1", Value("%d%d%n"));
            editEntry(settings, {"classes"}, "dialog_text3", Value("%s%s%s%s"));
            editEntry(settings, {"classes"}, "dialog_text4", Value("%d"));
            editEntry(settings, {"production"}, "dialog_text2", Value("%s"));
            editEntry(settings, {"classes", "1", "1"}, "dialog_text", Value("%s%n"));
            editEntry(settings, {"classes"}, "unknow", Value("%s%d"));
        });
    const double before = current();
    common::PointManager::setPoint(10);

    // A negative count price is not paid, nor does a negative heart price add hearts.
    openLevel(1, 2);
    EXPECT_EQ(panelString(Common::kTagPriceText), "%d%d%n") << "a text that does not fit is shown as it is";
    ASSERT_TRUE(tapPay());
    EXPECT_EQ(level(1), 1);
    EXPECT_DOUBLE_EQ(current(), before);
    EXPECT_FALSE(usable("btnHeart")) << "a negative heart price is never offered";
    // Nor does a report that no heart press asked for.
    screen()->heartPurchase().ask({"a class level", -5, {1, 2, 0, {}}});
    engine::NotificationCenter::getInstance()->postNotification("classEvolution");
    EXPECT_EQ(common::PointManager::getPoint(), 10);
    EXPECT_EQ(level(1), 1);
    // Outlasts the shake that the refused press started, so that the close button acts.
    game_->advance(0.4);
    closeDialog();

    // A price past the 64-bit range is never affordable, whatever the count; a heart price past
    // the int range never either.
    openLevel(2, 2);
    // The count of 1e30 is larger than this price, so a comparison as plain doubles would allow
    // it. The price is refused because it does not fit the 64 bits it is read in.
    ASSERT_TRUE(tapPay());
    EXPECT_EQ(level(2), 1);
    EXPECT_DOUBLE_EQ(current(), before);
    EXPECT_FALSE(usable("btnHeart"));
    game_->advance(0.4);
    closeDialog();

    // Unlock values out of range only decide views.
    openLevel(3, 2);
    // One unit is more than -7, so the level is simply buyable. Level 3 of the same class is
    // locked, both because level 2 is not owned and because 2^40 units are out of reach.
    EXPECT_TRUE(usable("btnPowerUp"));
    closeDialog();
    openLevel(3, 3);
    EXPECT_FALSE(usable("btnPowerUp"));
    closeDialog();

    // Door items: a negative count price, a negative heart price, a negative unlock.
    openDoorItem(2);
    ASSERT_TRUE(tapPay());
    EXPECT_EQ(store().getIntegerForKey("fecundity_level", 1), 1);
    EXPECT_DOUBLE_EQ(current(), before);
    game_->advance(0.4);
    closeDialog();
    openDoorItem(3);
    EXPECT_FALSE(usable("btnHeart"));
    closeDialog();
    openDoorItem(4);
    // Any tap count reaches a threshold of -1, so the item is offered as buyable without further
    // harm.
    EXPECT_TRUE(usable("btnPowerUp"));
    closeDialog();
    EXPECT_GE(log.countContaining("does not fit"), 1u);
    EXPECT_NE(screen(), nullptr);
}

// ------------------------------------------------------------------ the settings the screen reads

// Every class level and door item carries what the screen and its dialogs read, and every text
// fits the conversions its caller passes.
TEST(ClassScreenSettings, EveryEntryAndTextTheScreenReadsIsThereAndFitsItsArguments) {
    // Works on the packaged table alone and starts no game, so a mistake in the settings is
    // reported here by entry and key.
    const Value& s = packaged();
    ASSERT_TRUE(s.has("classes"));
    const auto& classes = s.at("classes");
    for (const char* key : {"unknow", "heading01", "heading02"}) EXPECT_FALSE(classes.at(key).asString().empty()) << key;
    // The sample arguments have the kinds the dialogs pass: a text for a price, then a name, a
    // number and a unit for the effect. A translation that changes a conversion fails here rather
    // than being shown unformatted to players.
    EXPECT_TRUE(common::TextFormat::fits(classes.at("dialog_text1").asString(), {"1,000人"}));
    EXPECT_TRUE(common::TextFormat::fits(classes.at("dialog_text3").asString(), {"農民", 2, "人"}));
    EXPECT_TRUE(common::TextFormat::fits(classes.at("dialog_text4").asString(), {"農民", "15人"}));
    EXPECT_TRUE(common::TextFormat::fits(s.at("production").at("dialog_text1").asString(), {"1,000人"}));
    EXPECT_TRUE(common::TextFormat::fits(s.at("production").at("dialog_text2").asString(), {100}));
    EXPECT_FALSE(s.at("dialog").at("heart_confirm").asString().empty());
    // Level 1 has no multiplier to check. From level 2 on it must be above 1, or buying the level
    // would bring nothing.
    for (int v = 2; v <= 4; ++v) EXPECT_GT(classes.at("mag").at(std::to_string(v)).asInt(), 1) << v;
    for (int c = 1; c <= 11; ++c) {
        for (int v = 1; v <= 4; ++v) {
            SCOPED_TRACE(testing::Message() << "class " << c << " level " << v);
            const Value& entry = levelEntry(c, v);
            EXPECT_FALSE(entry.at("name").asString().empty());
            EXPECT_TRUE(common::TextFormat::fits(entry.at("dialog_text").asString(), {0}));
            EXPECT_GE(countPrice(entry), 0);
            EXPECT_GE(heartPrice(entry), 0);
            if (v > 1) {
                EXPECT_TRUE(entry.has("unlock")) << "a level that can be shown locked names its unlock";
                EXPECT_GT(heartPrice(entry), 0);
                // Strictly rising within a class, starting from the price of level 1, so no later
                // level is as cheap as the one before it.
                EXPECT_GT(countPrice(entry), countPrice(levelEntry(c, v - 1)));
            }
        }
        // The last story of every class follows its level 4.
        EXPECT_TRUE(s.at("scenario").at(std::to_string(c)).has("4")) << "class " << c;
    }
    for (int n = 1; n <= 8; ++n) {
        SCOPED_TRACE(testing::Message() << "door item " << n);
        const Value& entry = doorEntry(n);
        EXPECT_FALSE(entry.at("name").asString().empty());
        EXPECT_TRUE(common::TextFormat::fits(entry.at("dialog_text").asString(), {0}));
        // Items 2 to 4 are the ones sold. Item 1 is owned from the start, and items 5 to 8 come
        // with reincarnations, so their prices are left unchecked. Rising thresholds keep the
        // items becoming available in their order.
        if (n >= 2 && n <= 4) {
            EXPECT_GT(heartPrice(entry), 0);
            EXPECT_GT(countPrice(entry), countPrice(doorEntry(n - 1)));
            EXPECT_GT(entry.at("unlock").asInt(), doorEntry(n - 1).at("unlock").asInt());
        }
    }
}

// ------------------------------------------------------------------ golden picture

// A player some way in: four classes at different levels, the door at level 2 with item 3 for sale.
TEST_F(ClassScreenTest, TheClassesScreenLooksAsItsGoldenPicture) {
    // At 640 taps and door level 2, item 3 is for sale and item 4 is still locked at 2000. The
    // rate given here replaces the "0" from start(), so the header has an ordinary value to show.
    start([](KeyValueStore& s) {
        ownClass(s, 1, 32, 4);
        ownClass(s, 2, 16, 2);
        ownClass(s, 3, 5, 1);
        ownClass(s, 4, 1, 1);
        s.setIntegerForKey("fecundity_level", 2);
        s.setStringForKey("tap_count", "640");
        s.setStringForKey("current_count", "1234567");
        s.setStringForKey("fecundity", "56.700000");
    });
    // Scrolled down to the door items and the first class rows.
    engine::ScrollView* scroll = screen()->scrollMain;
    scroll->setInnerContainerPosition(scroll->getInnerContainerPosition() + engine::Vec2(0, 330));
    game_->advance(0.5);
    const auto shot = game_->dataFolder() / "class_screen.png";
    ASSERT_TRUE(game_->screenshot(shot.string()));
    EXPECT_TRUE(testing_support::matchesGoldenPicture(shot, "class_screen"));
}

}  // namespace
