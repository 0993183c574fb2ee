#include "play/StoryPage.h"

#include <algorithm>
#include <cstddef>
#include <functional>
#include <utility>
#include <vector>

#include "frame/TypedLetters.h"
#include "platform/actions.h"
#include "platform/layout_loader.h"
#include "platform/log.h"
#include "platform/node.h"
#include "platform/widgets.h"
#include "services/GameConstants.h"
#include "services/Sounds.h"

const engine::Color3B StoryPage::kTextColor{62, 32, 4};

namespace {

constexpr const char* kPassageBreak = "\n\n";

using Letter = TypedLetters::Letter;

const engine::Touch* readOnly(engine::Touch* touch) { return touch; }
const engine::Event* readOnly(engine::Event* event) { return event; }

// settings[section]["scenario"], copied; empty (one log line) when the settings lack it.
engine::ValueMap scriptOf(const Common& screen, const char* section) {
    const engine::Value& lines = screen.setting(section, "scenario");
    if (lines.getType() != engine::Value::Type::Map) {
        engine::logError("story page: the settings have no \"%s\" \"scenario\"", section);
        return {};
    }
    return lines.asValueMap();
}

// The line numbered `number`; null when the script has no such line (or it is no dictionary).
const engine::ValueMap* lineOf(const engine::ValueMap& script, int number) {
    const auto found = script.find(std::to_string(number));
    if (found == script.end() || found->second.getType() != engine::Value::Type::Map) return nullptr;
    return &found->second.asValueMap();
}

bool has(const engine::ValueMap& line, const char* key) { return line.count(key) != 0; }

std::string textOf(const engine::ValueMap& line, const char* key) {
    const auto found = line.find(key);
    return found == line.end() ? std::string() : found->second.asString();
}

// The page so far (the label tagged kTagText under the panel), a blank line and the passage; just
// the passage on an empty page. `typedFrom` is the number of characters already shown. Growable:
// a page has no length limit.
std::string joinPassage(const engine::Node& panel, const std::string& passage, size_t& typedFrom) {
    const auto* page = panel.getChildByTag<engine::Label>(StoryPage::kTagText);
    if (page == nullptr) {
        typedFrom = 0;
        return passage;
    }
    typedFrom = page->getStringLength();
    std::string joined;
    joined.reserve(page->getString().size() + 2 + passage.size());
    joined.append(page->getString()).append(kPassageBreak).append(passage);
    return joined;
}

engine::Node* pictureOf(engine::Node* background, const std::string& child) {
    engine::Node* picture = background != nullptr ? background->getChildByName(child) : nullptr;
    if (picture == nullptr) engine::logWarning("story page: the layout has no picture named \"%s\"", child.c_str());
    return picture;
}

// A fade still running on the picture (quick taps) is dropped, so the newer one has the last word.
void fadeIn(engine::Node* background, const std::string& child) {
    if (engine::Node* picture = pictureOf(background, child)) {
        picture->stopAllActions();
        picture->runAction(engine::FadeIn::create(StoryPage::kShowSeconds));
    }
}

void fadeOut(engine::Node* background, const std::string& child) {
    if (engine::Node* picture = pictureOf(background, child)) {
        picture->stopAllActions();
        picture->runAction(engine::FadeOut::create(StoryPage::kHideSeconds));
    }
}

// A new page label for the text, hanging from the panel's top centre; not yet added.
engine::LabelPtr makeLabel(Common& screen, const engine::Node& panel, const std::string& text) {
    auto label = screen.createWithFont(text, Common::kFont, StoryPage::kTextSize);
    label->setAlignment(engine::TextHAlignment::CENTER);
    label->setLineHeight(static_cast<float>(screen.getLineHeight(static_cast<float>(StoryPage::kTextSize))));
    label->setAnchorPoint(engine::Vec2(0.5f, 1.0f));
    const engine::Size size = panel.getContentSize();
    label->setPosition(size.width / 2.0f, size.height);
    label->setColor(StoryPage::kTextColor);
    return label;
}

// A typed letter: the label, the page shown up to and including it, whether it ends the typing.
using LetterStep = std::function<void(engine::Label* label, const std::string& shown, bool last)>;

// Replaces the panel's children by a label of the page's first `typedFrom` characters and types
// the rest: character i (from typedFrom on) gets the slot (i - typedFrom) x 0.1 s; blanks draw
// nothing and get no step but keep their slot. The last drawn letter ends the typing; a part with
// nothing to draw ends it at the first slot. The steps belong to the label, so removing it drops
// them.
void typePage(Common& screen, engine::Node& panel, const std::string& page, size_t typedFrom, const LetterStep& step) {
    const std::vector<Letter> letters = TypedLetters::of(page);
    const size_t shownBytes = typedFrom == 0 ? 0 : letters[std::min(typedFrom, letters.size()) - 1].end;
    panel.removeAllChildren();
    auto label = makeLabel(screen, panel, page.substr(0, shownBytes));
    panel.addChild(label, StoryPage::kTextZ, StoryPage::kTagText);

    size_t lastDrawn = letters.size();
    for (size_t i = letters.size(); i > typedFrom; --i) {
        if (!letters[i - 1].blank) {
            lastDrawn = i - 1;
            break;
        }
    }
    // One copy of the page for all of its steps.
    auto shared = std::make_shared<const std::string>(page);
    engine::Label* typed = label.get();
    const auto schedule = [&](size_t slot, size_t end, bool last) {
        label->runAction(engine::Sequence::create(
            {engine::DelayTime::create(static_cast<float>(slot) * StoryPage::kLetterSeconds),
             engine::CallFunc::create([step, typed, shared, end, last] { step(typed, shared->substr(0, end), last); })}));
    };
    if (lastDrawn == letters.size()) {
        // Nothing new to draw: the page shows whole at the first slot.
        schedule(0, page.size(), true);
        return;
    }
    for (size_t i = typedFrom; i <= lastDrawn; ++i) {
        if (letters[i].blank) continue;
        const bool last = i == lastDrawn;
        // The last letter shows the whole page, trailing blanks included.
        schedule(i - typedFrom, last ? page.size() : letters[i].end, last);
    }
}

}  // namespace

StoryPage::StoryPage(const ScreenContext& context, const Kind& kind) : Common(context), kind_(kind) {}

bool StoryPage::setupScreen() {
    if (!Common::setupScreen()) return false;
    Sounds::playBgm(common::sound::kPrologueMusic, true);
    return true;
}

void StoryPage::onScreenShown() {
    Common::onScreenShown();
    engine::WidgetPtr root = engine::LayoutLoader::loadFile(kind_.layoutFile);
    if (!root) return;
    positionFillDefference(root.get());
    root_ = root.get();
    layoutText = engine::findWidgetByName(engine::findWidgetByName(root_, "bg"), "layoutText");
    if (layoutText == nullptr) {
        engine::logError("%s lacks bg/layoutText; the %s cannot be shown", kind_.layoutFile, kind_.name);
        root_ = nullptr;
        return;
    }
    addChild(root);
    startScenario();
}

void StoryPage::onScreenLeave() { Common::onScreenLeave(); }

void StoryPage::startScenario() {
    scenarioPart = scriptOf(*this, kind_.scriptSection);
    scenarioLineNo = 1;
    updateScenario();
    // A script that ends on its first line needs no taps.
    if (!ended_) addTouchEvent();
}

void StoryPage::updateScenario() {
    const engine::ValueMap* line = lineOf(scenarioPart, scenarioLineNo);
    if (line == nullptr) {
        // Without the line the script cannot go on: the screen's end follows rather than a dead page.
        engine::logError("%s: line %d is missing from the script; the %s ends here", kind_.name, scenarioLineNo,
                         kind_.name);
        finish();
        return;
    }
    if (has(*line, "remove")) layoutText->removeAllChildren();
    if (has(*line, "content")) {
        scenarioText = textOf(*line, "content");
        showText();
    }
    fadePictures(*line);
    if (has(*line, "end")) {
        finish();
        return;
    }
    // A passage moves on when its typing ends; any other line at once.
    if (!has(*line, "content")) ++scenarioLineNo;
}

void StoryPage::fadePictures(const engine::ValueMap& line) {
    engine::Widget* background = engine::findWidgetByName(root_, "bg");
    if (has(line, "show")) fadeIn(background, textOf(line, "show"));
    if (kind_.secondPicture && has(line, "show2")) fadeIn(background, textOf(line, "show2"));
    if (has(line, "hide")) fadeOut(background, textOf(line, "hide"));
}

void StoryPage::finish() {
    ended_ = true;
    removeTouchEvent();
    finishStory();
}

void StoryPage::showText() {
    isTextTyping = true;
    size_t typedFrom = 0;
    scenarioText = joinPassage(*layoutText, scenarioText, typedFrom);
    typePage(*this, *layoutText, scenarioText, typedFrom,
             [this](engine::Label* label, const std::string& shown, bool last) { showLetter(label, shown, last); });
}

void StoryPage::showLetter(engine::Label* label, const std::string& shown, bool last) {
    label->setColor(kTextColor);
    label->setString(shown);
    if (!last) return;
    isTextTyping = false;
    ++scenarioLineNo;
}

void StoryPage::showTextAll() {
    // The half-typed label goes with its pending letters.
    layoutText->removeAllChildren();
    layoutText->addChild(makeLabel(*this, *layoutText, scenarioText), kTextZ, kTagText);
    isTextTyping = false;
    ++scenarioLineNo;
}

void StoryPage::addTouchEvent() {
    engine::logDebug("add touch event");
    auto listener = engine::EventListenerTouchOneByOne::create();
    listener->setSwallowTouches(false);
    // The dispatcher holds the listener, not the screen: a touch after the screen has gone only
    // takes the listener out.
    std::weak_ptr<engine::Node> self = weak_from_this();
    engine::EventListenerTouchOneByOne* raw = listener.get();
    const auto alive = [self, raw] {
        if (!self.expired()) return true;
        engine::TouchDispatcher::getInstance()->removeEventListener(raw);
        return false;
    };
    listener->onTouchBegan = [this, alive](engine::Touch* touch, engine::Event* event) {
        return alive() && scenarioTouchBegan(readOnly(touch), readOnly(event));
    };
    listener->onTouchMoved = [this, alive](engine::Touch* touch, engine::Event* event) {
        if (alive()) scenarioTouchMoved(readOnly(touch), readOnly(event));
    };
    listener->onTouchEnded = [this, alive](engine::Touch* touch, engine::Event* event) {
        if (alive()) scenarioTouchEnded(readOnly(touch), readOnly(event));
    };
    listener->onTouchCancelled = [this, alive](engine::Touch* touch, engine::Event* event) {
        if (alive()) pageTouchCancelled(touch, event);
    };
    engine::TouchDispatcher::getInstance()->addEventListenerWithFixedPriority(listener, kListenerPriority);
    touchListener = std::move(listener);
}

void StoryPage::removeTouchEvent() {
    if (touchListener) engine::TouchDispatcher::getInstance()->removeEventListener(touchListener.get());
    touchListener.reset();
    engine::logDebug("remove touch event");
}

bool StoryPage::scenarioTouchBegan(const engine::Touch*, const engine::Event*) {
    engine::logDebug("%s touch began", kind_.name);
    return true;
}

void StoryPage::scenarioTouchMoved(const engine::Touch*, const engine::Event*) {
    engine::logDebug("%s touch moved", kind_.name);
}

void StoryPage::scenarioTouchCancelled(const engine::Touch*, const engine::Event*) {
    engine::logDebug("%s touch cancelled", kind_.name);
}

void StoryPage::scenarioTouchEnded(const engine::Touch*, const engine::Event*) {
    engine::logDebug("%s touch ended", kind_.name);
    if (ended_) return;
    if (isTextTyping) {
        showTextAll();
        return;
    }
    updateScenario();
}

void StoryPage::pageTouchCancelled(engine::Touch* touch, engine::Event* event) {
    scenarioTouchCancelled(readOnly(touch), readOnly(event));
}
