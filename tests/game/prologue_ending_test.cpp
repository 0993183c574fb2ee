// The prologue and ending screens as a player meets them: the prologue straight after the first
// loading screen, played page by page to the opening story and the first main screen; a kill in
// the middle of it; the ending after the boss story, back to the main screen with reincarnation
// opened, or back to the records screen when replayed; and the page rules (joined passages,
// typing slots, taps that cut typing short, cleared pages) on scripts of the test's own.

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "collection/RecordScene.h"
#include "frame/Common.h"
#include "frame/StoryPlayer.h"
#include "platform/application.h"
#include "platform/audio.h"
#include "platform/director.h"
#include "platform/label.h"
#include "platform/layout_loader.h"
#include "platform/scene.h"
#include "platform/store.h"
#include "platform/system.h"
#include "platform/touch.h"
#include "platform/widgets.h"
#include "play/Ending.h"
#include "play/MainScene.h"
#include "play/Prologue.h"
#include "play/StoryPage.h"
#include "services/GameConstants.h"
#include "services/GameManager.h"
#include "services/SettingsTable.h"
#include "services/Sounds.h"
#include "support/GameDriver.h"
#include "support/LogCapture.h"
#include "support/ShownPage.h"

namespace {

using engine::ValueMap;
using testing_support::GameDriver;

// Drives a running game frame by frame through GameDriver and judges it by what the screens, the
// store, the log and the music report. FirstGame and AfterTheBoss go through the normal launch,
// while OwnEnding swaps in EndingApp, which opens the ending directly on a script chosen by the
// test. Screens are looked up in the running scene by type, PageView reads what they show, and
// playToTheEnd compares each page with a model it builds from the same script. State passes
// between launch, screens and checks through the key-value store, the GameManager singleton and
// EndingApp's static members, so these must be set before the screen that reads them is created.
// StoryAssets checks separately that the layouts fit the packaged scripts.
constexpr int kFramesPerSecond = 60;

// Finds the screen by its type among the direct children of the running scene; a deeper node is
// not found. The result is a plain pointer into the scene, so look it up again after a scene
// change or a restart.
template <class T>
T* runningScreen(const GameDriver& game) {
    engine::Scene* scene = game.runningScene();
    if (scene == nullptr) return nullptr;
    for (const auto& child : scene->getChildren()) {
        if (auto* screen = dynamic_cast<T*>(child.get())) return screen;
    }
    return nullptr;
}

// Runs frames until the screen of type T runs; false after `seconds` without it. The scenes on
// the way must come without a fade when told.
template <class T>
bool advanceUntil(GameDriver& game, double seconds, bool noFadeOnTheWay = false) {
    // Seconds become a whole number of frames: 12 gives 720 and 2.5 gives 150. A screen that is
    // already up costs no frame, because the loop tests for it first.
    const int limit = static_cast<int>(seconds * kFramesPerSecond);
    for (int i = 0; i < limit && runningScreen<T>(game) == nullptr; ++i) {
        game.frames(1);
        // Checked after each single frame, so that even a short fade cannot slip past between two
        // looks. The failure is recorded here to name the cause; the false result then stops the
        // caller's ASSERT_TRUE.
        if (noFadeOnTheWay && dynamic_cast<engine::TransitionFade*>(game.runningScene()) != nullptr) {
            ADD_FAILURE() << "a fade on the way";
            return false;
        }
    }
    return runningScreen<T>(game) != nullptr;
}

// Compares only the tail, so the folder in front of a music file does not matter. The size test
// must come first: with a shorter text the unsigned subtraction would wrap round to a huge start
// position.
bool endsWith(const std::string& text, const std::string& tail) {
    return text.size() >= tail.size() && text.compare(text.size() - tail.size(), tail.size(), tail) == 0;
}

ValueMap packagedScript(const char* section) {
    return common::SettingsTable::loadPackaged().at(section).at("scenario").asValueMap();
}

// A missing key and an empty text both give "", so callers that must tell them apart test
// line.count(key) first.
std::string textOf(const ValueMap& line, const char* key) {
    const auto found = line.find(key);
    return found == line.end() ? std::string() : found->second.asString();
}

// Lines numbered from 1.
ValueMap script(std::vector<ValueMap> lines) {
    ValueMap part;
    // The keys are decimal text, as in the packaged scripts: index 0 becomes "1". The numbering
    // leaves no gaps, so a script with a hole has to be built by hand.
    for (size_t i = 0; i < lines.size(); ++i) part[std::to_string(i + 1)] = std::move(lines[i]);
    return part;
}
ValueMap content(const std::string& text) { return ValueMap{{"content", text}}; }
ValueMap endLine() { return ValueMap{{"end", true}}; }

// What the screen shows: its page label, its pictures, its state.
template <class Screen>
struct PageView {
    // Not owned. The view is good only while this screen lives, so make a new one after a scene
    // change.
    Screen* screen;

    // Looked up on each call, since the label may not exist yet: a screen whose lines so far only
    // faded pictures has none.
    engine::Label* label() const {
        return screen->layoutText == nullptr ? nullptr
                                             : screen->layoutText->template getChildByTag<engine::Label>(StoryPage::kTagText);
    }
    std::string text() const { return label() != nullptr ? label()->getString() : std::string("<no label>"); }
    engine::Node* background() const { return engine::findWidgetByName(screen, "bg"); }
    // A missing picture gives -1, outside the 0 to 255 range, so it fails a check for hidden (0)
    // as well as one for shown (255).
    int opacityOf(const std::string& picture) const {
        engine::Node* node = background() != nullptr ? background()->getChildByName(picture) : nullptr;
        return node != nullptr ? node->getOpacity() : -1;
    }
};

// Frames until the passage has typed; false after `seconds`.
template <class Screen>
bool waitTyped(GameDriver& game, Screen* screen, double seconds = 20) {
    for (int i = 0; i < seconds * kFramesPerSecond && screen->isTextTyping; ++i) game.frames(1);
    // Also true at once when nothing is being typed, so it does not prove that a passage came;
    // playToTheEnd compares the text straight afterwards.
    return !screen->isTextTyping;
}

// A tap in the middle of the screen, on the page's background.
void tapScreen(GameDriver& game) { EXPECT_TRUE(game.tap("bg")); }

// Plays a script line by line, as the script says each page must look, up to its "end" line,
// which the last tap runs. Each line's passage is let type to its end before the next tap.
template <class Screen>
void playToTheEnd(GameDriver& game, Screen* screen, const ValueMap& lines) {
    PageView<Screen> view{screen};
    // The text the page should hold by now. It is kept across lines because a passage adds to the
    // page until a line with "remove" clears it.
    std::string page;
    std::set<std::string> shown;
    // The loop has no upper bound of its own: it leaves at the "end" line, or at the assertion
    // below when a number is missing.
    for (int number = 1;; ++number) {
        SCOPED_TRACE("line " + std::to_string(number));
        const auto found = lines.find(std::to_string(number));
        // A fatal assertion leaves only this helper, not the test that called it, which is why the
        // callers ask HasFatalFailure() afterwards.
        ASSERT_NE(found, lines.end());
        const ValueMap& line = found->second.asValueMap();
        if (number > 1) tapScreen(game);
        // The tap above has already run the end line, so its effects are in place when the caller
        // goes on to check them.
        if (line.count("end") != 0) return;

        // Clearing comes before adding, because one line may carry both keys and its passage then
        // starts an empty page.
        if (line.count("remove") != 0) page.clear();
        if (line.count("content") != 0) {
            page = page.empty() ? textOf(line, "content") : page + "\n\n" + textOf(line, "content");
            ASSERT_TRUE(waitTyped(game, screen));
            EXPECT_EQ(view.text(), page);
        }
        for (const char* key : {"show", "show2"}) {
            if (line.count(key) != 0) shown.insert(textOf(line, key));
        }
        // Taken out after the additions, so a line that swaps pictures leaves just the new one in
        // the set.
        if (line.count("hide") != 0) shown.erase(textOf(line, "hide"));
        // The extra 0.05 s puts the check past the end of the fade, so the opacities can be
        // compared exactly rather than within a range.
        game.advance(StoryPage::kShowSeconds + 0.05);
        // Goes through every picture still on show, not just those of this line, so a line that
        // dims an earlier picture by mistake is caught too.
        for (const auto& picture : shown) EXPECT_EQ(view.opacityOf(picture), 255) << picture;
        if (line.count("hide") != 0) {
            EXPECT_EQ(view.opacityOf(textOf(line, "hide")), 0);
        }
        // The number already names the line to come: while page 1 stands finished it is 2.
        EXPECT_EQ(screen->scenarioLineNo, number + 1) << "the line waits for the next tap";
        EXPECT_FALSE(screen->isTextTyping);
    }
}

// ------------------------------------------------------------------ the prologue of a first game

class FirstGame : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(advanceUntil<Prologue>(game, 12, /*noFadeOnTheWay=*/true)); }
    // Asks the running scene anew each time, because a restart replaces the screen and an old
    // pointer would dangle.
    Prologue* prologue() const { return runningScreen<Prologue>(game); }

    GameDriver game;
};

TEST_F(FirstGame, TheLoadingScreenOpensThePrologueOnTheStoryPageWithItsMusic) {
    EXPECT_EQ(testing_support::shownPage(), 5);
    EXPECT_TRUE(endsWith(engine::AudioEngine::currentBackgroundMusic(), "bgm03.wav"))
        << engine::AudioEngine::currentBackgroundMusic();
    EXPECT_EQ(game.store().getIntegerForKey("play_bgm_id"), common::sound::kPrologueMusic);
    game.frames(1);

    // The first passage types as soon as the screen is up; its label hangs from the panel's top centre.
    PageView<Prologue> view{prologue()};
    ASSERT_NE(view.label(), nullptr);
    EXPECT_TRUE(prologue()->isTextTyping);
    engine::Label& label = *view.label();
    EXPECT_EQ(label.getLocalZOrder(), StoryPage::kTextZ);
    EXPECT_EQ(label.getAnchorPoint(), engine::Vec2(0.5f, 1.0f));
    const engine::Size panel = prologue()->layoutText->getContentSize();
    EXPECT_EQ(label.getPosition(), engine::Vec2(panel.width / 2, panel.height));
    EXPECT_EQ(label.getColor(), (engine::Color3B{62, 32, 4}));
    EXPECT_EQ(label.getHorizontalAlignment(), engine::TextHAlignment::CENTER);
    EXPECT_EQ(label.getLineHeight(), static_cast<float>(prologue()->getLineHeight(StoryPage::kTextSize)));
    EXPECT_EQ(prologue()->prologueRoot->getAnchorPoint(), engine::Vec2(0.0f, 1.0f));
}

TEST_F(FirstGame, ThePrologueIsPlayedPageByPageThenTheOpeningStoryAndTheFirstMainScreenFollow) {
    const ValueMap lines = packagedScript("prologue");
    playToTheEnd(game, prologue(), lines);
    // Without this a failure inside the helper would let the test run on and check the end of a
    // prologue that was never reached.
    if (HasFatalFailure()) return;

    // The end line has run: the opening story takes this screen over with its own music and taps.
    Prologue* screen = prologue();
    ASSERT_NE(screen, nullptr);
    // The prologue has to give up its own listener here; otherwise one tap could turn its page as
    // well as move the story on.
    EXPECT_EQ(screen->touchListener, nullptr);
    ASSERT_NE(screen->getChildByTag(Common::kTagStoryLayer), nullptr);
    EXPECT_EQ(screen->storyPlayer().scenarioId(), 0);
    EXPECT_TRUE(endsWith(engine::AudioEngine::currentBackgroundMusic(), "bgm02.wav"));
    // Still false while the opening story plays, and true once the main screen is up: the prologue
    // counts as seen only after the story that follows it.
    EXPECT_FALSE(game.store().getBoolForKey("show_prologue"));

    // Its taps reach the story player, not the prologue's page.
    const std::string page = PageView<Prologue>{screen}.text();
    const std::string firstLine = screen->storyPlayer().scenarioText();
    game.advance(5);
    ASSERT_TRUE(game.tap("btnTap"));
    EXPECT_NE(screen->storyPlayer().scenarioText(), firstLine) << "the story moved on to its second line";
    EXPECT_EQ(PageView<Prologue>{screen}.text(), page);

    // The limit of 100 taps keeps a story that never ends from hanging the run; the check after
    // the loop then reports it.
    for (int taps = 0; screen->storyPlayer().isPlaying() && taps < 100; ++taps) {
        game.advance(0.5);
        ASSERT_TRUE(game.tap("btnTap"));
    }
    EXPECT_FALSE(screen->storyPlayer().isPlaying());
    ASSERT_TRUE(advanceUntil<MainScene>(game, 0.3 + 2.0 + 0.5));
    EXPECT_TRUE(game.store().getBoolForKey("show_prologue"));
    EXPECT_EQ(testing_support::shownPage(), 1);
    game.frames(2);
    MainScene* main = runningScreen<MainScene>(game);
    ASSERT_NE(main, nullptr);
    EXPECT_EQ(game.store().getIntegerForKey("tutorial_progress"), 1);
    EXPECT_NE(main->getChildByTag(Common::kTagStoryLayer), nullptr) << "the tutorial's opening story plays";
    game.advance(1);
    // Compares pointers, so a main screen that was replaced by a second one of the same type would
    // fail too.
    EXPECT_EQ(runningScreen<MainScene>(game), main) << "the main screen keeps running";
}

TEST_F(FirstGame, ATapWhileTypingShowsThePageAtOnceAndTheNextTapRunsTheNextLine) {
    const ValueMap lines = packagedScript("prologue");
    PageView<Prologue> view{prologue()};
    // 18 frames: enough for some letters of the first passage but not for all of it, which the
    // next assertion confirms.
    game.advance(0.3);
    ASSERT_TRUE(prologue()->isTextTyping);
    const std::string halfTyped = view.text();
    tapScreen(game);
    EXPECT_FALSE(prologue()->isTextTyping);
    EXPECT_EQ(view.text(), textOf(lines.at("1").asValueMap(), "content"));
    EXPECT_NE(view.text(), halfTyped);
    EXPECT_EQ(prologue()->scenarioLineNo, 2);
    game.advance(3);
    EXPECT_EQ(view.text(), textOf(lines.at("1").asValueMap(), "content")) << "the cut letters never come";

    tapScreen(game);
    EXPECT_TRUE(prologue()->isTextTyping);
    ASSERT_TRUE(waitTyped(game, prologue()));
    EXPECT_EQ(view.text(), textOf(lines.at("1").asValueMap(), "content") + "\n\n" +
                               textOf(lines.at("2").asValueMap(), "content"));
}

TEST_F(FirstGame, ACancelledTouchOnlyReachesTheStoryPlayersHandlerAndTurnsNoPage) {
    ASSERT_TRUE(waitTyped(game, prologue()));
    const std::string page = PageView<Prologue>{prologue()}.text();
    LogCapture log;
    // The handlers say what they heard at the debug level.
    engine::Log::setMinimumLevel(engine::LogLevel::Debug);
    auto* touches = engine::TouchDispatcher::getInstance();
    // Sent straight to the dispatcher so that the touch can end in a cancel instead of a tap. Both
    // calls carry the same id, 3, which makes them one touch.
    touches->touchBegan(3, engine::Vec2(320, 568));
    touches->touchCancelled(3, engine::Vec2(320, 568));
    engine::Log::setMinimumLevel(engine::LogLevel::Info);
    EXPECT_NE(log.text().find("prologue touch began"), std::string::npos) << log.text();
    EXPECT_NE(log.text().find("scenario touch cancelled"), std::string::npos) << log.text();
    game.advance(1);
    EXPECT_EQ(prologue()->scenarioLineNo, 2);
    EXPECT_EQ(PageView<Prologue>{prologue()}.text(), page);
}

TEST_F(FirstGame, AKillInTheMiddleOfThePrologueStartsItAgainOnTheNextLaunch) {
    for (int taps = 0; taps < 4; ++taps) {
        ASSERT_TRUE(waitTyped(game, prologue()));
        tapScreen(game);
    }
    ASSERT_GE(prologue()->scenarioLineNo, 4);

    // Without the flush the restart acts as a kill: the game gets no chance to save first.
    game.restart(/*flushFirst=*/false);
    ASSERT_TRUE(advanceUntil<Prologue>(game, 12, /*noFadeOnTheWay=*/true));
    EXPECT_FALSE(game.store().getBoolForKey("show_prologue"));
    EXPECT_EQ(testing_support::shownPage(), 5);
    game.frames(1);
    EXPECT_EQ(prologue()->scenarioLineNo, 1);
    ASSERT_TRUE(waitTyped(game, prologue()));
    EXPECT_EQ(PageView<Prologue>{prologue()}.text(), textOf(packagedScript("prologue").at("1").asValueMap(), "content"));
}

// ------------------------------------------------------------------ the ending after the boss story

class AfterTheBoss : public ::testing::Test {
protected:
    void SetUp() override {
        // The driver member has already launched a first game, so these flags are written into its
        // store and the game is then restarted, for the new launch to find them. With the prologue
        // marked as seen, the loading screen leads to the main screen.
        game.store().setBoolForKey("show_prologue", true);
        game.store().setBoolForKey("tutorial_end", true);
        game.store().setBoolForKey("boss_battle", true);
        game.store().flush();
        game.restart(true);
        ASSERT_TRUE(advanceUntil<MainScene>(game, 12));
        game.frames(2);
    }

    GameDriver game;
};

TEST_F(AfterTheBoss, TheBossStoryLeadsToTheEndingWhichOpensReincarnationOnTheMainScreen) {
    MainScene* main = runningScreen<MainScene>(game);
    ASSERT_NE(main, nullptr);
    // The boss beaten by taps starts its story.
    for (int taps = 0; !main->storyPlayer().isPlaying() && taps < 100; ++taps) ASSERT_TRUE(game.tap("imgSquare/btnBoss"));
    // The loop before this also stops after 100 taps, so this line tells a beaten boss from one
    // that merely outlasted the taps.
    ASSERT_TRUE(main->storyPlayer().isPlaying());
    EXPECT_EQ(main->storyPlayer().scenarioId(), 100);
    for (int taps = 0; main->storyPlayer().isPlaying() && taps < 100; ++taps) {
        game.advance(0.5);
        ASSERT_TRUE(game.tap("btnTap"));
    }
    game.advance(0.35);
    // The origin must be set before the ending opens, since it decides which screen the ending
    // goes back to.
    EXPECT_EQ(GameManager::getInstance()->endingReturnScene, Ending::kReturnToMain);
    EXPECT_EQ(testing_support::shownPage(), 5);
    ASSERT_TRUE(advanceUntil<Ending>(game, 1.5 + 0.5));
    game.frames(1);
    Ending* ending = runningScreen<Ending>(game);
    ASSERT_NE(ending, nullptr);
    EXPECT_TRUE(endsWith(engine::AudioEngine::currentBackgroundMusic(), "bgm03.wav"));

    playToTheEnd(game, ending, packagedScript("ending"));
    if (HasFatalFailure()) return;
    // The ending is still the running screen here: its last line has run, but the main screen has
    // yet to replace it, so the pointer is good.
    EXPECT_EQ(ending->touchListener, nullptr);
    // The default of true matters: false can then only come from a stored value, not from a
    // missing key.
    EXPECT_FALSE(game.store().getBoolForKey("boss_battle", true));
    EXPECT_TRUE(game.store().getBoolForKey("reincarnation_possible"));
    EXPECT_TRUE(game.store().getBoolForKey("show_ending"));
    // A message from the ending to the next main screen, which clears it when it has acted on it;
    // the check further down sees it false again.
    EXPECT_TRUE(GameManager::getInstance()->isEndingFinished);
    EXPECT_EQ(testing_support::shownPage(), 1);

    ASSERT_TRUE(advanceUntil<MainScene>(game, 2.0 + 0.5));
    game.frames(2);
    // The main screen after the ending is a new object, so the pointer from the start of the test
    // must not be used any more.
    main = runningScreen<MainScene>(game);
    ASSERT_NE(main, nullptr);
    EXPECT_FALSE(GameManager::getInstance()->isEndingFinished) << "the main screen has followed it up";
    auto* dialog = main->getChildByTag(Common::kTagDialog);
    ASSERT_NE(dialog, nullptr) << "tutorial dialog 10";
    const std::string message = main->setting("tutorial", "dialog_text10").asString();
    ASSERT_NE(main->dialogs().imgDialog(), nullptr);
    bool found = false;
    // Looks for a label with exactly the expected text among the dialog's direct children, so the
    // order of its labels does not matter.
    for (const auto& child : main->dialogs().imgDialog()->getChildren()) {
        if (auto* text = dynamic_cast<engine::Label*>(child.get())) found = found || text->getString() == message;
    }
    EXPECT_TRUE(found) << message;
}

// ------------------------------------------------------------------ endings of the test's own

// Starts on an ending screen with the script and origin it is told, after a boss fight that the
// store remembers.
class EndingApp final : public engine::Application {
public:
    // Static because the driver's factory takes no arguments. Empty means that the packaged script
    // stays in use. Inside this class the name hides the free function script().
    static inline std::optional<ValueMap> script;
    static inline int returnScene = Ending::kReturnToMain;

    bool launch() override {
        Sounds::resetAtLaunch();
        auto& store = *engine::KeyValueStore::getInstance();
        store.setBoolForKey("show_prologue", true);
        store.setBoolForKey("tutorial_end", true);
        store.setBoolForKey("did_finish_launching", false);
        // This and the two flags below start as the opposite of what a finished ending stores, so
        // a test can see both a change and the lack of one.
        store.setBoolForKey("boss_battle", true);
        store.setBoolForKey("reincarnation_possible", false);
        store.setBoolForKey("show_ending", false);
        // The next raid an hour away, so the records screen starts none.
        store.setInteger64ForKey("raid_schedule", engine::System::unixTime());
        store.setIntegerForKey("raid_schedule_time", 3600);
        store.flush();
        GameManager::getInstance()->endingReturnScene = returnScene;
        auto scene = Ending::createScene(ScreenContext::forPage(5));
        // The script is swapped after the screen is created but before its scene runs, in time for
        // the first line to be read from it. The whole "ending" section is replaced, so it then
        // holds nothing but the scenario.
        if (scene && script) {
            for (const auto& child : scene->getChildren()) {
                if (auto* ending = dynamic_cast<Ending*>(child.get())) {
                    ending->settings["ending"] = ValueMap{{"scenario", *script}};
                }
            }
        }
        // If no ending could be made, an empty scene runs in its place, and the null check in
        // start() reports the failure.
        engine::Director::getInstance()->runWithScene(scene ? scene : engine::Scene::create());
        return true;
    }
    void enterBackground() override { engine::Director::getInstance()->stopAnimation(); }
    void enterForeground() override { engine::Director::getInstance()->startAnimation(); }
};

// Fills the statics before a driver can build the application. Both are overwritten on each call,
// so no script or origin is left over from the test before.
GameDriver::Options endingOptions(std::optional<ValueMap> lines, int returnScene) {
    EndingApp::script = std::move(lines);
    EndingApp::returnScene = returnScene;
    GameDriver::Options options;
    options.makeApplication = [] { return new EndingApp(); };
    return options;
}

class OwnEnding : public ::testing::Test {
protected:
    void start(std::optional<ValueMap> lines, int returnScene = Ending::kReturnToMain) {
        game = std::make_unique<GameDriver>(endingOptions(std::move(lines), returnScene));
        game->frames(1);
        ASSERT_NE(ending(), nullptr);
    }
    Ending* ending() const { return runningScreen<Ending>(*game); }
    std::string page() const { return PageView<Ending>{ending()}.text(); }

    // Built in start() rather than with the fixture, because the script and the origin must be
    // known before the game launches.
    std::unique_ptr<GameDriver> game;
};

TEST_F(OwnEnding, TheSecondPassageJoinsTheFirstAfterABlankLineAndItsFirstLetterTakesTheThirdSlot) {
    start(script({content("あいう"), content("えお"), endLine()}));
    EXPECT_TRUE(ending()->isTextTyping) << "A types as soon as the screen is up";
    ASSERT_TRUE(waitTyped(*game, ending()));
    EXPECT_EQ(page(), "あいう");
    // Moves from 1 to 2 when the passage has been typed, not when the next tap comes.
    EXPECT_EQ(ending()->scenarioLineNo, 2);

    tapScreen(*game);
    EXPECT_EQ(page(), "あいう") << "the page so far shows at once";
    game->frames(10);  // 0.17 s: the two line breaks hold the first two slots
    EXPECT_EQ(page(), "あいう");
    // The third slot thus opens after frame 10 and by frame 14. With the first slot open at once,
    // two slots last between 0.17 and 0.23 s, so one takes roughly 0.08 to 0.12 s.
    game->frames(4);  // 0.23 s
    EXPECT_EQ(page(), "あいう\n\nえ");
    ASSERT_TRUE(waitTyped(*game, ending()));
    EXPECT_EQ(page(), "あいう\n\nえお");
    EXPECT_EQ(ending()->scenarioText, "あいう\n\nえお");

    tapScreen(*game);
    EXPECT_EQ(ending()->touchListener, nullptr);
    EXPECT_TRUE(GameManager::getInstance()->isEndingFinished);
    EXPECT_TRUE(game->store().getBoolForKey("show_ending"));
    ASSERT_TRUE(advanceUntil<MainScene>(*game, 2.5));
}

TEST_F(OwnEnding, ALineWithRemoveAndContentTypesTheNewPassageOnAnEmptyPage) {
    ValueMap cleared = content("かき");
    cleared["remove"] = true;
    start(script({content("あいう"), cleared, endLine()}));
    ASSERT_TRUE(waitTyped(*game, ending()));
    tapScreen(*game);
    // An empty text, not "<no label>": the label is still there and only its letters have gone.
    EXPECT_EQ(page(), "") << "the old page vanished";
    game->frames(1);
    EXPECT_EQ(page(), "か") << "the first letter takes the first slot";
    ASSERT_TRUE(waitTyped(*game, ending()));
    EXPECT_EQ(page(), "かき");
    // Guards against leaving the old label in the panel and putting a second one over it.
    EXPECT_EQ(ending()->layoutText->getChildrenCount(), 1u);
}

TEST_F(OwnEnding, ALineThatOnlyFadesPicturesWaitsForTheNextTap) {
    ValueMap show{{"show", "ending/ending01.png"}};
    ValueMap swap{{"hide", "ending/ending01.png"}, {"show", "ending/ending02.png"}};
    start(script({show, swap, content("あ"), endLine()}));
    PageView<Ending> view{ending()};
    // With no passage to type, the line is done at once and the number moves on, although the
    // picture is still fading.
    EXPECT_EQ(ending()->scenarioLineNo, 2);
    // Halfway through the fade the opacity is near 127, so the two checks below rule out both a
    // picture that has not started and one that jumped to full.
    game->advance(0.4);
    EXPECT_GT(view.opacityOf("ending/ending01.png"), 0);
    EXPECT_LT(view.opacityOf("ending/ending01.png"), 255) << "a fade of 0.8 s";
    game->advance(2);
    EXPECT_EQ(view.opacityOf("ending/ending01.png"), 255);
    EXPECT_EQ(ending()->scenarioLineNo, 2) << "nothing runs without a tap";
    EXPECT_EQ(view.label(), nullptr);

    tapScreen(*game);
    game->advance(0.25);
    EXPECT_EQ(view.opacityOf("ending/ending01.png"), 0) << "a fade out of 0.2 s";
    // 0.85 s after the tap in all. A fade-in that waited for the 0.2 s fade-out would need 1.0 s,
    // so this also shows that the two start together.
    game->advance(0.6);
    EXPECT_EQ(view.opacityOf("ending/ending02.png"), 255);
    EXPECT_EQ(ending()->scenarioLineNo, 3);
}

TEST_F(OwnEnding, APictureHiddenWhileItIsStillFadingInStaysHidden) {
    ValueMap show{{"show", "ending/ending01.png"}};
    ValueMap hide{{"hide", "ending/ending01.png"}};
    start(script({show, hide, endLine()}));
    // At 0.3 of 0.8 s the picture has reached an opacity of about 96, so the tap lands in the
    // middle of the fade-in.
    game->advance(0.3);
    tapScreen(*game);
    // Longer than the 0.5 s the fade-in had left: if it were still running beside the fade-out,
    // the picture would be back at 255 by now.
    game->advance(1.5);
    EXPECT_EQ(PageView<Ending>{ending()}.opacityOf("ending/ending01.png"), 0);
}

TEST_F(OwnEnding, APageOfMoreThanAThousandBytesIsJoinedWhole) {
    // Three passages of 150 three-byte characters: 1354 bytes once joined.
    std::string passage;
    // A line break falls on every thirtieth place (i = 29, 59 and so on to 149), so each passage
    // also ends with one.
    for (int i = 0; i < 150; ++i) passage += (i % 30 == 29) ? "\n" : "字";
    start(script({content(passage), content(passage), content(passage), endLine()}));
    // Each round cuts one passage short and starts the next line. In the third round the second
    // tap runs the end line, yet the page can still be read below because the screen is only
    // beginning to leave.
    for (int line = 1; line <= 3; ++line) {
        ASSERT_TRUE(ending()->isTextTyping);
        tapScreen(*game);  // cut the typing short
        tapScreen(*game);  // the next line
    }
    const std::string whole = passage + "\n\n" + passage + "\n\n" + passage;
    ASSERT_GT(whole.size(), 1000u);
    EXPECT_EQ(ending()->scenarioText, whole);
    EXPECT_EQ(page(), whole);
}

TEST_F(OwnEnding, AReplayFromTheRecordsScreenGoesBackThereAndChangesNothingStored) {
    start(script({content("あ"), endLine()}), Ending::kReturnToRecords);
    ASSERT_TRUE(waitTyped(*game, ending()));
    tapScreen(*game);
    EXPECT_EQ(testing_support::shownPage(), 4);
    LogCapture log;
    tapScreen(*game);  // taps after the end do nothing
    EXPECT_EQ(log.text().find("ending touch"), std::string::npos) << "the listener is gone: " << log.text();

    // Just short of the fade's end, and the half second allowed below reaches just past it, so the
    // pair pins the length from both sides.
    game->advance(1.9);
    EXPECT_EQ(runningScreen<RecordScene>(*game), nullptr) << "the fade takes 2.0 s";
    ASSERT_TRUE(advanceUntil<RecordScene>(*game, 0.5));
    // These are the values launch() wrote: a finished ending would have turned all three round.
    EXPECT_TRUE(game->store().getBoolForKey("boss_battle"));
    EXPECT_FALSE(game->store().getBoolForKey("reincarnation_possible"));
    EXPECT_FALSE(game->store().getBoolForKey("show_ending"));
    EXPECT_FALSE(GameManager::getInstance()->isEndingFinished);
    EXPECT_EQ(testing_support::shownPage(), 4);
}

TEST_F(OwnEnding, AScriptWithAMissingLineEndsThereInsteadOfStayingOnADeadPage) {
    ValueMap gap;
    gap["1"] = content("あ");
    gap["3"] = endLine();
    LogCapture log;
    start(gap);
    ASSERT_TRUE(waitTyped(*game, ending()));
    tapScreen(*game);
    EXPECT_NE(log.text().find("line 2 is missing"), std::string::npos) << log.text();
    EXPECT_EQ(ending()->touchListener, nullptr);
    ASSERT_TRUE(advanceUntil<MainScene>(*game, 2.5));
}

TEST_F(OwnEnding, ThePackagedEndingStartsOnTheStoryPageWithItsMusic) {
    start(std::nullopt);
    EXPECT_TRUE(endsWith(engine::AudioEngine::currentBackgroundMusic(), "bgm03.wav"));
    EXPECT_EQ(game->store().getIntegerForKey("play_bgm_id"), common::sound::kPrologueMusic);
    EXPECT_EQ(ending()->endingRoot->getAnchorPoint(), engine::Vec2(0.0f, 1.0f));
    ASSERT_TRUE(waitTyped(*game, ending()));
    EXPECT_EQ(page(), textOf(packagedScript("ending").at("1").asValueMap(), "content"));
}

// ------------------------------------------------------------------ layouts and scripts

struct StoryScreenAssets {
    const char* layout;
    // Also the suffix of the test's name, so it must hold only letters, digits and underscores.
    const char* section;
    bool secondPicture;  // whether the script may name "show2"
};

class StoryAssets : public ::testing::TestWithParam<StoryScreenAssets> {};

TEST_P(StoryAssets, EveryPictureTheScriptNamesIsATransparentChildOfBgWithItsPicture) {
    GameDriver game;  // the game's asset folders
    const StoryScreenAssets assets = GetParam();
    // Owns the widget tree; the plain pointers taken from it below are good while root lives.
    engine::WidgetPtr root = engine::LayoutLoader::loadFile(assets.layout);
    ASSERT_NE(root, nullptr);
    engine::Widget* background = engine::findWidgetByName(root.get(), "bg");
    ASSERT_NE(background, nullptr);
    // The text panel and the pictures must be direct children of bg, because PageView looks the
    // pictures up there by name.
    ASSERT_NE(background->getChildByName("layoutText"), nullptr) << "bg > layoutText";

    const ValueMap lines = packagedScript(assets.section);
    int endLineNumber = 0;
    // Finding each number from 1 to the size of the map proves two things at once: no gap, and no
    // key that is not a line number.
    for (int number = 1; number <= static_cast<int>(lines.size()); ++number) {
        SCOPED_TRACE(std::to_string(number));
        const auto found = lines.find(std::to_string(number));
        ASSERT_NE(found, lines.end()) << "lines run from 1 without gaps";
        const ValueMap& line = found->second.asValueMap();
        if (line.count("end") != 0) endLineNumber = number;
        if (!assets.secondPicture) {
            EXPECT_EQ(line.count("show2"), 0u);
        }
        for (const char* key : {"show", "show2", "hide"}) {
            if (line.count(key) == 0) continue;
            const std::string name = textOf(line, key);
            auto* picture = dynamic_cast<engine::ImageView*>(background->getChildByName(name));
            ASSERT_NE(picture, nullptr) << name;
            EXPECT_EQ(picture->getImage(), name) << "named after the picture it shows";
            // A picture must start invisible, or it would be on the page before the line that
            // shows it.
            EXPECT_EQ(picture->getOpacity(), 0) << name;
        }
    }
    EXPECT_EQ(endLineNumber, static_cast<int>(lines.size())) << "the last line, and it alone, ends the screen";
}

INSTANTIATE_TEST_SUITE_P(PrologueAndEnding, StoryAssets,
                         ::testing::Values(StoryScreenAssets{"Prologue.json", "prologue", true},
                                           StoryScreenAssets{"Ending.json", "ending", false}),
                         [](const auto& info) { return std::string(info.param.section); });

}  // namespace
