// Every screen and every dialog, each in each of its views, opened with the packaged settings as a
// player opens them, and checked on what the frame drew: no two texts overlap, no text leaves its
// panel or the screen, no picture drawn over a text covers it, and a disabled button looks disabled.
// Each case's picture is kept under the build folder (test-output/sweep/<case>.png).

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "frame/Common.h"
#include "frame/StoryPlayer.h"
#include "play/MainScene.h"
#include "platform/director.h"
#include "platform/node_inspector.h"
#include "platform/scripted_input.h"
#include "platform/store.h"
#include "platform/texture.h"
#include "platform/widgets.h"
#include "services/GameManager.h"
#include "support/GameDriver.h"
#include "support/PlayerSetups.h"
#include "support/ScreenSession.h"
#include "support/ScreenTestApp.h"

namespace {

using engine::KeyValueStore;
using testing_support::GameDriver;
using testing_support::ScreenTestApp;
using testing_support::StoreSetup;

// Page numbers as ScreenTestApp::setup.page takes them.
constexpr int kMainPage = 1;
constexpr int kClassesPage = 2;
constexpr int kShopPage = 3;
constexpr int kRecordsPage = 4;
// Where a button in a scroll view is brought before it is tapped: clear of the header and the tab bar.
constexpr float kTapHeight = 560.0f;
// The time given to a dialog to fade in after a tap. A picture taken sooner would show it half
// transparent.
constexpr float kFadeSeconds = 0.2f;
// Walkers have tags 6000 to 6999; walksAbout uses this range to leave them out of the covering
// check.
constexpr int kFirstWalkerTag = 6000;
constexpr int kEnemyTag = 9000;
// The raid's fourth attack comes from next to the square's left edge.
constexpr int kLossesWatched = 4;

// Declared ahead because the two types need each other: a case's open step takes a Sweep, and a
// Sweep is built from a case.
class Sweep;

// One view to look at: which page to start on, what the store holds and which steps lead to the
// view.
struct SweepCase {
    // Serves as both the picture's file name and the test's name, so it must be unique and made of
    // letters, digits and underscores, which is what GoogleTest accepts.
    const char* name;
    int page;
    // Runs after the store setup common to all cases, so it can override it.
    StoreSetup prepare;
    // What the player does on the screen to open the view; nothing for the screen itself.
    std::function<void(Sweep&)> open;
};

// Runs the game for a single case and offers the player's actions to its open step. Actions that
// can fail use ASSERT_ macros, so they return void and the test checks afterwards whether one
// failed.
class Sweep {
public:
    explicit Sweep(const SweepCase& c) {
        // Start from an empty setup: it is static and shared by every test that uses
        // ScreenTestApp.
        ScreenTestApp::setup = {};
        ScreenTestApp::setup.page = c.page;
        ScreenTestApp::setup.prepare = testing_support::then(
            [](KeyValueStore& store) {
                // No raid comes while the views are looked at, unless the case starts one.
                testing_support::pastTutorial(store, 24 * 3600);
                // These are defaults that a case may undo. The raid case, for one, sets
                // enemy_delete back to false.
                store.setBoolForKey("enemy_delete", true);
                store.setBoolForKey("show_prologue", true);
                store.setStringForKey("current_count", "1000");
                store.setStringForKey("fecundity", "0");
            },
            c.prepare);
        GameDriver::Options options;
        options.makeApplication = [] { return new ScreenTestApp(); };
        game_ = std::make_unique<GameDriver>(options);
        // Lets the screen come up before a case looks for its widgets.
        game_->frames(2);
    }
    // The setup and the GameManager singleton outlive the game. Without the last line, the ending
    // case would leave isEndingFinished set and the next case to show the main screen would start
    // with it.
    ~Sweep() {
        game_.reset();
        ScreenTestApp::setup = {};
        GameManager::getInstance()->isEndingFinished = false;
    }

    GameDriver& game() { return *game_; }
    // Looked up on each call and not stored, because the running screen can change. It can be
    // null, which storyPlaying and bringIntoView allow for.
    Common* screen() const { return testing_support::runningScreen<Common>(); }

    // Taps the widget at the name path (a part "#5003" is the child with that tag), brought into
    // the middle of the view first when it lies in the screen's scroll view; then lets a fade end.
    void tap(const std::string& path) {
        engine::Node* node = find(path);
        ASSERT_NE(node, nullptr) << "nothing at " << path;
        // Has to come before the centre is taken, since scrolling moves the node.
        bringIntoView(*node);
        // Taps a point on the screen, not the node itself, so whatever lies on top there gets the
        // touch, as with a finger.
        engine::ScriptedInput::tapAt(engine::ScriptedInput::centreOf(*node));
        game_->advance(kFadeSeconds);
    }
    // Does just what tap does, scrolling included.
    void tapInView(const std::string& path) { tap(path); }
    // Doesn't scroll, so the widget must already be in view. It is looked up again before each
    // tap, since a tap may rebuild it. Six taps 0.1 s apart put the answers to several taps on the
    // screen together.
    void tapTimes(const std::string& path, int times, double apart) {
        for (int i = 0; i < times; ++i) {
            engine::Node* node = find(path);
            ASSERT_NE(node, nullptr) << "nothing at " << path;
            engine::ScriptedInput::tapAt(engine::ScriptedInput::centreOf(*node));
            game_->advance(apart);
        }
    }
    // For views where the scrolled position itself is the thing to look at and nothing is to be
    // tapped.
    void bringIntoViewOnly(const std::string& path) {
        engine::Node* node = find(path);
        ASSERT_NE(node, nullptr) << "nothing at " << path;
        bringIntoView(*node);
        game_->frames(1);
    }
    void scrollToBottom() {
        ASSERT_NE(screen()->scrollMain, nullptr);
        screen()->scrollMain->jumpToBottom();
        game_->frames(1);
    }
    void wait(double seconds) { game_->advance(seconds); }
    // Waits for the `nth` node tagged `tag` to come (one at a time: each goes before the next comes).
    void waitForNth(int tag, int nth, double longest) {
        // Remembers the node seen on the previous frame, or null when there was none. A node
        // counts as new when it differs from that. For the sequence none, A, A, none, B the count
        // is 1 at A and 2 at B. The frame without a node matters: it lets a new node count even if
        // it sits at the address of the old one.
        engine::Node* last = nullptr;
        int seen = 0;
        // One pass is one frame, so a limit of 120 s is about 7200 frames.
        for (double waited = 0; waited < longest; waited += 1.0 / 60) {
            engine::Node* now = game_->findByTag(tag);
            // The order of the conditions matters: seen goes up only for a node that is there and
            // is new.
            if (now != nullptr && now != last && ++seen == nth) break;
            last = now;
            game_->frames(1);
        }
        ASSERT_EQ(seen, nth) << "the node tagged " << tag << " came " << seen << " times";
        // The view is looked at half a second after the node came, not on its first frame.
        game_->advance(0.5);
    }
    void waitForTag(int tag, double longest) {
        // Looks every 0.1 s, so the node may have been there for up to that long when it is found.
        for (double waited = 0; waited < longest && game_->findByTag(tag) == nullptr; waited += 0.1) game_->advance(0.1);
        ASSERT_NE(game_->findByTag(tag), nullptr) << "nothing tagged " << tag << " came";
        game_->advance(0.5);
    }
    // Taps the story on until it closes.
    void tapThroughStory() {
        // Gives the story up to 2 s (20 steps of 0.1 s) to begin, because it need not be playing
        // on the first frames.
        for (int i = 0; i < 20 && !storyPlaying(); ++i) game_->advance(0.1);
        ASSERT_TRUE(storyPlaying()) << "no story is playing";
        // The limit of 300 taps turns a story that never closes into a failure instead of an
        // endless loop.
        for (int taps = 0; storyPlaying() && taps < 300; ++taps) ASSERT_TRUE(game_->tap("btnTap"));
        ASSERT_FALSE(storyPlaying()) << "the story never closed";
        // Time for what follows the story, such as a tutorial dialog, to appear.
        game_->advance(0.5);
    }

    engine::Node* find(const std::string& path) const {
        // Resolves one part at a time, each below the node found for the part before.
        // "#5001/btnClass02" first finds the node tagged 5001 anywhere under the scene, then
        // btnClass02 under it. The tag step tells apart panels that hold buttons of the same name.
        // A part that isn't found ends the loop with null.
        engine::Node* at = game_->runningScene();
        size_t start = 0;
        while (at != nullptr) {
            const size_t end = path.find('/', start);
            const std::string part = path.substr(start, end == std::string::npos ? std::string::npos : end - start);
            // The text after '#' must be a number, since std::stoi throws on anything else.
            at = part.starts_with('#') ? findTag(at, std::stoi(part.substr(1))) : engine::ScriptedInput::findByPath(at, part);
            if (end == std::string::npos) break;
            start = end + 1;
        }
        return at;
    }
    // The node an inspected path names: names from the scene down, "kind#tag" or "kind" for an unnamed one.
    engine::Node* atInspectedPath(const std::string& path) const { return walk(game_->runningScene(), path, 0); }

private:
    // False when no screen is running, for example between two scenes.
    bool storyPlaying() const { return screen() != nullptr && screen()->storyPlayer().isPlaying(); }
    // Depth first: a child's whole subtree is searched before the next sibling. The root's own tag
    // isn't looked at.
    static engine::Node* findTag(engine::Node* root, int tag) {
        for (const auto& child : root->getChildren()) {
            if (child->getTag() == tag) return child.get();
            if (engine::Node* found = findTag(child.get(), tag)) return found;
        }
        return nullptr;
    }
    // Unlike find, each part must match a direct child. Unnamed siblings can share the same part,
    // so when the rest of the path doesn't fit under one of them, the search goes back and tries
    // the next.
    static engine::Node* walk(engine::Node* at, const std::string& path, size_t start) {
        if (at == nullptr) return nullptr;
        // All parts are used up, so this is the node. The last part sets next to path.size(),
        // which leads here.
        if (start >= path.size()) return at;
        const size_t end = path.find('/', start);
        const std::string part = path.substr(start, end == std::string::npos ? std::string::npos : end - start);
        const size_t next = end == std::string::npos ? path.size() : end + 1;
        const size_t hash = part.find('#');
        for (const auto& child : at->getChildren()) {
            const bool named = !child->getName().empty();
            // A named child must equal the whole part. An unnamed one is matched by its tag if the
            // part has one, so "image#5001" compares "5001"; a part without a tag accepts an
            // unnamed child whatever its kind.
            const bool matches = named ? child->getName() == part
                                       : hash == std::string::npos ? part.find('#') == std::string::npos
                                                                   : std::to_string(child->getTag()) == part.substr(hash + 1);
            if (!matches) continue;
            if (engine::Node* found = walk(child.get(), path, next)) return found;
        }
        return nullptr;
    }
    void bringIntoView(engine::Node& node) {
        Common* shown = screen();
        engine::ScrollView* scroll = shown != nullptr ? shown->scrollMain : nullptr;
        bool inScroll = false;
        // Climbs from the node to the root to see whether the scroll view is among its parents.
        // Buttons in the header, the tab bar or a dialog are not below it and must not cause
        // scrolling.
        for (engine::Node* at = &node; at != nullptr && scroll != nullptr; at = at->getParent()) inScroll |= at == scroll;
        if (!inScroll) return;
        const float y = engine::ScriptedInput::centreOf(node).y;
        // Shifts the content by the distance still missing. A node centred at 200 moves it by 360,
        // which brings the centre to kTapHeight, 560.
        scroll->setInnerContainerPosition(scroll->getInnerContainerPosition() + engine::Vec2(0.0f, kTapHeight - y));
    }

    std::unique_ptr<GameDriver> game_;
};

// Makes the first `classes` classes owned, each with the same level and units. owning(2, 2, 20)
// writes 20 to class01_count and class02_count and 2 to both levels.
StoreSetup owning(int classes, int level = 1, int units = 1) {
    return [=](KeyValueStore& store) {
        for (int c = 1; c <= classes; ++c) {
            char key[32];
            std::snprintf(key, sizeof key, "class%02d_count", c);
            store.setIntegerForKey(key, units);
            std::snprintf(key, sizeof key, "class%02d_level", c);
            store.setIntegerForKey(key, level);
        }
    };
}
// The list is copied into the setup, but the keys in it stay pointers. They must outlive the
// setup, as string literals do.
StoreSetup ints(std::vector<std::pair<const char*, int>> values) {
    return [=](KeyValueStore& store) {
        for (const auto& [key, value] : values) store.setIntegerForKey(key, value);
    };
}
// Hearts are stored under the key "point".
StoreSetup hearts(int point) { return ints({{"point", point}}); }
// Keeps both pointers, not copies of the text, so it too needs string literals.
StoreSetup text(const char* key, const char* value) {
    return [=](KeyValueStore& store) { store.setStringForKey(key, value); };
}
StoreSetup flag(const char* key) {
    return [=](KeyValueStore& store) { store.setBoolForKey(key, true); };
}
// The tutorial under way at `step`.
StoreSetup tutorialAt(int step) {
    // Undoes the finished tutorial that the Sweep constructor writes first.
    return [=](KeyValueStore& store) {
        store.setBoolForKey("tutorial_end", false);
        store.setIntegerForKey("tutorial_progress", step);
    };
}
StoreSetup endingJustSeen() {
    // Leaves the store alone and sets the flag in the GameManager singleton. It is done as a store
    // setup so that it happens when the case's own game starts, not when the table is built. The
    // Sweep destructor clears it.
    return [](KeyValueStore&) { GameManager::getInstance()->isEndingFinished = true; };
}
using testing_support::then;

const std::vector<SweepCase>& cases() {
    // A static inside the function is built on the first call, so the table is ready when the
    // suite is registered during static initialisation.
    static const std::vector<SweepCase> all = {
        // The screens.
        {"main_screen_with_badges", kMainPage,
         then(owning(3), [](KeyValueStore& store) {
             for (const char* tab : {"tab_batch_class", "tab_batch_shop", "tab_batch_record"}) store.setBoolForKey(tab, true);
         }),
         nullptr},
        {"main_screen_quick_door_taps", kMainPage, owning(1), [](Sweep& s) { s.tapTimes("imgSquare/btnDoor", 6, 0.1); }},
        {"main_screen_raid_loss", kMainPage,
         then(then(text("current_count", "123456789012345678"), ints({{"raid_schedule_time", 0}})),
              [](KeyValueStore& store) {
                  // The common setup has switched raids off, and this case needs one.
                  store.setBoolForKey("enemy_delete", false);
                  testing_support::raidUnderWay(store, 1, 9, 1);
              }),
         [](Sweep& s) { s.waitForNth(MainScene::kTagRaidLoss, kLossesWatched, 120.0); }},
        {"main_screen_tutorial_tabs", kMainPage, then(owning(1), tutorialAt(3)), nullptr},
        {"classes_screen", kClassesPage, owning(2, 2, 20), nullptr},
        {"shop_screen", kShopPage, owning(3, 2), nullptr},
        {"shop_screen_during_share_boost", kShopPage, ints({{"is_boost", 99}, {"boost_time", 600}}), nullptr},
        {"shop_screen_removals_sold", kShopPage, then(flag("ad_delete"), flag("enemy_delete")),
         [](Sweep& s) { s.tapInView("layoutBoost/btnItem03"); }},
        {"shop_screen_defence_max", kShopPage, ints({{"defense_count", 10}, {"defense_max", 10}}),
         [](Sweep& s) { s.bringIntoViewOnly("layoutDefense/btnDefense"); }},
        {"records_screen", kRecordsPage, nullptr, nullptr},
        {"records_screen_stories", kRecordsPage, then(owning(11, 4), flag("show_ending")), [](Sweep& s) { s.scrollToBottom(); }},
        // The classes screen's dialogs.
        {"class_level_owned_first", kClassesPage, owning(1, 2, 20), [](Sweep& s) { s.tap("#5001/btnClass01"); }},
        {"class_level_owned", kClassesPage, owning(1, 2, 20), [](Sweep& s) { s.tap("#5001/btnClass02"); }},
        {"class_level_release", kClassesPage, then(owning(1, 2, 20), hearts(100)), [](Sweep& s) { s.tap("#5001/btnClass03"); }},
        {"class_level_release_no_hearts", kClassesPage, owning(1, 2, 20), [](Sweep& s) { s.tap("#5001/btnClass03"); }},
        {"class_level_locked", kClassesPage, owning(1, 2, 1), [](Sweep& s) { s.tap("#5001/btnClass04"); }},
        {"class_level_heart_question", kClassesPage, then(owning(1, 2, 20), hearts(100)),
         [](Sweep& s) {
             // Two dialogs deep: the class dialog comes first, and its heart button leads to the
             // question.
             s.tap("#5001/btnClass03");
             s.tap("imgDialog/btnHeart");
         }},
        {"class_level_released", kClassesPage, then(owning(1, 2, 20), text("current_count", "100000000")),
         [](Sweep& s) {
             // The large count pays for the release, and the extra 1.5 s let the view after it
             // settle.
             s.tap("#5001/btnClass03");
             s.tap("imgDialog/btnPowerUp");
             s.wait(1.5);
         }},
        {"door_item_owned", kClassesPage, owning(1), [](Sweep& s) { s.tap("layoutProduction01/btnProduction01"); }},
        {"door_item_release", kClassesPage, then(owning(1), text("tap_count", "100000")),
         [](Sweep& s) { s.tap("layoutProduction01/btnProduction02"); }},
        {"door_item_locked", kClassesPage, owning(1), [](Sweep& s) { s.tap("layoutProduction01/btnProduction04"); }},
        // The main screen's class dialog and the video offer.
        {"class_release_dialog", kMainPage, nullptr, [](Sweep& s) { s.tap("imgClass01/btnLvUp"); }},
        {"class_production_dialog", kMainPage, owning(1), [](Sweep& s) { s.tap("imgClass01/btnLvUp"); }},
        {"video_offer", kMainPage, then(owning(1), text("fecundity", "12.5")),
         [](Sweep& s) {
             // This view isn't opened by a tap. The case itself calls triggerSuccess with "ready",
             // as though a video had become available.
             s.screen()->triggerSuccess("ready", "p1", "p2");
             s.wait(kFadeSeconds * 2);
         }},
        // The shop's dialogs.
        {"boost_dialog", kShopPage, hearts(100), [](Sweep& s) { s.tapInView("layoutBoost/btnItem01"); }},
        {"boost_dialog_in_stock", kShopPage, ints({{"boost02_count", 2}}), [](Sweep& s) { s.tapInView("layoutBoost/btnItem02"); }},
        {"charges_dialog", kShopPage, nullptr, [](Sweep& s) { s.tapInView("layoutItem/btnItem01"); }},
        {"charges_dialog_large", kShopPage, text("fecundity", "123456.5"), [](Sweep& s) { s.tapInView("layoutItem/btnItem04"); }},
        {"defence_dialog_at_limit", kShopPage, ints({{"defense_count", 1}, {"defense_max", 1}}),
         [](Sweep& s) { s.tapInView("layoutDefense/btnDefense"); }},
        {"defence_dialog", kShopPage, then(ints({{"defense_count", 1}, {"defense_max", 3}}), hearts(100)),
         [](Sweep& s) { s.tapInView("layoutDefense/btnDefense"); }},
        {"defence_limit_dialog", kShopPage, then(ints({{"defense_count", 1}, {"defense_max", 1}}), hearts(100)),
         [](Sweep& s) { s.tapInView("layoutDefense/btnDefenseLimit"); }},
        {"defence_limit_dialog_max", kShopPage, ints({{"defense_count", 1}, {"defense_max", 10}}),
         [](Sweep& s) { s.tapInView("layoutDefense/btnDefenseLimit"); }},
        {"class_item_owned", kShopPage, then(owning(3, 2), flag("class01_item")), [](Sweep& s) { s.tapInView("#5000/btnClass01"); }},
        {"class_item_buyable", kShopPage, then(owning(3, 2), hearts(100)), [](Sweep& s) { s.tapInView("#5000/btnClass01"); }},
        {"class_item_locked", kShopPage, owning(3, 1), [](Sweep& s) { s.tapInView("#5000/btnClass01"); }},
        {"ad_removal", kShopPage, hearts(1000), [](Sweep& s) { s.tapInView("layoutBoost/btnItem04"); }},
        {"enemy_removal_short_of_hearts", kShopPage, nullptr, [](Sweep& s) { s.tapInView("layoutBoost/btnItem03"); }},
        {"share_dialog", kShopPage, nullptr, [](Sweep& s) { s.tap("btnShare"); }},
        {"review_dialog", kShopPage, nullptr, [](Sweep& s) { s.tap("btnReview"); }},
        {"review_thanks", kShopPage, nullptr,
         [](Sweep& s) {
             s.tap("btnReview");
             // Both the screen and the dialog have a btnReview, so the dialog's name in front is
             // needed to reach the second one.
             s.tap("DialogReview/btnReview");
         }},
        // The records screen's question.
        {"reincarnation_question", kRecordsPage, flag("reincarnation_possible"), [](Sweep& s) { s.tap("btnNewGame"); }},
        // The tutorial's dialogs, reached as a new player reaches them, and the ending's.
        {"tutorial_dialog_1", kMainPage, tutorialAt(0), [](Sweep& s) { s.tapThroughStory(); }},
        {"tutorial_dialog_2", kMainPage, tutorialAt(2),
         [](Sweep& s) {
             // Releases the first class the way a player does, through its dialog, and waits for
             // what follows.
             s.tap("imgClass01/btnLvUp");
             s.tap("imgDialog/btnRelease");
             s.wait(1.6);
         }},
        {"tutorial_dialog_3", kMainPage, then(then(owning(1), tutorialAt(3)), text("tap_count", "14")),
         [](Sweep& s) { s.tap("imgSquare/btnDoor"); }},
        {"tutorial_dialog_4", kMainPage, then(then(owning(1), tutorialAt(3)), text("tap_count", "14")),
         [](Sweep& s) {
             // tap_count starts at 14 and this tap makes it 15, which brings up the tutorial
             // dialog closed on the next step. The dialog to be looked at is the one that follows.
             s.tap("imgSquare/btnDoor");
             s.tap("DialogTutorial/btnOk");
             s.wait(0.6);
         }},
        {"tutorial_dialog_5", kMainPage, then(owning(1), tutorialAt(6)),
         [](Sweep& s) {
             s.tapThroughStory();
             s.wait(2.5);  // the black fade between the two stories
             s.tapThroughStory();
         }},
        {"ending_dialog_10", kMainPage, then(owning(11, 4), endingJustSeen()), nullptr},
    };
    return all;
}

// ------------------------------------------------------------------ what the frame drew

using engine::InspectedNode;
using engine::Rect;

// Empty labels are left out: they draw nothing that could overlap or be covered.
bool isText(const InspectedNode& node) { return node.kind == "label" && !node.text.empty(); }
// Buttons count as pictures in both roles: as the plate their own text is written on and as
// something that may cover other text.
bool isPicture(const InspectedNode& node) { return node.kind == "image" || node.kind == "sprite" || node.kind == "button"; }
// The walkers and the raid enemy (with its gauge) pass in front of whatever stands on the square;
// they are no layout.
bool walksAbout(const InspectedNode& node) {
    // Looks at every sprite in the path, not just the node itself, so parts attached to a walker
    // or to the enemy count too. In "sprite#6012/label" the number starts 7 characters in, and
    // atoi stops at the slash with 6012.
    for (size_t at = node.path.find("sprite#"); at != std::string::npos; at = node.path.find("sprite#", at + 1)) {
        const int tag = std::atoi(node.path.c_str() + at + 7);
        if ((tag >= kFirstWalkerTag && tag < kFirstWalkerTag + 1000) || tag == kEnemyTag) return true;
    }
    return false;
}
// The slash at the end keeps "a/img" from passing as an ancestor of "a/img2".
bool isAncestor(const InspectedNode& above, const InspectedNode& node) {
    return node.path.size() > above.path.size() && node.path.starts_with(above.path + "/");
}
// The screen's child that the node belongs to: the header, the tab bar, a dialog, ...
std::string layerOf(const InspectedNode& node) {
    // Keeps the first two parts of the path, so "MainScene/layoutFooter/btnShop" belongs to
    // "MainScene/layoutFooter". A path with fewer parts is returned whole.
    const size_t first = node.path.find('/');
    if (first == std::string::npos) return node.path;
    const size_t second = node.path.find('/', first + 1);
    return node.path.substr(0, second);
}
// Tests the part after the first slash. Without a slash, npos + 1 wraps to 0 and the whole name is
// tested.
bool isDialogLayer(const std::string& layer) { return layer.substr(layer.find('/') + 1).starts_with("Dialog"); }

// Glyph boxes touch at their edges in tight lines; a pixel of either side is not an overlap.
constexpr float kSlack = 1.0f;
// The boxes must share more than one pixel in both directions. With one box ending at 100, another
// starting at 99 only touches it, while one starting at 98 overlaps.
bool overlap(const Rect& a, const Rect& b) {
    return a.minX() + kSlack < b.maxX() && b.minX() + kSlack < a.maxX() && a.minY() + kSlack < b.maxY() &&
           b.minY() + kSlack < a.maxY();
}
// The inner box may stick out by up to a pixel on each side, so on a screen 640 wide a text ending
// at 641 still passes.
bool inside(const Rect& inner, const Rect& outer) {
    return inner.minX() + kSlack >= outer.minX() && inner.maxX() <= outer.maxX() + kSlack &&
           inner.minY() + kSlack >= outer.minY() && inner.maxY() <= outer.maxY() + kSlack;
}
std::string describe(const InspectedNode& node) {
    char box[96];
    std::snprintf(box, sizeof box, " at (%.0f, %.0f) %.0fx%.0f", node.box.origin.x, node.box.origin.y, node.box.size.width,
                  node.box.size.height);
    return node.path + (node.text.empty() ? "" : " \"" + node.text + "\"") + box;
}

// What the player looks at: the topmost dialog when one is open, else the whole screen.
std::vector<InspectedNode> inView(const std::vector<InspectedNode>& all) {
    std::string top;
    int topOrder = -1;
    for (const auto& node : all) {
        // The highest drawing order of any drawn node decides which dialog is on top, so with two
        // open at once the one below is ignored.
        if (node.drawn && isDialogLayer(layerOf(node)) && node.order > topOrder) {
            top = layerOf(node);
            topOrder = node.order;
        }
    }
    std::vector<InspectedNode> shown;
    for (const auto& node : all) {
        // With no dialog open, top is empty and every drawn node is kept.
        if (node.drawn && (top.empty() || layerOf(node) == top)) shown.push_back(node);
    }
    return shown;
}

// The nearest picture under the text: the panel, plate or button it is written on.
const InspectedNode* panelOf(const InspectedNode& text, const std::vector<InspectedNode>& shown) {
    const InspectedNode* panel = nullptr;
    for (const auto& node : shown) {
        // All ancestors of a text are beginnings of its path, so the longest of them is the
        // closest. The result is null when no picture lies under the text, and then the text is
        // only held to the screen's edges.
        if (isPicture(node) && isAncestor(node, text) && (panel == nullptr || node.path.size() > panel->path.size())) panel = &node;
    }
    return panel;
}

::testing::AssertionResult readable(const std::vector<InspectedNode>& shown) {
    const Rect screen(0, 0, 640, 1136);
    std::vector<std::string> faults;
    for (size_t i = 0; i < shown.size(); ++i) {
        const InspectedNode& text = shown[i];
        if (!isText(text)) continue;
        // Faults are collected, not returned at the first one, so a failing view lists everything
        // wrong with it in one run.
        if (!inside(text.box, screen)) faults.push_back("leaves the screen: " + describe(text));
        if (const InspectedNode* panel = panelOf(text, shown); panel != nullptr && !inside(text.box, panel->box)) {
            faults.push_back("leaves its panel " + panel->path + ": " + describe(text));
        }
        // Starting after i reports each pair of texts once.
        for (size_t j = i + 1; j < shown.size(); ++j) {
            const InspectedNode& other = shown[j];
            // Texts of different layers may share a place, for example when scrolled content
            // passes behind the tab bar, so only texts of one layer are compared.
            if (isText(other) && layerOf(other) == layerOf(text) && overlap(text.box, other.box)) {
                faults.push_back("overlaps " + describe(other) + ": " + describe(text));
            }
            // A picture covers a text only if it is drawn later and is not the panel the text is
            // written on.
            if (isPicture(other) && !walksAbout(other) && other.order > text.order && layerOf(other) == layerOf(text) &&
                !isAncestor(other, text) && overlap(text.box, other.box)) {
                faults.push_back("covered by " + describe(other) + ": " + describe(text));
            }
        }
    }
    if (faults.empty()) return ::testing::AssertionSuccess();
    auto failure = ::testing::AssertionFailure();
    for (const auto& fault : faults) failure << "\n  " << fault;
    return failure;
}

// Mean difference per channel over a box of two pictures of the same size.
double meanDifference(const engine::Texture& a, const engine::Texture& b, const Rect& box) {
    double total = 0;
    int count = 0;
    // The box is cut to the picture, so parts of a button beyond the edge are not read. The limits
    // come from the first picture alone, hence the need for equal sizes.
    const int x0 = std::max(0, static_cast<int>(box.minX())), x1 = std::min(a.getPixelsWide(), static_cast<int>(box.maxX()));
    const int y0 = std::max(0, static_cast<int>(box.minY())), y1 = std::min(a.getPixelsHigh(), static_cast<int>(box.maxY()));
    for (int y = y0; y < y1; ++y) {
        for (int x = x0; x < x1; ++x) {
            const engine::Color4B p = a.getPixel(x, y);
            const engine::Color4B q = b.getPixel(x, y);
            total += std::abs(p.r - q.r) + std::abs(p.g - q.g) + std::abs(p.b - q.b);
            // Three channels a pixel, so the result is on the scale 0 to 255. A pixel that differs
            // by 30, 0 and 30 contributes a mean of 20.
            count += 3;
        }
    }
    // A box with no pixels inside the picture gives 0, no change, and avoids dividing by zero.
    return count == 0 ? 0 : total / count;
}

// A disabled button must not look as it would enabled: each is drawn again enabled and compared.
::testing::AssertionResult disabledLookDisabled(Sweep& sweep, const std::vector<InspectedNode>& shown,
                                                const std::filesystem::path& folder) {
    // On the 0 to 255 scale of meanDifference, averaged over the button's whole box.
    constexpr double kLeastChange = 20.0;
    const auto asShown = folder / "as_shown.png";
    // Taken once, before any button is touched, and used as the reference for all of them.
    if (!sweep.game().screenshot(asShown.string())) return ::testing::AssertionFailure() << "no screenshot";
    const auto before = engine::Texture::createWithFile(asShown.string());
    std::vector<std::string> faults;
    for (const auto& node : shown) {
        // Only nodes that report an enabled state, and report it as false, are of interest.
        if (node.kind != "button" || !node.enabled.has_value() || *node.enabled) continue;
        // The inspected node is a description, so the live button has to be found again by its
        // path. The cast gives null both when nothing is there and when it is no button.
        auto* button = dynamic_cast<engine::Button*>(sweep.atInspectedPath(node.path));
        if (button == nullptr) return ::testing::AssertionFailure() << "cannot find " << node.path;
        if (!button->isBright()) continue;  // drawn dimmed whether enabled or not (the current tab)
        button->setEnabled(true);
        const auto enabledShot = folder / "enabled.png";
        const bool shot = sweep.game().screenshot(enabledShot.string());
        // Disabled again at once, before any early return, so that each comparison differs from
        // the reference by one button only.
        button->setEnabled(false);
        if (!shot) return ::testing::AssertionFailure() << "no screenshot";
        const auto enabled = engine::Texture::createWithFile(enabledShot.string());
        if (!before || !enabled) return ::testing::AssertionFailure() << "cannot read the screenshots";
        // Only the button's own box is compared, so movement elsewhere on the screen doesn't count
        // as a change.
        const double change = meanDifference(*before, *enabled, node.box);
        if (change < kLeastChange) faults.push_back(describe(node) + " looks as if enabled (" + std::to_string(change) + ")");
    }
    if (faults.empty()) return ::testing::AssertionSuccess();
    auto failure = ::testing::AssertionFailure();
    for (const auto& fault : faults) failure << "\n  " << fault;
    return failure;
}

// Empty, because the game and its clean-up belong to the Sweep made inside the test.
class ScreenSweep : public ::testing::TestWithParam<SweepCase> {};

TEST_P(ScreenSweep, EveryTextReadsCleanlyAndEveryDisabledButtonLooksDisabled) {
    const SweepCase& c = GetParam();
    // A local object, so its destructor cleans up the shared state even when an ASSERT_ below ends
    // the test early.
    Sweep sweep(c);
    ASSERT_NE(sweep.screen(), nullptr);
    if (c.open) {
        // An ASSERT_ that fails inside an action returns from that action alone. This check ends
        // the test then, so the wrong view isn't judged.
        ASSERT_NO_FATAL_FAILURE(c.open(sweep));
    }
    // Also gives cases without an open step the time to finish fading in.
    sweep.wait(kFadeSeconds);
    const auto folder = std::filesystem::path(GAME_GENERATED_RESOURCES).parent_path() / "test-output" / "sweep";
    std::filesystem::create_directories(folder);
    // Saved before the checks, so the picture is there to look at when they fail.
    ASSERT_TRUE(sweep.game().screenshot((folder / (std::string(c.name) + ".png")).string()));

    // Nodes are described once, and both checks work on the same list.
    const std::vector<InspectedNode> shown = inView(sweep.game().inspectNodes());
    EXPECT_TRUE(readable(shown));
    // Comes last because it switches buttons on and off. Its working pictures go to the game's
    // data folder, apart from the kept ones.
    EXPECT_TRUE(disabledLookDisabled(sweep, shown, sweep.game().dataFolder()));
}

// Makes each case a test of its own, named after the case, so that a single view can be run by a
// filter.
INSTANTIATE_TEST_SUITE_P(EveryView, ScreenSweep, ::testing::ValuesIn(cases()),
                         [](const ::testing::TestParamInfo<SweepCase>& info) { return std::string(info.param.name); });

}  // namespace
