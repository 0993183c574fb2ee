#include "play/Ending.h"

#include "platform/layout_loader.h"
#include "platform/log.h"
#include "platform/store.h"
#include "platform/widgets.h"
#include "play/StoryPage.h"
#include "services/GameConstants.h"
#include "services/GameManager.h"
#include "services/Sounds.h"
#include "services/StoreKeys.h"

using common::StoreKeys;

namespace {
constexpr const char* kLayoutFile = "Ending.json";
constexpr const char* kScriptSection = "ending";
constexpr int kPageMain = 1;
constexpr int kPageRecords = 4;
}  // namespace

engine::ScenePtr Ending::createScene(const ScreenContext& context) {
    return createSceneWith<Ending>("Ending", context);
}

std::shared_ptr<Ending> Ending::create(const ScreenContext& context) {
    return createScreen<Ending>("Ending", context);
}

Ending::Ending(const ScreenContext& context) : Common(context) {
    isTextTyping = false;
    Sounds::playBgm(common::sound::kPrologueMusic, true);
}

bool Ending::setupScreen() { return Common::setupScreen(); }

// Every early return comes before startScenario, so the script and its touch handlers never run
// without a layoutText to write to.
void Ending::onScreenShown() {
    Common::onScreenShown();
    engine::WidgetPtr root = engine::LayoutLoader::loadFile(kLayoutFile);
    if (!root) return;
    positionFillDefference(root.get());
    endingRoot = root.get();
    layoutText = engine::findWidgetByName(engine::findWidgetByName(endingRoot, "bg"), "layoutText");
    if (layoutText == nullptr) {
        engine::logError("%s lacks bg/layoutText; the ending cannot be shown", kLayoutFile);
        // The tree was not attached, so the local root releases it on return; the plain pointer
        // must not outlive it.
        endingRoot = nullptr;
        return;
    }
    addChild(root);
    startScenario();
}

void Ending::onScreenLeave() { Common::onScreenLeave(); }

void Ending::startScenario() {
    scenarioPart = StoryPage::script(*this, kScriptSection);
    scenarioLineNo = 1;
    updateScenario();
    // A script that ends on its first line needs no taps.
    if (!ended_) addTouchEvent();
}

void Ending::updateScenario() {
    const engine::ValueMap* line = StoryPage::line(scenarioPart, scenarioLineNo);
    if (line == nullptr) {
        // Without the line the script cannot go on: the ending ends here rather than on a dead page.
        engine::logError("ending: line %d is missing from the script; the ending ends here", scenarioLineNo);
        finish();
        return;
    }
    engine::Widget* background = engine::findWidgetByName(endingRoot, "bg");
    if (StoryPage::has(*line, "remove")) layoutText->removeAllChildren();
    if (StoryPage::has(*line, "content")) {
        scenarioText = StoryPage::text(*line, "content");
        showText();
    }
    if (StoryPage::has(*line, "show")) StoryPage::fadeIn(background, StoryPage::text(*line, "show"));
    if (StoryPage::has(*line, "hide")) StoryPage::fadeOut(background, StoryPage::text(*line, "hide"));
    if (StoryPage::has(*line, "end")) {
        // Returns before the number moves on, so scenarioLineNo still points at the "end" line;
        // ended_ is what stops that line from running twice.
        finish();
        return;
    }
    // A passage moves on when its typing ends; any other line at once.
    if (!StoryPage::has(*line, "content")) ++scenarioLineNo;
}

void Ending::finish() {
    ended_ = true;
    // When the script ends on its first line, no listener has been added yet and touchListener is
    // still in its initial state here.
    removeTouchEvent();
    GameManager& game = *GameManager::getInstance();
    switch (game.endingReturnScene) {
        case kReturnToRecords:
            // A replay changes nothing persisted. The records screen stands bare for now.
            StoryPage::replaceScreen(kPageRecords, ScreenId::Records, kReturnFadeSeconds);
            return;
        case kReturnToMain:
            // MainScene::setupScreen shows the boss while this flag is set, so it has to be
            // cleared before the main screen is made.
            userDefault->setBoolForKey(StoreKeys::kBossBattle, false);
            userDefault->setBoolForKey(StoreKeys::kReincarnationPossible, true);
            userDefault->setBoolForKey(StoreKeys::kShowEnding, true);
            userDefault->flush();
            // Picked up and cleared by MainScene::followUpEnding, which then opens its dialog
            // once.
            game.isEndingFinished = true;
            break;
        default:
            engine::logWarning("ending: no known origin (%d); back to the main screen without its flags",
                               game.endingReturnScene);
            break;
    }
    StoryPage::replaceScreen(kPageMain, ScreenId::Main, kReturnFadeSeconds);
}

// On entry scenarioText holds just the new passage; afterwards it holds what joinPassage returned,
// and showTextAll depends on that to draw the page in one go.
void Ending::showText() {
    isTextTyping = true;
    size_t typedFrom = 0;
    scenarioText = StoryPage::joinPassage(*layoutText, scenarioText, typedFrom);
    StoryPage::typePage(*this, *layoutText, scenarioText, typedFrom,
                        [this](engine::Label* label, const std::string& shown, bool last) {
                            showEndingLetter(label, shown, last);
                        });
}

// Each call replaces the label's whole string, so no letter depends on an earlier one; only the
// last call touches the typing state.
void Ending::showEndingLetter(engine::Label* label, const std::string& shown, bool last) {
    label->setColor(StoryPage::kTextColor);
    label->setString(shown);
    if (!last) return;
    isTextTyping = false;
    ++scenarioLineNo;
}

void Ending::showTextAll() {
    // The half-typed label goes with its pending letters.
    StoryPage::showWholePage(*this, *layoutText, scenarioText);
    isTextTyping = false;
    // Stands in for the step the last letter would have taken. Were both to run, the number would
    // rise by two and a line of the script would be skipped.
    ++scenarioLineNo;
}

void Ending::addTouchEvent() {
    engine::logDebug("add touch event");
    touchListener = StoryPage::listen(
        *this, {[this](engine::Touch* touch, engine::Event* event) { return scenarioTouchBegan(touch, event); },
                [this](engine::Touch* touch, engine::Event* event) { scenarioTouchMoved(touch, event); },
                [this](engine::Touch* touch, engine::Event* event) { scenarioTouchEnded(touch, event); },
                [this](engine::Touch* touch, engine::Event* event) { scenarioTouchCancelled(touch, event); }});
}

void Ending::removeTouchEvent() {
    StoryPage::stopListening(touchListener);
    engine::logDebug("remove touch event");
}

bool Ending::scenarioTouchBegan(engine::Touch*, engine::Event*) {
    engine::logDebug("ending touch began");
    return true;
}

void Ending::scenarioTouchMoved(engine::Touch*, engine::Event*) { engine::logDebug("ending touch moved"); }

void Ending::scenarioTouchCancelled(engine::Touch*, engine::Event*) { engine::logDebug("ending touch cancelled"); }

void Ending::scenarioTouchEnded(engine::Touch*, engine::Event*) {
    engine::logDebug("ending touch ended");
    // The screen can still receive a touch that was under way when the script ended; without this
    // check updateScenario would run the "end" line again and replace the screen a second time.
    if (ended_) return;
    if (isTextTyping) {
        showTextAll();
        return;
    }
    updateScenario();
}
