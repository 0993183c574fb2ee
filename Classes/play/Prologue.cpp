#include "play/Prologue.h"

#include "platform/layout_loader.h"
#include "platform/log.h"
#include "platform/widgets.h"
#include "play/StoryPage.h"
#include "services/GameConstants.h"
#include "services/Sounds.h"

namespace {
constexpr const char* kLayoutFile = "Prologue.json";
constexpr const char* kScriptSection = "prologue";

// Const pointers steer overload resolution to this class's touch handlers; a plain Touch* and
// Event* would match the inherited ones brought in by the using declarations.
const engine::Touch* readOnly(engine::Touch* touch) { return touch; }
const engine::Event* readOnly(engine::Event* event) { return event; }
}  // namespace

engine::ScenePtr Prologue::createScene(const ScreenContext& context) {
    return createSceneWith<Prologue>("Prologue", context);
}

std::shared_ptr<Prologue> Prologue::create(const ScreenContext& context) {
    return createScreen<Prologue>("Prologue", context);
}

Prologue::Prologue(const ScreenContext& context) : Common(context) { isTextTyping = false; }

bool Prologue::setupScreen() {
    if (!Common::setupScreen()) return false;
    Sounds::playBgm(common::sound::kPrologueMusic, true);
    return true;
}

// The tree joins the screen only once its text panel has been found. On either early return the
// loaded root dies with the local pointer, so prologueRoot must not keep its address.
void Prologue::onScreenShown() {
    Common::onScreenShown();
    engine::WidgetPtr root = engine::LayoutLoader::loadFile(kLayoutFile);
    if (!root) return;
    positionFillDefference(root.get());
    prologueRoot = root.get();
    layoutText = engine::findWidgetByName(engine::findWidgetByName(prologueRoot, "bg"), "layoutText");
    if (layoutText == nullptr) {
        engine::logError("%s lacks bg/layoutText; the prologue cannot be shown", kLayoutFile);
        prologueRoot = nullptr;
        return;
    }
    addChild(root);
    startScenario();
}

void Prologue::onScreenLeave() { Common::onScreenLeave(); }

// Line numbers start at 1, and the first line runs without waiting for a tap. The listener comes
// after it because that line may already have ended the prologue.
void Prologue::startScenario() {
    scenarioPart = StoryPage::script(*this, kScriptSection);
    scenarioLineNo = 1;
    updateScenario();
    // A script that ends on its first line needs no taps.
    if (!ended_) addTouchEvent();
}

void Prologue::updateScenario() {
    const engine::ValueMap* line = StoryPage::line(scenarioPart, scenarioLineNo);
    if (line == nullptr) {
        // Without the line the script cannot go on: the opening story follows rather than a dead page.
        engine::logError("prologue: line %d is missing from the script; the prologue ends here", scenarioLineNo);
        finish();
        return;
    }
    engine::Widget* background = engine::findWidgetByName(prologueRoot, "bg");
    // Clearing comes before the passage, so a line with both "remove" and "content" starts a fresh
    // page instead of adding to the old one.
    if (StoryPage::has(*line, "remove")) layoutText->removeAllChildren();
    if (StoryPage::has(*line, "content")) {
        scenarioText = StoryPage::text(*line, "content");
        showText();
    }
    if (StoryPage::has(*line, "show")) StoryPage::fadeIn(background, StoryPage::text(*line, "show"));
    if (StoryPage::has(*line, "show2")) StoryPage::fadeIn(background, StoryPage::text(*line, "show2"));
    if (StoryPage::has(*line, "hide")) StoryPage::fadeOut(background, StoryPage::text(*line, "hide"));
    // Tested last, so the end line's own text and fades are still started before the story takes
    // over.
    if (StoryPage::has(*line, "end")) {
        finish();
        return;
    }
    // A passage moves on when its typing ends; any other line at once.
    if (!StoryPage::has(*line, "content")) ++scenarioLineNo;
}

// The flag and the listener's removal come before scenarioStart, so that no later tap runs a
// prologue line while the opening story is on this screen.
void Prologue::finish() {
    ended_ = true;
    removeTouchEvent();
    scenarioStart(kOpeningStory, kOpeningStoryPart);
}

void Prologue::showText() {
    isTextTyping = true;
    size_t typedFrom = 0;
    // From here scenarioText holds the whole page, not just the new passage, which lets
    // showTextAll put up everything in one go.
    scenarioText = StoryPage::joinPassage(*layoutText, scenarioText, typedFrom);
    StoryPage::typePage(*this, *layoutText, scenarioText, typedFrom,
                        [this](engine::Label* label, const std::string& shown, bool last) {
                            showPrologueLetter(label, shown, last);
                        });
}

void Prologue::showPrologueLetter(engine::Label* label, const std::string& shown, bool last) {
    label->setColor(StoryPage::kTextColor);
    label->setString(shown);
    if (!last) return;
    isTextTyping = false;
    ++scenarioLineNo;
}

// Call it only while a passage is typing. It moves the number on in place of the last letter, so a
// call at rest would skip a line.
void Prologue::showTextAll() {
    // The half-typed label goes with its pending letters.
    StoryPage::showWholePage(*this, *layoutText, scenarioText);
    isTextTyping = false;
    ++scenarioLineNo;
}

void Prologue::addTouchEvent() {
    engine::logDebug("add touch event");
    touchListener = StoryPage::listen(
        *this,
        {[this](engine::Touch* touch, engine::Event* event) { return scenarioTouchBegan(readOnly(touch), readOnly(event)); },
         [this](engine::Touch* touch, engine::Event* event) { scenarioTouchMoved(readOnly(touch), readOnly(event)); },
         [this](engine::Touch* touch, engine::Event* event) { scenarioTouchEnded(readOnly(touch), readOnly(event)); },
         // A cancelled touch only reaches the story player's handler, which logs it.
         [this](engine::Touch* touch, engine::Event* event) { Common::scenarioTouchCancelled(touch, event); }});
}

void Prologue::removeTouchEvent() {
    StoryPage::stopListening(touchListener);
    engine::logDebug("remove touch event");
}

// Returning true claims the touch, so that its end, where the tap does its work, is delivered too.
bool Prologue::scenarioTouchBegan(const engine::Touch*, const engine::Event*) {
    engine::logDebug("prologue touch began");
    return true;
}

void Prologue::scenarioTouchMoved(const engine::Touch*, const engine::Event*) { engine::logDebug("prologue touch moved"); }

// A tap during typing only completes the page; it takes another tap to run the next line. The
// ended_ test stops a touch that finishes after the script has ended.
void Prologue::scenarioTouchEnded(const engine::Touch*, const engine::Event*) {
    engine::logDebug("prologue touch ended");
    if (ended_) return;
    if (isTextTyping) {
        showTextAll();
        return;
    }
    updateScenario();
}
