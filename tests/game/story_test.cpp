// The story player on a screen of its own, played through the driver: letters typed on the frame
// clock, taps that complete a line, move on and close the story, characters and their dimming,
// the sounds of the lines, what a story's end leads to, and one page as the player sees it.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "collection/RecordScene.h"
#include "frame/Common.h"
#include "frame/StoryPlayer.h"
#include "platform/audio.h"
#include "platform/call_journal.h"
#include "platform/director.h"
#include "platform/label.h"
#include "platform/layout_loader.h"
#include "platform/store.h"
#include "platform/texture.h"
#include "platform/view.h"
#include "platform/widgets.h"
#include "play/Ending.h"
#include "play/MainScene.h"
#include "services/GameManager.h"
#include "services/SafeNumber.h"
#include "services/Sounds.h"
#include "support/GameDriver.h"
#include "support/GoldenPicture.h"
#include "support/LogCapture.h"
#include "support/ShownPage.h"

namespace {

using testing_support::GameDriver;
using engine::ValueMap;

// The first letter shows on the first frame and letter n, counted from 0, on frame 6n. The fifth
// letter of a line therefore shows on frame 24, and that frame also ends the typing.
constexpr int kFramesPerLetter = 6;  // 0.1 s of 1/60 s frames
// 0.3 s at 60 frames a second. The story's layer is still a child of the screen after 17 frames of
// fading and is gone after the 18th.
constexpr int kFramesOfLayerFade = 18;

// A screen with one button under the story, standing for the screen's own buttons.
class StoryScreen final : public Common {
public:
    using Common::Common;
    // The button has the design size of 640 by 1136 with its anchor at the lower left corner, so a
    // tap that the story lets through lands on it and shows up in underPresses. A layout that
    // fails to parse makes the setup fail.
    bool setupScreen() override {
        auto under = engine::LayoutLoader::loadString(
            R"({"kind": "Button", "name": "btnUnder", "anchor": [0, 0], "size": [640, 1136]})", "StoryScreen");
        if (!under) return false;
        // ENDED alone is counted, so one full tap adds one press however many touch events it
        // sends.
        under->addTouchEventListener([this](engine::Widget*, engine::Widget::TouchEventType type) {
            if (type == engine::Widget::TouchEventType::ENDED) ++underPresses;
        });
        addChild(under);
        return true;
    }
    int underPresses = 0;
};

// Starts on a story screen of the page it is told; optionally a window shorter than the design.
class StoryApp final : public engine::Application {
public:
    // These are static because the driver builds the application through a function without
    // arguments. They have to be set before the GameDriver is constructed, since its constructor
    // already launches the application.
    static inline int page = 5;
    static inline bool fixedWidth = false;
    bool launch() override {
        Sounds::resetAtLaunch();
        // The short window keeps the width of 640, and the visible height becomes 960 instead of
        // 1136. This is set before the screen is created, so that the screen is built for the
        // height it will have.
        if (fixedWidth) {
            engine::Director::getInstance()->getOpenGLView()->setDesignResolutionSize(
                640, 1136, engine::ResolutionPolicy::FixedWidth);
        }
        auto scene = Common::createSceneWith<StoryScreen>("StoryScreen", ScreenContext::forPage(page));
        // If the screen could not be created an empty scene runs instead, and
        // StoryTest::runningScreen() then returns null.
        engine::Director::getInstance()->runWithScene(scene ? scene : engine::Scene::create());
        return true;
    }
    void enterBackground() override { engine::Director::getInstance()->stopAnimation(); }
    void enterForeground() override { engine::Director::getInstance()->startAnimation(); }
};

// Besides building the options this writes the page and the window mode into StoryApp. Both are
// written on each call, so a short window asked for by one test does not carry over to the next.
// Construct the driver before calling this again with other values.
GameDriver::Options storyOptions(int page, bool shortWindow = false) {
    StoryApp::page = page;
    StoryApp::fixedWidth = shortWindow;
    GameDriver::Options options;
    options.makeApplication = [] { return new StoryApp(); };
    if (shortWindow) options.frameSize = engine::Size(640, 960);
    return options;
}

// A story line; the keys not given are absent.
ValueMap line(const std::string& contents) { return ValueMap{{"contents", contents}}; }
// Takes the line by value and returns the changed copy, so calls can be nested to add several
// keys. A key that is already there is replaced.
ValueMap with(ValueMap base, const std::string& key, engine::Value value) {
    base[key] = std::move(value);
    return base;
}
ValueMap finished(ValueMap base) { return with(std::move(base), "finished", true); }
ValueMap character(const std::string& image, int actionId = 0) {
    ValueMap entry{{"image", image}};
    if (actionId != 0) entry["actionId"] = actionId;
    return entry;
}
// Lines numbered from 1.
ValueMap lines(std::vector<ValueMap> script) {
    ValueMap part;
    // The keys are decimal strings counted from 1, so a script of two lines gets the keys "1" and
    // "2". A script with a gap has to be built by hand, as the missing-line test does.
    for (size_t i = 0; i < script.size(); ++i) part[std::to_string(i + 1)] = std::move(script[i]);
    return part;
}

// Starts the game on a StoryScreen and gives the tests short ways to write a story, tap through it
// and look at its layer. Derived fixtures choose another page or the short window through the
// constructor.
class StoryTest : public ::testing::Test {
protected:
    explicit StoryTest(int page = 5, bool shortWindow = false)
        : game(storyOptions(page, shortWindow)) {
        // The driver has launched by now, so the screen already runs when these values are
        // written. With the tutorial marked as ended, a story's end does not enter the tutorial's
        // steps; tests about those steps change the values through setTutorial.
        game.store().setBoolForKey("tutorial_end", true);
        game.store().setIntegerForKey("tutorial_progress", 0);
        game.store().setBoolForKey("show_prologue", true);
        game.store().flush();
        // Calls made during the launch are dropped, so the counts in the tests cover just what the
        // story itself asks for.
        engine::CallJournal::clear();
    }

    // Looks the screen up afresh on each call, because the end of a story may replace the running
    // scene. Null means that another screen, or none, runs now.
    StoryScreen* runningScreen() const {
        engine::Scene* scene = engine::Director::getInstance()->getRunningScene();
        if (scene == nullptr) return nullptr;
        for (const auto& child : scene->getChildren()) {
            if (auto* found = dynamic_cast<StoryScreen*>(child.get())) return found;
        }
        return nullptr;
    }
    // Needs a StoryScreen to be running. A test whose story may leave the screen should ask
    // runningScreen() and compare the pointer.
    StoryScreen& screen() { return *runningScreen(); }

    // Puts a story into this screen's copy of the settings.
    void setStory(int id, int part, ValueMap script) {
        // Each level is copied out, changed and put back, so the settings change with the last
        // assignment and not before. The other stories, and the other parts of this story, are
        // written back as they were.
        ValueMap scenario = screen().settings["scenario"].asValueMap();
        ValueMap parts = scenario[std::to_string(id)].asValueMap();
        parts[std::to_string(part)] = std::move(script);
        scenario[std::to_string(id)] = std::move(parts);
        screen().settings["scenario"] = std::move(scenario);
    }
    void play(std::vector<ValueMap> script, int id = 50) {
        setStory(id, 1, lines(std::move(script)));
        screen().scenarioStart(id, 1);
    }

    // Finds the label by its type among the text box's children and returns the first one. Null
    // when no story layer exists or the box holds no label.
    engine::Label* lineText() {
        if (screen().storyPlayer().imgTextBox() == nullptr) return nullptr;
        for (const auto& child : screen().storyPlayer().imgTextBox()->getChildren()) {
            if (auto* label = dynamic_cast<engine::Label*>(child.get())) return label;
        }
        return nullptr;
    }
    // An empty string can mean an empty line or no label at all. A test that cares about the
    // difference has to check lineText() first.
    std::string shownText() {
        engine::Label* label = lineText();
        return label != nullptr ? label->getString() : std::string();
    }
    // The name's label is found by its tag, 1006, inside the name frame. The result is empty both
    // for a line without a speaker and when no story is shown.
    std::string speaker() {
        if (screen().storyPlayer().imgNameFrame() == nullptr) return {};
        auto* label = screen().storyPlayer().imgNameFrame()->getChildByTag<engine::Label>(1006);
        return label != nullptr ? label->getString() : std::string();
    }
    // Searches by tag and not through the player, so it also finds the black layer that follows
    // the second tutorial story, which carries the same tag. Compare the result with
    // scenarioRoot() to tell the two apart.
    engine::Node* storyLayer() { return screen().getChildByTag(Common::kTagStoryLayer); }
    // Characters are named after their picture, such as "chara/enemy.png". The pointer belongs to
    // the current story's layer, so fetch it again once another story has started.
    engine::Widget* widget(const std::string& name) {
        return screen().storyPlayer().scenarioRoot() != nullptr ? engine::findWidgetByName(screen().storyPlayer().scenarioRoot(), name) : nullptr;
    }
    // Turns false on the closing tap already, while the layer is still fading out. Check
    // storyLayer() to learn whether the layer is gone as well.
    bool playing() { return screen().storyPlayer().isPlaying(); }

    // A failed ASSERT returns from this helper alone, so the calling test goes on to its next
    // statement.
    void tap() { ASSERT_TRUE(game.tap("btnTap")); }
    // The tap that moves on: after the line has been typed.
    void tapWhenTyped() {
        // The limit of 6000 frames is 100 s, or about 1000 letters at 6 frames each. It keeps a
        // line whose typing does not end from hanging the test.
        for (int frame = 0; screen().storyPlayer().isTyping() && frame < 6000; ++frame) game.frames(1);
        tap();
    }
    // Taps through the rest of the story, each line completed and then left.
    void tapToTheEnd() {
        // A line costs up to two taps, one to complete it and one to leave it, so 200 taps are
        // enough for 100 lines. Playing is checked before each tap, so none follows the closing
        // one.
        for (int taps = 0; playing() && taps < 200; ++taps) tap();
        ASSERT_FALSE(playing()) << "the story never closed";
    }

    void markSounds() {
        // The mark is one past the newest entry: with a last sequence of 41 it becomes 42, and
        // entry 41 is left out. The journal itself is not cleared, so older entries can still be
        // searched for their handles.
        const auto& journal = game.soundJournal();
        soundMark_ = journal.empty() ? 0 : journal.back().sequence + 1;
    }
    // Sound events since the mark: "MusicPlay bgm02.wav loop", "EffectStop se35.wav", ...
    std::vector<std::string> soundsSinceMark() const {
        std::vector<std::string> events;
        for (const auto& entry : game.soundJournal()) {
            if (entry.sequence < soundMark_) continue;
            std::string event = engine::audioEventName(entry.kind);
            // The folder is dropped so that the expected texts do not depend on where the sounds
            // lie. An entry without a path gives the event's name alone.
            const std::string file = std::filesystem::path(entry.path).filename().string();
            if (!file.empty()) event += " " + file;
            const bool play = entry.kind == engine::AudioEvent::MusicPlay || entry.kind == engine::AudioEvent::EffectPlay;
            // The loop flag is added to plays alone, so a stop reads the same whether or not the
            // sound it ends was looping.
            if (play && entry.loop) event += " loop";
            events.push_back(event);
        }
        return events;
    }

    GameDriver game;

private:
    uint64_t soundMark_ = 0;
};

// ------------------------------------------------------------------ typing

TEST_F(StoryTest, LettersAppearOneEveryTenthOfASecondCountingJapaneseLettersAsOneEach) {
    play({line("あいうえお"), finished(line("次"))});
    ASSERT_NE(lineText(), nullptr);
    EXPECT_TRUE(screen().storyPlayer().isTyping());
    struct Step {
        int frame;
        const char* shown;
    };
    // The steps look at the frame before a letter is due and at the frame it appears, as with 5
    // and 6 or 11 and 12. Each of these letters takes three bytes in UTF-8, so typing by bytes
    // would show broken text here.
    const Step steps[] = {{1, "あ"}, {5, "あ"}, {6, "あい"}, {11, "あい"}, {12, "あいう"}, {18, "あいうえ"}, {23, "あいうえ"}};
    int frame = 0;
    for (const Step& step : steps) {
        game.frames(step.frame - frame);
        frame = step.frame;
        EXPECT_EQ(shownText(), step.shown) << "at frame " << frame;
        EXPECT_TRUE(screen().storyPlayer().isTyping()) << "at frame " << frame;
    }
    // One frame remains, from 23 to 24, and it brings the fifth letter. Typing has to end in that
    // same frame, not a letter's time later.
    game.frames(4 * kFramesPerLetter - frame);
    EXPECT_EQ(shownText(), "あいうえお") << "the fifth letter at 0.4 s";
    EXPECT_FALSE(screen().storyPlayer().isTyping());
    EXPECT_EQ(lineText()->getColor(), (engine::Color3B{0, 0, 0}));
}

TEST_F(StoryTest, ATapWhileTypingCompletesTheLineAndTheNextTapRunsTheNextLine) {
    play({line("あいうえお"), finished(line("かきく"))});
    // 0.25 s are 15 frames. Letters have appeared on frames 1, 6 and 12, and the fourth is due on
    // frame 18, so three are shown.
    game.advance(0.25);
    EXPECT_EQ(shownText(), "あいう");
    tap();
    EXPECT_EQ(shownText(), "あいうえお");
    EXPECT_FALSE(screen().storyPlayer().isTyping());
    // Long enough for the two missing letters to have come. If the half-typed label had stayed
    // with its timers, there would now be a second label in the box.
    game.advance(1.0);
    EXPECT_EQ(screen().storyPlayer().imgTextBox()->getChildrenCount(), 1u) << "the half-typed label went with its pending letters";
    EXPECT_EQ(shownText(), "あいうえお");
    EXPECT_EQ(screen().storyPlayer().scenarioLineNo(), 2);

    tap();
    EXPECT_EQ(screen().storyPlayer().scenarioLineNo(), 3);
    EXPECT_EQ(screen().storyPlayer().scenarioText(), "かきく");
    game.frames(1);
    EXPECT_EQ(shownText(), "か");
    EXPECT_TRUE(playing());
}

// Texts whose last characters draw nothing still end their typing at the last drawn letter, so the
// next tap moves on instead of only completing the line.
TEST_F(StoryTest, TypingEndsAtTheLastDrawnLetterWhateverFollowsIt) {
    struct Case {
        const char* text;
        int lastDrawnLetter;  // -1: nothing to type
    };
    // The second value is the position of the last visible letter, counted from 0. Blanks and line
    // breaks before it take their turn like letters: in "a b" the b is at 2, and in "一\n二\n" the
    // second character is at 2 as well.
    const Case cases[] = {
        {"abc ", 2}, {"あい\n", 1}, {"ア　", 0}, {"a b", 2}, {"", -1}, {" ", -1}, {"\n\n", -1}, {"一\n二\n", 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string("text \"") + c.text + "\"");
        play({line(c.text), finished(line("次の行"))});
        if (c.lastDrawnLetter < 0) {
            EXPECT_FALSE(screen().storyPlayer().isTyping()) << "nothing to type";
        } else {
            // Letter 0 appears on frame 1 and not on frame 0, hence the max. For position 2 this
            // runs 11 frames and the next call runs the twelfth; for position 0 it runs none.
            game.frames(std::max(1, c.lastDrawnLetter * kFramesPerLetter) - 1);
            EXPECT_TRUE(screen().storyPlayer().isTyping()) << "a frame before the last drawn letter";
            game.frames(1);
            EXPECT_FALSE(screen().storyPlayer().isTyping());
        }
        EXPECT_EQ(shownText(), c.text);
        tap();
        EXPECT_EQ(screen().storyPlayer().scenarioText(), "次の行") << "one tap moved on";
        // The story has to be closed and its layer gone before the next case starts one on the
        // same screen. 0.4 s are 24 frames, more than the 18 of the fade.
        tapToTheEnd();
        game.advance(0.4);
    }
}

TEST_F(StoryTest, TheLineHeightFollowsTheFontMode) {
    EXPECT_EQ(screen().getScenarioLineHeight(24), 70);
    GameManager::getInstance()->fontMode = 0;
    EXPECT_EQ(screen().getScenarioLineHeight(24), 33);
    // GameManager is a shared instance, so the mode is set to 1 again and does not stay at 0 after
    // this test.
    GameManager::getInstance()->fontMode = 1;
}

// ------------------------------------------------------------------ taps and the end

TEST_F(StoryTest, AFinishedLineClosesTheStoryOnTheTapAfterItsTyping) {
    // Any value other than 0 would do: it makes visible that the end of the story sets it back to
    // 0.
    screen().releaseClass = 3;
    play({line("一行目"), finished(line("おわり"))});
    ASSERT_NE(storyLayer(), nullptr);
    EXPECT_EQ(storyLayer(), screen().storyPlayer().scenarioRoot());
    EXPECT_EQ(storyLayer()->getLocalZOrder(), 20);
    // 18 frames, while the three letters are complete by frame 12. The next tap therefore moves on
    // instead of completing the line.
    game.advance(0.3);
    tap();
    EXPECT_TRUE(screen().storyPlayer().isScenarioFinished());
    EXPECT_TRUE(screen().storyPlayer().isTyping());
    tap();
    EXPECT_FALSE(screen().storyPlayer().isTyping());
    EXPECT_TRUE(playing()) << "a tap during the last line's typing only completes it";

    // Marked just before the closing tap, so the list holds the return from the story's music 2 to
    // music 1 and nothing from the story's start.
    markSounds();
    tap();
    EXPECT_FALSE(playing()) << "the closing tap takes the listener away";
    EXPECT_NE(storyLayer(), nullptr) << "the layer fades out first";
    game.frames(kFramesOfLayerFade - 1);
    EXPECT_NE(storyLayer(), nullptr);
    game.frames(1);
    EXPECT_EQ(storyLayer(), nullptr);
    EXPECT_EQ(screen().storyPlayer().scenarioRoot(), nullptr);
    EXPECT_EQ(screen().releaseClass, 0);
    EXPECT_EQ(soundsSinceMark(), (std::vector<std::string>{"MusicStop bgm02.wav", "MusicPlay bgm01.wav loop"}));
    EXPECT_EQ(game.store().getIntegerForKey("play_bgm_id"), 1);
}

TEST_F(StoryTest, AStoryWhoseLinesNeverSayFinishedClosesOnTheTapAfterItsLastLine) {
    play({line("いち"), line("に")});
    game.advance(0.5);
    tap();
    EXPECT_EQ(screen().storyPlayer().scenarioText(), "に");
    tap();
    EXPECT_TRUE(playing()) << "the tap during the last line's typing completes it";
    tap();
    EXPECT_FALSE(playing());
    game.advance(0.4);
    EXPECT_EQ(storyLayer(), nullptr);

    EXPECT_TRUE(game.tap("btnUnder"));
    EXPECT_EQ(screen().underPresses, 1) << "the player is not stuck under the story";
}

TEST_F(StoryTest, TheStoryTakesEveryTapAheadOfTheScreenBelow) {
    play({line("一"), finished(line("二"))});
    game.advance(0.2);
    // The tap goes to the place of the button and returns true even though the story on top takes
    // it. The press count, not the return value, tells who heard it.
    EXPECT_TRUE(game.tap("btnUnder"));
    EXPECT_EQ(screen().underPresses, 0);
    EXPECT_EQ(screen().storyPlayer().scenarioText(), "二") << "the story heard the tap first";
}

TEST_F(StoryTest, AMissingLineInTheMiddleShowsAnEmptyLineAndTheNextTapGoesOn) {
    ValueMap script;
    script["1"] = with(line("前"), "name", "あなた");
    script["3"] = finished(line("後"));
    setStory(50, 1, script);
    screen().scenarioStart(50, 1);
    game.advance(0.2);
    tap();
    EXPECT_EQ(shownText(), "") << "line 2 is missing: the text box is cleared";
    EXPECT_EQ(speaker(), "");
    tap();
    EXPECT_EQ(screen().storyPlayer().scenarioText(), "後");
    EXPECT_TRUE(playing());
}

TEST_F(StoryTest, AnAbsentStoryOrPartPlaysNothing) {
    struct Case {
        int id;
        int part;
    };
    // The cases are an unknown story, a known story without that part, and a negative number. In
    // each the asked number is still stored as the player's scenarioId, though nothing plays.
    for (const Case c : {Case{42, 1}, Case{1, 3}, Case{-1, 1}}) {
        SCOPED_TRACE("story " + std::to_string(c.id) + " part " + std::to_string(c.part));
        screen().releaseClass = 3;
        markSounds();
        // Created anew for each case, so the expected single warning is counted per case and not
        // summed over all three.
        LogCapture log;
        screen().scenarioStart(c.id, c.part);
        EXPECT_EQ(screen().releaseClass, 0) << "the release sequence ends here";
        EXPECT_EQ(screen().storyPlayer().scenarioId(), c.id);
        EXPECT_EQ(storyLayer(), nullptr);
        EXPECT_FALSE(playing());
        EXPECT_TRUE(soundsSinceMark().empty());
        EXPECT_EQ(log.count(engine::LogLevel::Warning), 1u) << log.text();
    }
}

// ------------------------------------------------------------------ characters and speakers

TEST_F(StoryTest, CharactersFadeSwapAndDimAsTheLinesSay) {
    // The lines cover the four ways of dimming: grayout false dims the left character, grayout
    // true dims the right one, all_grayout dims both, and a line without these keys lights both.
    const engine::Color3B dimmed{150, 150, 150};
    const engine::Color3B lit{255, 255, 255};
    play({
        with(with(with(line("A"), "leftCharacter", character("chara/velkorina.png", 1)), "rightCharacter",
                  character("chara/enemy.png", 1)),
             "grayout", false),
        line("B"),
        with(with(line("C"), "rightCharacter", character("chara/class01_lv1.png", 3)), "all_grayout", true),
        with(with(line("D"), "rightCharacter", character("chara/class01_lv1.png", 2)), "grayout", true),
        finished(with(line("E"), "leftCharacter", character("chara/nobody.png", 1))),
    });
    // These pointers stay good to the last line, because one layer with all its characters serves
    // the whole story. Characters are shown and hidden in it, not created and removed.
    auto* velkorina = widget("chara/velkorina.png");
    auto* enemy = widget("chara/enemy.png");
    auto* farmer = widget("chara/class01_lv1.png");
    ASSERT_TRUE(velkorina != nullptr && enemy != nullptr && farmer != nullptr);
    EXPECT_EQ(GameManager::getInstance()->leftCharacterName, "chara/velkorina.png");
    EXPECT_EQ(GameManager::getInstance()->rightCharacterName, "chara/enemy.png");
    EXPECT_TRUE(velkorina->isVisible());
    // An action of 1 makes the character visible at opacity 0 and raises it from there, so
    // visibility alone does not tell that it can be seen yet.
    EXPECT_EQ(velkorina->getOpacity(), 0);
    EXPECT_EQ(velkorina->getColor(), dimmed) << "grayout false dims the left";
    EXPECT_EQ(enemy->getColor(), lit);
    EXPECT_FALSE(farmer->isVisible());
    game.advance(0.6);
    EXPECT_EQ(velkorina->getOpacity(), 255) << "faded in over 0.6 s";
    EXPECT_EQ(enemy->getOpacity(), 255);

    tapWhenTyped();  // B: no dimming keys light both
    EXPECT_EQ(velkorina->getColor(), lit);
    EXPECT_EQ(enemy->getColor(), lit);

    tapWhenTyped();  // C: the enemy is swapped for the farmer at once, both dimmed
    EXPECT_FALSE(enemy->isVisible());
    EXPECT_TRUE(farmer->isVisible());
    EXPECT_EQ(farmer->getOpacity(), 255);
    EXPECT_EQ(GameManager::getInstance()->rightCharacterName, "chara/class01_lv1.png");
    EXPECT_EQ(velkorina->getColor(), dimmed);
    EXPECT_EQ(farmer->getColor(), dimmed);

    tapWhenTyped();  // D: the farmer fades out; grayout true lights the left
    EXPECT_EQ(velkorina->getColor(), lit);
    EXPECT_EQ(farmer->getColor(), dimmed);
    game.advance(0.6);
    EXPECT_EQ(farmer->getOpacity(), 0);

    tapWhenTyped();  // E: a picture the layer lacks does nothing, and is remembered
    EXPECT_EQ(GameManager::getInstance()->leftCharacterName, "chara/nobody.png");
    EXPECT_TRUE(velkorina->isVisible());
    tapToTheEnd();
    game.advance(0.4);
    EXPECT_EQ(GameManager::getInstance()->rightCharacterName, "chara/class01_lv1.png")
        << "the names outlive the story";
}

// The remembered names outlive a story: the next story's dimming reaches the characters of those
// names in its own layer, though it never named them.
TEST_F(StoryTest, ALaterStoryActsOnTheCharactersOfTheRememberedNames) {
    play({finished(with(with(line("一"), "leftCharacter", character("chara/velkorina.png", 1)), "rightCharacter",
                        character("chara/enemy.png", 1)))});
    // The first layer has to be removed before the second story starts, so that the widgets looked
    // up below are those of the new layer, where no line has touched the enemy yet.
    tapToTheEnd();
    game.advance(0.4);
    play({finished(with(line("二"), "all_grayout", true))});
    const engine::Color3B dimmed{150, 150, 150};
    EXPECT_EQ(widget("chara/velkorina.png")->getColor(), dimmed);
    EXPECT_EQ(widget("chara/enemy.png")->getColor(), dimmed);
    EXPECT_FALSE(widget("chara/enemy.png")->isVisible()) << "dimmed, not shown";
    EXPECT_EQ(widget("chara/boss.png")->getColor(), (engine::Color3B{255, 255, 255}));
}

TEST_F(StoryTest, TheSpeakerAndTheBackgroundFollowTheLines) {
    // A missing key means different things for the two: without "name" the speaker is cleared,
    // without "background" the background stays as the earlier line left it. The middle line has
    // neither key and shows both.
    play({with(with(line("一"), "name", "ベルコリーナ"), "background", true), line("二"),
          finished(with(with(line("三"), "name", "農民"), "background", false))});
    auto* background = widget("imgBackground");
    ASSERT_NE(background, nullptr);
    EXPECT_EQ(speaker(), "ベルコリーナ");
    EXPECT_EQ(background->getOpacity(), 255);
    auto* name = screen().storyPlayer().imgNameFrame()->getChildByTag<engine::Label>(1006);
    EXPECT_EQ(name->getLocalZOrder(), 1);
    EXPECT_EQ(name->getColor(), (engine::Color3B{255, 255, 255}));
    game.advance(0.2);
    tap();
    EXPECT_EQ(speaker(), "") << "a line without a name shows none";
    EXPECT_EQ(background->getOpacity(), 255) << "a line without the key leaves the background";
    game.advance(0.2);
    tap();
    EXPECT_EQ(speaker(), "農民");
    EXPECT_EQ(background->getOpacity(), 0);
}

// Each "image" of the settings' stories names a widget of the layer that shows that very picture.
TEST_F(StoryTest, EveryCharacterTheStoriesNameStandsInTheLayerWithItsPicture) {
    LogCapture log;
    play({finished(line("一"))});
    EXPECT_EQ(log.count(engine::LogLevel::Warning) + log.count(engine::LogLevel::Error), 0u) << log.text();
    std::vector<std::string> images;
    for (const auto& [id, parts] : screen().section("scenario").asValueMap()) {
        for (const auto& [part, script] : parts.asValueMap()) {
            for (const auto& [number, storyLine] : script.asValueMap()) {
                for (const char* side : {"leftCharacter", "rightCharacter"}) {
                    const std::string image = storyLine.at(side).at("image").asString();
                    // A line without a character on this side gives an empty name and is passed
                    // over.
                    if (!image.empty()) images.push_back(image);
                }
            }
        }
    }
    // Without this floor the loop below would pass without checking a thing if the settings held
    // no stories or the keys had another name.
    ASSERT_GE(images.size(), 25u);
    for (const std::string& image : images) {
        auto* picture = dynamic_cast<engine::ImageView*>(widget(image));
        ASSERT_NE(picture, nullptr) << image;
        EXPECT_EQ(picture->getImage(), image);
        EXPECT_FALSE(picture->isVisible()) << image << " starts hidden";
    }
    auto* background = dynamic_cast<engine::ImageView*>(widget("imgBackground"));
    ASSERT_NE(background, nullptr);
    EXPECT_EQ(background->getImage(), "bg/scenario_bg01.png");
}

// ------------------------------------------------------------------ sounds

TEST_F(StoryTest, TheLinesSoundsPlayInTheirOrderAndTheStoryHasItsOwnMusic) {
    // The keys of the first line stand in the reverse of the order expected below: playSeId sounds
    // first, then playSeId2, then the loop. None of these lines has text to type, so one tap each
    // moves on.
    setStory(50, 1,
             lines({ValueMap{{"playLoopSeId", 35}, {"playSeId2", 30}, {"playSeId", 31}},
                    ValueMap{{"stopSeId", 35}, {"playBgmId", 4}}, finished(ValueMap{{"stopBgm", true}})}));
    markSounds();
    screen().scenarioStart(50, 1);
    EXPECT_EQ(soundsSinceMark(),
              (std::vector<std::string>{"MusicStop bgm01.wav", "MusicPlay bgm02.wav loop", "EffectPlay se31.wav",
                                        "EffectPlay se30.wav", "EffectPlay se35.wav loop"}));
    // The looping effect is the last sound of the first line, so the newest entry is its start.
    // The handle lets the check below tie the stop to this one playing and not just to the same
    // file.
    const unsigned windHandle = game.soundJournal().back().handle;

    markSounds();
    tap();
    EXPECT_EQ(soundsSinceMark(),
              (std::vector<std::string>{"EffectStop se35.wav", "MusicStop bgm02.wav", "MusicPlay bgm04.wav loop"}));
    const auto& journal = game.soundJournal();
    // Searched from the newest entry back, since the music changes of the same line come after the
    // effect's stop.
    const auto stop = std::find_if(journal.rbegin(), journal.rend(),
                                   [](const auto& e) { return e.kind == engine::AudioEvent::EffectStop; });
    ASSERT_NE(stop, journal.rend());
    EXPECT_EQ(stop->handle, windHandle) << "the looping wind of the first line stops";

    markSounds();
    tap();
    EXPECT_EQ(soundsSinceMark(), (std::vector<std::string>{"MusicStop bgm04.wav"}));
    EXPECT_EQ(game.store().getIntegerForKey("play_bgm_id"), 0);
}

// ------------------------------------------------------------------ where the end leads

class StoryOnMainPage : public StoryTest {
protected:
    // Page 1 is the main page. The icon ads, the tutorial steps and the ending are tested from
    // here, as what a story's end does depends on the page it was played on.
    StoryOnMainPage() : StoryTest(1) {}
    // Replaces the ended tutorial that the StoryTest constructor has stored. Call it before the
    // story starts, so that the story's end finds the step it belongs to.
    void setTutorial(bool ended, int progress) {
        game.store().setBoolForKey("tutorial_end", ended);
        game.store().setIntegerForKey("tutorial_progress", progress);
        game.store().flush();
    }
    // The tutorial dialog n: its stand-in's log line, or the dialog itself once it is built.
    bool tutorialDialogOpened(const LogCapture& log, int n) {
        // The number n is compared in the log line alone. Once a dialog stands on the screen, any
        // dialog under that tag satisfies the check.
        return log.text().find("tutorial dialog " + std::to_string(n)) != std::string::npos ||
               screen().getChildByTag(Common::kTagDialog) != nullptr;
    }
    bool mainScreenRuns() const {
        engine::Scene* scene = engine::Director::getInstance()->getRunningScene();
        if (scene == nullptr) return false;
        return std::any_of(scene->getChildren().begin(), scene->getChildren().end(),
                           [](const auto& child) { return dynamic_cast<MainScene*>(child.get()) != nullptr; });
    }
};

TEST_F(StoryOnMainPage, TheClosingTapShowsTheAdIconsAndAClassStoryLeavesTheScreenAsItWas) {
    StoryScreen* before = &screen();
    screen().scenarioStart(1, 1);
    EXPECT_EQ(engine::CallJournal::countOf("java", "hideIconAd"), 1u);
    tapToTheEnd();
    EXPECT_EQ(engine::CallJournal::countOf("java", "showIconAd"), 1u);
    // Longer than the 2.4 s after which other endings have brought up a new screen, so a wrongly
    // started change would have happened by now. The pointer comparison shows that the very same
    // screen still runs.
    game.advance(3.0);
    EXPECT_EQ(runningScreen(), before);
    EXPECT_EQ(storyLayer(), nullptr);
}

TEST_F(StoryOnMainPage, TheOpeningStoryOfTheTutorialEndsWithTheStartingCountAndTheFirstDialog) {
    setTutorial(false, 1);
    // Both counts start away from 150, so the values below can only come from the story's end.
    game.store().setStringForKey("current_count", "999.500000");
    game.store().setStringForKey("total_count", "12");
    screen().scenarioStart(0, 1);
    tapToTheEnd();
    // The capture starts before the layer's fade is over, because the dialog opens when the fade
    // ends and its log line would be missed later.
    LogCapture log;
    game.advance(0.4);
    // The header's income tick writes the counts back with six decimals.
    EXPECT_EQ(common::SafeNumber::parseDouble(game.store().getStringForKey("current_count")), 150.0);
    EXPECT_EQ(common::SafeNumber::parseDouble(game.store().getStringForKey("total_count")), 150.0);
    EXPECT_TRUE(tutorialDialogOpened(log, 1)) << log.text();
    EXPECT_EQ(game.store().getIntegerForKey("tutorial_progress"), 1) << "dialog 1's OK moves the step on";
}

TEST_F(StoryOnMainPage, TheSecondTutorialStoryFadesThroughBlackIntoTheFarmersStory) {
    setTutorial(false, 6);
    screen().scenarioStart(0, 2);
    tapToTheEnd();
    // The story's layer has just faded out, and the black layer has taken over its tag and its z
    // order. From here storyLayer() returns the black one, which is fully opaque 1.0 s after the
    // closing tap.
    game.advance(0.3);
    auto* blackout = dynamic_cast<engine::Layout*>(storyLayer());
    ASSERT_NE(blackout, nullptr);
    EXPECT_EQ(blackout->getBackgroundColor(), (engine::Color4B{0, 0, 0, 255}));
    EXPECT_TRUE(blackout->isTouchEnabled());
    EXPECT_EQ(blackout->getLocalZOrder(), 20);
    game.advance(0.7);
    EXPECT_EQ(blackout->getOpacity(), 255);
    // 2.7 s after the closing tap the step has moved from 6 to 7 and story 1 plays without a
    // further tap.
    game.advance(1.7);
    EXPECT_EQ(game.store().getIntegerForKey("tutorial_progress"), 7);
    EXPECT_EQ(screen().storyPlayer().scenarioId(), 1);
    ASSERT_NE(storyLayer(), nullptr);
    EXPECT_EQ(storyLayer(), screen().storyPlayer().scenarioRoot()) << "the black layer made way for the farmers' story";
    EXPECT_EQ(screen().getChildByTag(Common::kTagStoryLayer), screen().storyPlayer().scenarioRoot());

    // This is the same story 1 that leaves the screen as it was in the class story test. Here the
    // tutorial is at step 7, so its end marks the tutorial as ended, sets the step back to 0 and
    // opens dialog 5.
    tapToTheEnd();
    LogCapture log;
    game.advance(0.4);
    EXPECT_EQ(game.store().getIntegerForKey("tutorial_progress"), 0);
    EXPECT_TRUE(game.store().getBoolForKey("tutorial_end"));
    EXPECT_TRUE(tutorialDialogOpened(log, 5)) << log.text();
}

TEST_F(StoryOnMainPage, TheBossStoryLeadsToTheEnding) {
    screen().scenarioStart(100, 1);
    tapToTheEnd();
    // The page number and the return page are set once the layer has faded, while the running
    // scene is looked at after a further 1.6 s, when the change of screens is done.
    game.advance(0.3);
    EXPECT_EQ(GameManager::getInstance()->endingReturnScene, 1);
    EXPECT_EQ(testing_support::shownPage(), 5);
    game.advance(1.6);
    engine::Scene* scene = engine::Director::getInstance()->getRunningScene();
    ASSERT_NE(scene, nullptr);
    EXPECT_TRUE(std::any_of(scene->getChildren().begin(), scene->getChildren().end(),
                            [](const auto& child) { return dynamic_cast<Ending*>(child.get()) != nullptr; }));
}

TEST_F(StoryOnMainPage, AReplayedOpeningStoryGoesBackToTheRecordsScreen) {
    // Part 5 is the opening story also used after the prologue. With show_prologue true its end
    // leads to page 4; with false, as in the first-game test, it leads to the main screen on page
    // 1.
    screen().scenarioStart(0, 5);
    tapToTheEnd();
    game.advance(0.3);
    EXPECT_EQ(testing_support::shownPage(), 4);
    game.advance(2.1);
    engine::Scene* scene = engine::Director::getInstance()->getRunningScene();
    ASSERT_NE(scene, nullptr);
    EXPECT_TRUE(std::any_of(scene->getChildren().begin(), scene->getChildren().end(),
                            [](const auto& child) { return dynamic_cast<RecordScene*>(child.get()) != nullptr; }));
    EXPECT_TRUE(game.store().getBoolForKey("show_prologue"));
}

// The first game: the prologue's opening story leads to the main screen, which starts the tutorial.
TEST(StoryFirstGame, TheOpeningStoryAfterThePrologueLeadsToTheMainScreenAndItsTutorial) {
    // Uses a driver of its own, since the fixture stores a seen prologue and an ended tutorial.
    // The values are written after the launch but before the story starts.
    GameDriver game(storyOptions(5));
    game.store().setBoolForKey("show_prologue", false);
    game.store().setBoolForKey("tutorial_end", false);
    game.store().setIntegerForKey("tutorial_progress", 0);
    game.store().flush();
    auto* scene = engine::Director::getInstance()->getRunningScene();
    auto* screen = dynamic_cast<Common*>(scene->getChildren().back().get());
    ASSERT_NE(screen, nullptr);
    screen->scenarioStart(0, 5);
    EXPECT_EQ(engine::CallJournal::countOf("java", "showIconAd"), 0u);
    for (int taps = 0; screen->storyPlayer().isPlaying() && taps < 100; ++taps) ASSERT_TRUE(game.tap("btnTap"));
    EXPECT_EQ(engine::CallJournal::countOf("java", "showIconAd"), 0u) << "page 5 leaves the icons";
    // 0.3 s for the layer's fade and 2.1 s for the move to the main screen.
    game.advance(0.3 + 2.1);
    EXPECT_TRUE(game.store().getBoolForKey("show_prologue"));
    EXPECT_EQ(testing_support::shownPage(), 1);
    auto* main = dynamic_cast<MainScene*>(engine::Director::getInstance()->getRunningScene()->getChildren().back().get());
    ASSERT_NE(main, nullptr);
    // The main screen found step 0 with the tutorial not ended, moved it to 1 and started story 0
    // on its own, without a call from the test.
    EXPECT_EQ(game.store().getIntegerForKey("tutorial_progress"), 1);
    EXPECT_EQ(main->storyPlayer().scenarioId(), 0);
    EXPECT_NE(main->getChildByTag(Common::kTagStoryLayer), nullptr) << "the tutorial's opening story plays";
}

// ------------------------------------------------------------------ window and picture

class StoryOnShortWindow : public StoryTest {
protected:
    StoryOnShortWindow() : StoryTest(5, true) {}
};

TEST_F(StoryOnShortWindow, TheTextBoxAndNameFrameSit120PointsHigher) {
    ASSERT_EQ(engine::Director::getInstance()->getWinSize().height, 960.0f);
    // A second copy of the layout gives the heights as the file has them, so the test checks the
    // shift of 120 and goes on working when the layout's own positions are edited.
    auto layout = engine::LayoutLoader::loadFile("ScenarioLayer.json");
    ASSERT_NE(layout, nullptr);
    const float textBoxY = engine::findWidgetByName(layout.get(), "imgTextBox")->getPositionY();
    const float nameFrameY = engine::findWidgetByName(layout.get(), "imgNameFrame")->getPositionY();
    play({finished(line("一"))});
    EXPECT_EQ(screen().storyPlayer().imgTextBox()->getPositionY(), textBoxY + 120.0f);
    EXPECT_EQ(screen().storyPlayer().imgNameFrame()->getPositionY(), nameFrameY + 120.0f);
    EXPECT_EQ(screen().storyPlayer().scenarioRoot()->getPosition(), engine::Vec2(0, 960));
}

TEST_F(StoryTest, OnTheDesignWindowTheLayoutIsKeptAndTheTextSitsInTheBox) {
    auto layout = engine::LayoutLoader::loadFile("ScenarioLayer.json");
    ASSERT_NE(layout, nullptr);
    play({finished(line("一"))});
    EXPECT_EQ(screen().storyPlayer().imgTextBox()->getPositionY(), engine::findWidgetByName(layout.get(), "imgTextBox")->getPositionY());
    engine::Label* text = lineText();
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->getAnchorPoint(), engine::Vec2(0, 1));
    // The label hangs by its upper left corner, 20 from the left edge and 40 below the top of the
    // box, so further lines of text grow downwards.
    EXPECT_EQ(text->getPosition(), engine::Vec2(20, screen().storyPlayer().imgTextBox()->getContentSize().height - 40));
    EXPECT_EQ(text->getLineHeight(), 70.0f);
}

// The farmers' story, second line: Velkorina speaks on the left, the farmer dimmed on the right.
TEST_F(StoryTest, AStoryPageLooksAsItDid) {
    screen().scenarioStart(1, 1);
    game.advance(0.6);
    tap();
    tap();
    ASSERT_EQ(screen().storyPlayer().scenarioLineNo(), 3);
    tap();
    game.advance(1.0);
    ASSERT_FALSE(screen().storyPlayer().isTyping());
    const auto shot = game.dataFolder() / "story_page.png";
    ASSERT_TRUE(game.screenshot(shot.string()));
    EXPECT_TRUE(testing_support::matchesGoldenPicture(shot, "story_page"));
}

}  // namespace
