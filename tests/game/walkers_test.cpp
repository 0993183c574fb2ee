// The main screen's walkers: the class rows and the square filled up to their caps, one walker
// more for every door tap or unit bought, the surplus walking off one at a time, depth and scale
// from the height on the screen, and walk steps that find their walker gone.

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "platform/director.h"
#include "platform/files.h"
#include "platform/sprite.h"
#include "platform/sprite_frame.h"
#include "platform/store.h"
#include "platform/system.h"
#include "platform/view.h"
#include "play/MainScene.h"
#include "services/GameManager.h"
#include "services/SettingsTable.h"
#include "services/Sounds.h"
#include "support/GameDriver.h"
#include "support/LogCapture.h"
#include "support/PlayerSetups.h"
#include "support/ScreenTestApp.h"

namespace {

using engine::KeyValueStore;
using testing_support::GameDriver;
using testing_support::ScreenTestApp;

// One frame at 60 per second. The helpers divide a time in seconds by it to get a frame count: 26
// s, which is 2 * kWalkAndPause, gives about 1560 frames.
constexpr double kFrame = 1.0 / 60.0;
// A walk takes at most 7.9 s and a pause 4.9 s: a walker decides again within this time.
constexpr double kWalkAndPause = 7.9 + 4.9 + 0.2;

// Runs the real game through GameDriver and reads the walkers straight from the scene tree and the
// store. A test calls start first, since the other helpers need game_ and a running MainScene.
// Walkers come as bare pointers owned by their parent node, so a list taken before frames have run
// can name a walker that has since gone; ask for the list again instead of keeping it.
class WalkersTest : public ::testing::Test {
protected:
    // The driver goes first, while the setup it was started with still stands. The setup is
    // static, so without the reset the title and the prepare step of one test would reach the
    // next.
    void TearDown() override {
        game_.reset();
        ScreenTestApp::setup = {};
    }

    // Starts the game with the settings "common" changed as given (a downloaded table).
    void start(const std::function<void(KeyValueStore&)>& prepare, const engine::ValueMap& commonSettings) {
        // Past the tutorial, with the next raid far off, so only the walkers move.
        ScreenTestApp::setup.windowTitle = "Walkers test";
        // The common preparation comes before the test's own, so a test can override a value set
        // here. Some tests pass nullptr for prepare, so the second step may be empty.
        ScreenTestApp::setup.prepare = testing_support::then(
            [](KeyValueStore& store) {
                testing_support::pastTutorial(store, 100000);
                store.setStringForKey("fecundity", "0");
            },
            prepare);
        GameDriver::Options options;
        options.makeApplication = [] { return new ScreenTestApp(); };
        // The driver has to exist before the table is written, because it names the data folder.
        // That makes two runs: this one, and the restarted one which the tests look at.
        game_ = std::make_unique<GameDriver>(options);
        // The downloaded table is read by the screens of the next run.
        engine::ValueMap settings = common::SettingsTable::loadPackaged();
        // This is a copy of the section, so changing it leaves settings as it was until the
        // section is assigned back below. Keys the test does not name keep their packaged values.
        engine::ValueMap section = settings["common"].asValueMap();
        for (const auto& [key, value] : commonSettings) section[key] = value;
        settings["common"] = engine::Value(section);
        const auto path = game_->dataFolder() / common::SettingsTable::kServerName;
        // A failed ASSERT returns from the function it stands in, which is why start returns void.
        // It ends start and not the test that called it.
        ASSERT_TRUE(engine::FileUtils::writeValueMapToFile(settings, path.string()));
        // The argument is flushFirst: the values put in the store by the prepare step are written
        // out before the first run ends, so the second run finds them.
        game_->restart(true);
        game_->frames(1);
        ASSERT_NE(screen(), nullptr);
    }

    // MainScene is a child of the running scene and not the scene itself, so the children are
    // searched by type. The result is looked up anew on each call because a restart builds another
    // screen; it is null when no such child exists.
    MainScene* screen() const {
        engine::Scene* scene = game_->runningScene();
        if (scene == nullptr) return nullptr;
        for (const auto& child : scene->getChildren()) {
            if (auto* main = dynamic_cast<MainScene*>(child.get())) return main;
        }
        return nullptr;
    }
    // Class 3 gives "imgClass03". The search starts at scrollMain, where the class rows live.
    engine::Node* row(int c) const {
        char name[16];
        std::snprintf(name, sizeof name, "imgClass%02d", c);
        return engine::findWidgetByName(screen()->scrollMain, name);
    }
    // Takes direct children that are sprites with a tag strictly above the walker base, which
    // leaves out the buttons and pictures on the same parent. The result keeps the order of the
    // children, and the depth test relies on that.
    static std::vector<engine::Sprite*> walkersOn(const engine::Node* parent) {
        std::vector<engine::Sprite*> walkers;
        for (const auto& child : parent->getChildren()) {
            auto* sprite = dynamic_cast<engine::Sprite*>(child.get());
            if (sprite != nullptr && child->getTag() > MainScene::kTagWalkerBase) walkers.push_back(sprite);
        }
        return walkers;
    }
    std::vector<engine::Sprite*> squareWalkers() const { return walkersOn(screen()->imgSquare); }
    // A set drops order and repeats, so comparing it with tagRange tells which tags are present
    // and not how many sprites carry them.
    static std::set<int> tagsOf(const std::vector<engine::Sprite*>& walkers) {
        std::set<int> tags;
        for (auto* w : walkers) tags.insert(w->getTag());
        return tags;
    }
    // Both ends are included: 6001 to 6005 gives five tags.
    static std::set<int> tagRange(int from, int to) {
        std::set<int> tags;
        for (int t = from; t <= to; ++t) tags.insert(t);
        return tags;
    }
    // Reads the count the game keeps in the store, for class 3 "class03_line_count". A missing key
    // gives -1, which cannot be mistaken for a stored 0.
    int lineCount(int c) const {
        char key[32];
        std::snprintf(key, sizeof key, "class%02d_line_count", c);
        return game_->store().getIntegerForKey(key, -1);
    }
    // Frames until `done` holds, at most `limit` seconds; false when it never did.
    bool runUntil(const std::function<bool()>& done, double limit) {
        // The condition is tested after a frame has run, not before the first one.
        for (int frame = 0; frame < static_cast<int>(limit / kFrame); ++frame) {
            game_->frames(1);
            if (done()) return true;
        }
        return false;
    }
    // Runs `seconds` and returns the fewest and most walkers a check saw on every frame.
    std::pair<size_t, size_t> walkerRangeOver(double seconds, const std::function<size_t()>& count) {
        // The starting count is part of the range, and sampling on every frame catches a walker
        // that appears or goes for a short while between the two ends.
        size_t fewest = count();
        size_t most = fewest;
        for (int frame = 0; frame < static_cast<int>(seconds / kFrame); ++frame) {
            game_->frames(1);
            fewest = std::min(fewest, count());
            most = std::max(most, count());
        }
        return {fewest, most};
    }

    // Empty until start has run; owns the game, and with it the nodes the helpers return.
    std::unique_ptr<GameDriver> game_;
};

// ------------------------------------------------------------------ rows

TEST_F(WalkersTest, ARowShowsItsCapAndTheSurplusOfABuyWalksOffAlone) {
    start([](KeyValueStore& s) { s.setIntegerForKey("class03_count", 8); }, {{"CLASS_SHOW_MAX", engine::Value(5)}});
    EXPECT_EQ(tagsOf(walkersOn(row(3))), tagRange(6001, 6005)) << "8 units, at most 5 walkers";
    EXPECT_EQ(lineCount(3), 5);
    for (auto* walker : walkersOn(row(3))) {
        EXPECT_GE(walker->getPositionX(), -60.0f);
        EXPECT_LT(walker->getPositionX(), 520.0f);
        EXPECT_LT(walker->getPositionY(), 50.0f);
    }

    // A ninth unit bought: its walker enters at the row's left end, standing in front at full size.
    game_->store().setIntegerForKey("class03_count", 9);
    // The store is raised before the call: the expected tag 6009 belongs to the ninth unit,
    // although the newcomer is only the sixth walker in the row.
    screen()->addClassAnimation(3);
    auto* newcomer = dynamic_cast<engine::Sprite*>(row(3)->getChildByTag(6009));
    ASSERT_NE(newcomer, nullptr);
    // In a row the depth is 150 minus the height, so a walker at height 0 gets 150, the value the
    // depth test expects too.
    EXPECT_EQ(newcomer->getLocalZOrder(), 150);
    EXPECT_FLOAT_EQ(newcomer->getScale(), 1.0f);
    EXPECT_EQ(newcomer->getPosition(), engine::Vec2(-60.0f, 0.0f));
    EXPECT_EQ(lineCount(3), 6);

    // The first walker to finish a pause walks off; the count drops at once and no other leaves.
    ASSERT_TRUE(runUntil([&] { return lineCount(3) == 5; }, 2 * kWalkAndPause));
    // Two counts are at work. The stored line count falls when a walker decides to leave, while
    // its sprite stays on the row until the walk out is over, so 5 and 6 hold at the same moment.
    EXPECT_EQ(walkersOn(row(3)).size(), 6u) << "the leaver is still on its way";
    // Over 39 s the walkers come to several decisions. A lowest count of 5 shows that nobody
    // followed the first leaver; the highest of 6 is the leaver itself at the start.
    const auto [fewest, most] = walkerRangeOver(3 * kWalkAndPause, [&] { return walkersOn(row(3)).size(); });
    EXPECT_EQ(fewest, 5u);
    EXPECT_EQ(most, 6u);
    EXPECT_EQ(walkersOn(row(3)).size(), 5u);
    EXPECT_EQ(lineCount(3), 5);
}

TEST_F(WalkersTest, AClassReleasedOnTheScreenGetsItsFirstWalker) {
    start(nullptr, {});
    ASSERT_TRUE(walkersOn(row(2)).empty());
    game_->store().setIntegerForKey("class02_count", 1);
    screen()->addClassAnimation(2);
    EXPECT_EQ(tagsOf(walkersOn(row(2))), std::set<int>{6001});
    EXPECT_EQ(lineCount(2), 1);
    // Long enough for the lone walker to end several walks and pauses, and so to have had the
    // chance to leave.
    game_->advance(3 * kWalkAndPause);
    EXPECT_EQ(walkersOn(row(2)).size(), 1u) << "a walker under the cap never leaves";
}

// ------------------------------------------------------------------ square

TEST_F(WalkersTest, TheSquareFillsToItsCapAndOneLeavesForEachOneATapAdds) {
    LogCapture log;
    start(
        [](KeyValueStore& s) {
            s.setIntegerForKey("class01_count", 2);
            s.setIntegerForKey("class04_count", 1);
            s.setIntegerForKey("class07_count", 5);
        },
        {{"SQUARE_SHOW_MAX", engine::Value(10)}});
    auto* game = GameManager::getInstance();
    // How many units a class has does not matter here, only that it is owned: 2, 1 and 5 units
    // still add 5 each, so 10 + 15 = 25 walkers.
    EXPECT_EQ(tagsOf(squareWalkers()), tagRange(6001, 6025)) << "10 + 5 for each of 3 owned classes";
    EXPECT_EQ(game->squareWalkerCount, 26) << "walkers plus one";
    // The number the next walker gets: 26 here, and the walker added by the tap below is found
    // under tag 6026.
    EXPECT_EQ(game->squareNextTag, 26);
    auto* frames = engine::SpriteFrameCache::getInstance();
    // A walker may be showing either of its two poses when the test looks, so both frames of each
    // owned class are accepted.
    const auto ofOwnedClass = [&](const engine::Sprite& walker) {
        for (const char* c : {"01", "04", "07"}) {
            for (const char* pose : {"a", "b"}) {
                if (walker.isFrameDisplayed(frames->getSpriteFrameByName(std::string(c) + "chara_lv01" + pose + ".png"))) {
                    return true;
                }
            }
        }
        return false;
    };
    for (auto* walker : squareWalkers()) {
        EXPECT_TRUE(ofOwnedClass(*walker)) << "walker " << walker->getTag();
        EXPECT_LT(walker->getPositionY(), 280.0f);
    }

    ASSERT_TRUE(game_->tap("imgSquare/btnDoor"));
    const std::vector<engine::Sprite*> afterTap = squareWalkers();
    ASSERT_EQ(afterTap.size(), 26u);
    auto* newcomer = dynamic_cast<engine::Sprite*>(screen()->imgSquare->getChildByTag(6026));
    ASSERT_NE(newcomer, nullptr);
    const engine::Vec2 door = screen()->btnDoor->getPosition();
    // The game places the newcomer on whole points, cutting the fraction off: 300.5 would become
    // 300. The casts repeat that, so the comparison can be exact.
    EXPECT_EQ(newcomer->getPositionX(), static_cast<float>(static_cast<int>(door.x - newcomer->getContentSize().width / 2)));
    EXPECT_EQ(newcomer->getPositionY(), static_cast<float>(static_cast<int>(door.y)));
    // On the square the depth is 550 minus the height, so a walker lower down gets a higher number
    // and is drawn in front.
    EXPECT_EQ(newcomer->getLocalZOrder(), 550 - static_cast<int>(door.y));
    EXPECT_FLOAT_EQ(newcomer->getScale(), 1.0f) << "until the next depth tick";
    // The text is matched letter for letter as the game logs it, with the newcomer's depth right
    // after the colon.
    EXPECT_NE(log.text().find("add caharacter:" + std::to_string(550 - static_cast<int>(door.y))), std::string::npos);
    EXPECT_EQ(game->squareWalkerCount, 27);

    // The counter is one above the walkers that count as staying: 27 with 26 walkers, and 26 as
    // soon as one decides to leave. Its sprite goes later, which the range below follows from 26
    // down to 25.
    ASSERT_TRUE(runUntil([&] { return game->squareWalkerCount == 26; }, 2 * kWalkAndPause)) << "one walks off";
    const auto [fewest, most] = walkerRangeOver(3 * kWalkAndPause, [&] { return squareWalkers().size(); });
    EXPECT_EQ(fewest, 25u);
    EXPECT_EQ(most, 26u);
    EXPECT_EQ(squareWalkers().size(), 25u);
    EXPECT_EQ(game->squareWalkerCount, 26) << "no other walker leaves";
}

TEST_F(WalkersTest, DuringTheBossBattleTheSquareHoldsItsBaseCapAndTapSurplusLeaves) {
    start(
        [](KeyValueStore& s) {
            s.setIntegerForKey("class01_count", 1);
            s.setIntegerForKey("class02_count", 1);
            s.setBoolForKey("boss_battle", true);
        },
        {{"SQUARE_SHOW_MAX", engine::Value(6)}});
    // Outside the battle two owned classes would raise the cap to 6 + 2 * 5 = 16; with boss_battle
    // set it stays at 6.
    EXPECT_EQ(squareWalkers().size(), 6u);
    for (int tap = 0; tap < 3; ++tap) ASSERT_TRUE(game_->tap("imgSquare/btnDoor"));
    EXPECT_EQ(squareWalkers().size(), 9u);
    // The three surplus walkers may need several rounds of walking and pausing, so the wait is 52
    // s. The counter then ends at 6 + 1 = 7.
    game_->advance(4 * kWalkAndPause);
    EXPECT_EQ(squareWalkers().size(), 6u);
    EXPECT_EQ(GameManager::getInstance()->squareWalkerCount, 7);
}

TEST_F(WalkersTest, WithNoClassOwnedNoWalkerAppears) {
    start(nullptr, {});
    EXPECT_TRUE(squareWalkers().empty());
    ASSERT_TRUE(game_->tap("imgSquare/btnDoor"));
    ASSERT_TRUE(game_->tap("imgSquare/btnDoor"));
    EXPECT_TRUE(squareWalkers().empty());
    EXPECT_EQ(game_->store().getStringForKey("tap_count", ""), "2") << "the taps themselves count";
    // With no walkers the counter rests at 1, so the taps must not have raised it.
    EXPECT_EQ(GameManager::getInstance()->squareWalkerCount, 1);
}

// ------------------------------------------------------------------ depth and scale

TEST_F(WalkersTest, DepthAndScaleFollowTheHeightAndSetTheDrawingOrder) {
    // One owned class makes the square hold 3 + 5 = 8 walkers, enough for the three cases below,
    // and the row shows 2 of its 3 units.
    start([](KeyValueStore& s) { s.setIntegerForKey("class01_count", 3); },
          {{"SQUARE_SHOW_MAX", engine::Value(3)}, {"CLASS_SHOW_MAX", engine::Value(2)}});
    // Walkers held still where the table puts them.
    screen()->stopAllActions();
    std::vector<engine::Sprite*> square = squareWalkers();
    std::vector<engine::Sprite*> rowWalkers = walkersOn(row(1));
    ASSERT_GE(square.size(), 3u);
    ASSERT_EQ(rowWalkers.size(), 2u);
    for (auto* w : square) w->stopAllActions();
    for (auto* w : rowWalkers) w->stopAllActions();

    // On the square the scale falls evenly from 1.2 at height 0 to 1.0 at 280, so 140 gives 1.1.
    // In a row it falls by 0.004 a point: 1 - 49 * 0.004 = 0.804, and the depth is 150 - 49 = 101.
    const struct {
        engine::Sprite* walker;
        float y;
        int z;
        float scale;
    } cases[] = {
        {square[0], 140.0f, 410, 1.1f},   {square[1], 0.0f, 550, 1.2f}, {square[2], 280.0f, 270, 1.0f},
        {rowWalkers[0], 49.0f, 101, 0.804f}, {rowWalkers[1], 0.0f, 150, 1.0f},
    };
    for (const auto& c : cases) c.walker->setPositionY(c.y);
    // The tick is called by hand and no frame runs before the checks, so the heights set above are
    // the ones it works from.
    screen()->updateZorder(0.1f);
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "y " << c.y);
        EXPECT_EQ(c.walker->getLocalZOrder(), c.z);
        EXPECT_FLOAT_EQ(c.walker->getScale(), c.scale);
    }
    // Lower on the screen is drawn later, in front.
    const auto order = squareWalkers();
    // The position in the list of children stands for the drawing order: a smaller index is drawn
    // earlier, behind the others.
    const auto at = [&](engine::Sprite* w) { return std::find(order.begin(), order.end(), w) - order.begin(); };
    EXPECT_LT(at(square[2]), at(square[0]));
    EXPECT_LT(at(square[0]), at(square[1]));
    const auto rowOrder = walkersOn(row(1));
    EXPECT_EQ(rowOrder.front(), rowWalkers[0]);
}

TEST_F(WalkersTest, TheDepthTickRunsEveryTenthOfASecondOnWalkersAsTheyMove) {
    start([](KeyValueStore& s) { s.setIntegerForKey("class05_count", 1); }, {{"SQUARE_SHOW_MAX", engine::Value(4)}});
    game_->advance(1.0);
    for (int check = 0; check < 20; ++check) {
        // The step equals the time between two ticks, so a walker's depth may come from the height
        // it had one step before.
        game_->advance(0.1);
        for (auto* w : squareWalkers()) {
            const int y = static_cast<int>(w->getPositionY());
            // At most one tick behind the walk: a tenth of a second moves a walker a few points.
            EXPECT_NEAR(w->getLocalZOrder(), 550 - y, 12);
        }
    }
}

// ------------------------------------------------------------------ walkers that go

TEST_F(WalkersTest, AWalkerTakenAwayMidWalkIsSkippedByItsLaterSteps) {
    LogCapture log;
    start([](KeyValueStore& s) { s.setIntegerForKey("class01_count", 1); }, {{"SQUARE_SHOW_MAX", engine::Value(4)}});
    std::vector<engine::Sprite*> walkers = squareWalkers();
    ASSERT_EQ(walkers.size(), 9u);
    // Two taken away: one in the middle of its walk, one later during its pause on the screen.
    walkers[0]->removeFromParent();
    // The wait of 6.5 s leaves the others at various points of their walks and pauses. The removed
    // walker's pointer must not be used again, so the next one is taken from a fresh list.
    game_->advance(kWalkAndPause / 2);
    squareWalkers()[0]->removeFromParent();
    game_->advance(3 * kWalkAndPause);
    // The cap is 4 + 5 = 9, and two removals leave 7.
    EXPECT_EQ(squareWalkers().size(), 7u) << "the others walk on; none leaves, being under the cap";
    EXPECT_EQ(log.text().find("[error]"), std::string::npos);
}

TEST_F(WalkersTest, AWalkerThatLeavesRemovesItselfEvenWhenOthersShareItsTag) {
    // A cap of 0 + 5 for the one owned class gives 5 walkers, so the single tap below makes
    // exactly one too many.
    start([](KeyValueStore& s) { s.setIntegerForKey("class01_count", 1); }, {{"SQUARE_SHOW_MAX", engine::Value(0)}});
    ASSERT_EQ(squareWalkers().size(), 5u);
    ASSERT_TRUE(game_->tap("imgSquare/btnDoor"));
    // Every walker now answers to one tag: a removal "by tag" would take the wrong one.
    for (auto* w : squareWalkers()) w->setTag(6001);
    // The counter goes from 7 to 6 when the leaver makes up its mind; the next wait is for its
    // sprite to be removed at the end of the walk.
    ASSERT_TRUE(runUntil([] { return GameManager::getInstance()->squareWalkerCount == 6; }, 2 * kWalkAndPause));
    ASSERT_TRUE(runUntil([&] { return squareWalkers().size() == 5u; }, kWalkAndPause));
    for (auto* w : squareWalkers()) {
        // Had another walker been removed in its place, the leaver would still be standing beyond
        // the edge and would fail one of these bounds.
        EXPECT_GT(w->getPositionX(), -100.0f) << "the leaver reached the edge and went; the others stay";
        EXPECT_LT(w->getPositionX(), 740.0f);
    }
    game_->advance(2 * kWalkAndPause);
    EXPECT_EQ(squareWalkers().size(), 5u);
}

}  // namespace
