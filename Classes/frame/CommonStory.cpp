// The story player: character pictures, a speaker's name and a text box typed letter by letter,
// laid over the running screen. A tap while a line is being typed shows the rest of it, the next
// tap runs the next line, and the tap after the last line closes the story, whose end then
// decides what follows (a tutorial step, the main screen, ...).

#include "frame/Common.h"

#include <algorithm>
#include <charconv>
#include <string_view>
#include <vector>

#include "ads/AdManager.h"
#include "frame/ScreenMakers.h"
#include "platform/actions.h"
#include "platform/director.h"
#include "platform/layout_loader.h"
#include "platform/log.h"
#include "platform/sprite_frame.h"
#include "platform/store.h"
#include "platform/touch.h"
#include "services/GameManager.h"
#include "services/Sounds.h"

namespace {

constexpr const char* kLayoutFile = "ScenarioLayer.json";
// The layer's pictures are frames of these sheets. The loading screen loads them at start-up;
// loading them again is free, and a screen then plays stories whatever came before it.
constexpr const char* kStorySheets[] = {"common/scenario01.plist", "common/scenario02.plist"};
constexpr const char* kBackgroundWidget = "imgBackground";

constexpr int kStoryLayerZ = 20;
constexpr int kTagSpeaker = 1006;
constexpr int kSpeakerZ = 1;
constexpr int kListenerPriority = -100;

constexpr int kLineTextSize = 24;
constexpr int kSpeakerSize = 25;
constexpr float kLetterSeconds = 0.1f;
constexpr float kLayerFadeSeconds = 0.3f;
constexpr float kCharacterFadeSeconds = 0.6f;

constexpr float kDesignHeight = 1136.0f;
constexpr float kShortWindowLift = 120.0f;

constexpr int kStoryMusic = 2;
constexpr int kMainMusic = 1;


constexpr int kBossStory = 100;
constexpr int kOpeningStory = 0;
constexpr float kEndingFadeSeconds = 1.5f;
constexpr float kOpeningFadeSeconds = 2.0f;

// The tutorial's black fade between its second story and the story of the farmers.
constexpr float kBlackoutInSeconds = 0.7f;
constexpr float kBlackoutHoldSeconds = 1.0f;
constexpr float kBlackoutOutSeconds = 0.6f;
constexpr const char* kTutorialStartCount = "150";

const engine::Color3B kDimmed{150, 150, 150};
const engine::Color3B kLit{255, 255, 255};
const engine::Color3B kBlack{0, 0, 0};

std::string decimal(int number) { return std::to_string(number); }

// A key of a story line or character entry; a shared null value when absent.
const engine::Value& valueAt(const engine::ValueMap& map, const char* key) {
    static const engine::Value none;
    const auto found = map.find(key);
    return found == map.end() ? none : found->second;
}
bool has(const engine::ValueMap& map, const char* key) { return map.count(key) != 0; }

// One UTF-8 character of a line: where it ends in the text, and whether it draws anything.
struct Letter {
    size_t end = 0;
    bool blank = false;
};

bool isBlank(std::string_view character) {
    return character == " " || character == "\n" || character == "\r" || character == "\t" ||
           character == "\u3000";
}

// A character starts at every byte that is not a continuation byte, as utf8Length counts them.
std::vector<Letter> lettersOf(const std::string& text) {
    std::vector<Letter> letters;
    size_t start = 0;
    while (start < text.size()) {
        size_t end = start + 1;
        while (end < text.size() && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) ++end;
        letters.push_back({end, isBlank(std::string_view(text).substr(start, end - start))});
        start = end;
    }
    return letters;
}

// Whether the part holds a line numbered `from` or later; line keys are decimal texts.
bool hasLineFrom(const engine::ValueMap& part, int from) {
    return std::any_of(part.begin(), part.end(), [from](const auto& entry) {
        int number = 0;
        const std::string& key = entry.first;
        const auto [rest, error] = std::from_chars(key.data(), key.data() + key.size(), number);
        return error == std::errc() && rest == key.data() + key.size() && number >= from;
    });
}

engine::Widget* characterNamed(Common& screen, const std::string& name) {
    if (screen.scenarioRoot == nullptr || name.empty()) return nullptr;
    return engine::findWidgetByName(screen.scenarioRoot, name);
}

void tint(engine::Widget* character, const engine::Color3B& color) {
    if (character != nullptr) character->setColor(color);
}

// A side's character entry: runs its action, then remembers its name for that side.
void actOnCharacter(Common& screen, const engine::ValueMap& entry, std::string& rememberedName) {
    const std::string image = valueAt(entry, "image").asString();
    engine::Widget* character = characterNamed(screen, image);
    if (character != nullptr && has(entry, "actionId")) {
        switch (valueAt(entry, "actionId").asInt()) {
            case 1:
                character->setVisible(true);
                character->setOpacity(0);
                character->runAction(engine::FadeIn::create(kCharacterFadeSeconds));
                break;
            case 2:
                character->runAction(engine::FadeOut::create(kCharacterFadeSeconds));
                break;
            case 3:
                if (engine::Widget* previous = characterNamed(screen, rememberedName)) previous->setVisible(false);
                character->setVisible(true);
                character->setOpacity(255);
                break;
            default:
                break;
        }
    }
    rememberedName = image;
}

void dimCharacters(Common& screen, const engine::ValueMap& line) {
    const GameManager& game = *GameManager::getInstance();
    engine::Widget* left = characterNamed(screen, game.leftCharacterName);
    engine::Widget* right = characterNamed(screen, game.rightCharacterName);
    if (has(line, "grayout")) {
        const bool leftSpeaks = valueAt(line, "grayout").asBool();
        engine::logDebug("grayout:%d", leftSpeaks ? 1 : 0);
        tint(left, leftSpeaks ? kLit : kDimmed);
        tint(right, leftSpeaks ? kDimmed : kLit);
    } else if (has(line, "all_grayout")) {
        tint(left, kDimmed);
        tint(right, kDimmed);
    } else {
        tint(left, kLit);
        tint(right, kLit);
    }
}

void playLineSounds(const engine::ValueMap& line) {
    const auto id = [&line](const char* key) { return valueAt(line, key).asInt(); };
    if (has(line, "playSeId")) Sounds::playSE(id("playSeId"));
    if (has(line, "playSeId2")) Sounds::playSE(id("playSeId2"));
    if (has(line, "playLoopSeId")) Sounds::playSE(id("playLoopSeId"), true);
    if (has(line, "stopSeId")) Sounds::stopSe(id("stopSeId"));
    if (has(line, "playBgmId")) Sounds::playBgm(id("playBgmId"), true);
    if (has(line, "stopBgm")) Sounds::stopBgm();
}

engine::LabelPtr makeLineText(Common& screen, const std::string& text) {
    auto label = screen.createWithFont(text, Common::kFont, kLineTextSize);
    label->setAlignment(engine::TextHAlignment::LEFT);
    label->setLineHeight(static_cast<float>(screen.getScenarioLineHeight(static_cast<float>(kLineTextSize))));
    label->setAnchorPoint(engine::Vec2(0.0f, 1.0f));
    label->setPosition(20.0f, screen.imgTextBox->getContentSize().height - 40.0f);
    label->setColor(kBlack);
    return label;
}

// One typed letter: the label shows the text up to it; the last letter ends the typing. Letters
// that draw nothing (spaces, line breaks) get no step, so the last drawn letter shows the whole
// text, trailing blanks included.
void showScenarioLetter(Common& screen, engine::Label* label, const std::string& shown, bool lastLetter) {
    label->setColor(kBlack);
    label->setString(shown);
    if (lastLetter) screen.isTyping = false;
}

void clearStoryWidgets(Common& screen) {
    screen.scenarioRoot = nullptr;
    screen.btnTap = nullptr;
    screen.imgNameFrame = nullptr;
    screen.imgTextBox = nullptr;
}

// Replaces the running scene by a new screen through a fade; when the screen cannot be made this
// screen stays.
void moveToScreen(ScreenId screen, float fadeSeconds) {
    engine::ScenePtr next = ScreenMakers::make(screen);
    if (!next) {
        engine::logError("story end: the next screen (page %d) could not be made; this screen stays",
                         ScreenMakers::pageOf(screen));
        return;
    }
    engine::Director::getInstance()->replaceScene(engine::TransitionFade::create(fadeSeconds, next));
}

void onTutorialBlackoutEnd(Common& screen) {
    screen.userDefault->setIntegerForKey("tutorial_progress", 7);
    screen.userDefault->flush();
    screen.removeChildByTag(Common::kTagStoryLayer);
    screen.scenarioStart(1, 1);
}

// A black layer that takes every touch fades in and out before the farmers' story.
void startTutorialBlackout(Common& screen) {
    auto blackout = engine::Layout::create();
    blackout->setContentSize(engine::Size(640.0f, kDesignHeight));
    blackout->setBackgroundColor(engine::Color4B{0, 0, 0, 255});
    blackout->setTouchEnabled(true);
    blackout->setAnchorPoint(engine::Vec2(0.5f, 0.5f));
    blackout->setPosition(320.0f, kDesignHeight / 2.0f);
    blackout->setOpacity(0);
    screen.addChild(blackout, kStoryLayerZ, Common::kTagStoryLayer);
    Common* owner = &screen;
    blackout->runAction(engine::Sequence::create({engine::FadeIn::create(kBlackoutInSeconds),
                                                  engine::DelayTime::create(kBlackoutHoldSeconds),
                                                  engine::FadeOut::create(kBlackoutOutSeconds),
                                                  engine::CallFunc::create([owner] { onTutorialBlackoutEnd(*owner); })}));
}

void onScenarioEnd(Common& screen) {
    screen.removeChildByTag(Common::kTagStoryLayer);
    clearStoryWidgets(screen);
    screen.releaseClass = 0;
    Sounds::playBgm(kMainMusic, true);

    engine::KeyValueStore& store = *screen.userDefault;
    GameManager& game = *GameManager::getInstance();
    switch (store.getIntegerForKey("tutorial_progress", 0)) {
        case 1:
            store.setStringForKey("current_count", kTutorialStartCount);
            store.setStringForKey("total_count", kTutorialStartCount);
            store.flush();
            screen.createTutorialDialog(1);
            return;
        case 6:
            startTutorialBlackout(screen);
            return;
        case 7:
            store.setIntegerForKey("tutorial_progress", 0);
            store.setBoolForKey("tutorial_end", true);
            store.flush();
            screen.createTutorialDialog(5);
            return;
        default:
            break;
    }
    if (screen.scenarioId == kBossStory) {
        game.endingReturnScene = 1;
        Ads::AdManager::hideIcon();
        moveToScreen(ScreenId::Ending, kEndingFadeSeconds);
        return;
    }
    if (screen.scenarioId == kOpeningStory) {
        if (store.getBoolForKey("show_prologue", false)) {
            // A replay from the records screen goes back there.
            moveToScreen(ScreenId::Records, kOpeningFadeSeconds);
            return;
        }
        store.setBoolForKey("show_prologue", true);
        store.flush();
        moveToScreen(ScreenId::Main, kOpeningFadeSeconds);
    }
}

}  // namespace

void Common::scenarioStart(int id, int part) {
    scenarioId = id;
    const engine::Value& lines = section("scenario").at(decimal(id)).at(decimal(part));
    if (lines.getType() != engine::Value::Type::Map) {
        // A class without a story ends its release sequence here.
        releaseClass = 0;
        engine::logWarning("story %d part %d is not in the settings; nothing is played", id, part);
        return;
    }
    if (scenarioListener) {
        engine::logWarning("story %d part %d: a story is already playing; not started", id, part);
        return;
    }
    Sounds::playBgm(kStoryMusic, true);
    Ads::AdManager::hideIcon();

    auto* frames = engine::SpriteFrameCache::getInstance();
    for (const char* sheet : kStorySheets) frames->addSpriteFramesWithFile(sheet);
    engine::WidgetPtr root = engine::LayoutLoader::loadFile(kLayoutFile);
    if (!root) return;
    positionFillDefference(root.get());
    scenarioRoot = root.get();
    btnTap = engine::findWidgetByName<engine::Button>(scenarioRoot, "btnTap");
    imgNameFrame = engine::findWidgetByName<engine::ImageView>(scenarioRoot, "imgNameFrame");
    imgTextBox = engine::findWidgetByName<engine::ImageView>(scenarioRoot, "imgTextBox");
    if (imgNameFrame == nullptr || imgTextBox == nullptr) {
        engine::logError("%s lacks its name frame or text box; story %d not played", kLayoutFile, id);
        clearStoryWidgets(*this);
        return;
    }
    if (engine::Director::getInstance()->getWinSize().height != kDesignHeight) {
        for (engine::Widget* lifted : {static_cast<engine::Widget*>(imgNameFrame), static_cast<engine::Widget*>(imgTextBox)}) {
            lifted->setPositionY(lifted->getPositionY() + kShortWindowLift);
        }
    }

    root->setOpacity(0);
    addChild(root, kStoryLayerZ, kTagStoryLayer);
    root->runAction(engine::FadeIn::create(kLayerFadeSeconds));

    scenarioPart = lines.asValueMap();
    scenarioLineNo = 1;
    updateScenario();
    addTouchEvent(0.0f);
}

void Common::updateScenario() {
    GameManager& game = *GameManager::getInstance();
    engine::logDebug("left:%s right:%s", game.leftCharacterName.c_str(), game.rightCharacterName.c_str());
    if (imgTextBox == nullptr || imgNameFrame == nullptr) return;
    imgTextBox->removeAllChildren();

    const auto found = scenarioPart.find(decimal(scenarioLineNo));
    if (found != scenarioPart.end()) {
        scenarioLine = found->second.asValueMap();
    } else {
        scenarioLine.clear();
        engine::logDebug("scenario clear");
    }
    const engine::ValueMap& line = scenarioLine;

    if (has(line, "contents")) {
        scenarioText = valueAt(line, "contents").asString();
        showText();
        engine::logDebug("%s", scenarioText.c_str());
    }
    if (has(line, "background")) {
        if (engine::Widget* background = characterNamed(*this, kBackgroundWidget)) {
            background->setOpacity(valueAt(line, "background").asBool() ? 255 : 0);
        }
    }
    imgNameFrame->removeChildByTag(kTagSpeaker);
    if (has(line, "name")) changeSpeaker(valueAt(line, "name").asString());

    if (has(line, "leftCharacter")) {
        leftCharacterData = valueAt(line, "leftCharacter").asValueMap();
        actOnCharacter(*this, leftCharacterData, game.leftCharacterName);
    }
    if (has(line, "rightCharacter")) {
        rightCharacterData = valueAt(line, "rightCharacter").asValueMap();
        actOnCharacter(*this, rightCharacterData, game.rightCharacterName);
    }
    dimCharacters(*this, line);
    playLineSounds(line);

    isScenarioFinished = valueAt(line, "finished").asBool();
    ++scenarioLineNo;
}

void Common::showText() {
    if (imgTextBox == nullptr) return;
    isTyping = true;
    auto label = makeLineText(*this, "");
    imgTextBox->addChild(label);

    const std::vector<Letter> letters = lettersOf(scenarioText);
    const auto lastDrawn = std::find_if(letters.rbegin(), letters.rend(), [](const Letter& l) { return !l.blank; });
    if (lastDrawn == letters.rend()) {
        // Nothing to type: the line is shown at once and the next tap moves on.
        label->setString(scenarioText);
        isTyping = false;
        return;
    }
    const size_t lastIndex = static_cast<size_t>(letters.rend() - lastDrawn) - 1;
    engine::Label* typed = label.get();
    for (size_t i = 0; i <= lastIndex; ++i) {
        if (letters[i].blank) continue;
        const bool last = i == lastIndex;
        std::string shown = last ? scenarioText : scenarioText.substr(0, letters[i].end);
        label->runAction(engine::Sequence::create(
            {engine::DelayTime::create(static_cast<float>(i) * kLetterSeconds),
             engine::CallFunc::create([this, typed, shown = std::move(shown), last] {
                 showScenarioLetter(*this, typed, shown, last);
             })}));
    }
}

void Common::showTextAll() {
    if (imgTextBox == nullptr) return;
    // The half-typed label goes with its pending letters.
    imgTextBox->removeAllChildren();
    imgTextBox->addChild(makeLineText(*this, scenarioText));
    isTyping = false;
}

void Common::changeSpeaker(const std::string& name) {
    if (imgNameFrame == nullptr) return;
    if (auto* speaker = imgNameFrame->getChildByTag<engine::Label>(kTagSpeaker)) {
        speaker->setString(name);
        return;
    }
    auto label = createWithFont(name, kFont, kSpeakerSize);
    label->setWidth(imgNameFrame->getContentSize().width);
    label->setAlignment(engine::TextHAlignment::LEFT);
    label->setAnchorPoint(engine::Vec2(0.0f, 0.0f));
    label->setPosition(20.0f, 15.0f);
    label->setColor(kLit);
    imgNameFrame->addChild(label, kSpeakerZ, kTagSpeaker);
}

int Common::getScenarioLineHeight(float size) {
    // Single precision throughout: 24 gives 70 with the bitmap font, 33 otherwise.
    if (GameManager::getInstance()->fontMode == 1) return static_cast<int>(size * (1.4f * (50.0f / size)));
    return static_cast<int>(size * 1.4f);
}

void Common::addTouchEvent(float) {
    auto listener = engine::EventListenerTouchOneByOne::create();
    listener->setSwallowTouches(false);
    // The listener is the dispatcher's, not the screen's: once the screen is gone it only takes
    // itself out.
    std::weak_ptr<engine::Node> self = weak_from_this();
    engine::EventListenerTouchOneByOne* raw = listener.get();
    const auto alive = [self, raw] {
        if (!self.expired()) return true;
        engine::TouchDispatcher::getInstance()->removeEventListener(raw);
        return false;
    };
    listener->onTouchBegan = [this, alive](engine::Touch* touch, engine::Event* event) {
        return alive() && scenarioTouchBegan(touch, event);
    };
    listener->onTouchMoved = [this, alive](engine::Touch* touch, engine::Event* event) {
        if (alive()) scenarioTouchMoved(touch, event);
    };
    listener->onTouchEnded = [this, alive](engine::Touch* touch, engine::Event* event) {
        if (alive()) scenarioTouchEnded(touch, event);
    };
    listener->onTouchCancelled = [this, alive](engine::Touch* touch, engine::Event* event) {
        if (alive()) scenarioTouchCancelled(touch, event);
    };
    engine::TouchDispatcher::getInstance()->addEventListenerWithFixedPriority(listener, kListenerPriority);
    scenarioListener = listener;
    engine::logDebug("add touch event");
}

void Common::removeTouchEvent() {
    if (scenarioListener) engine::TouchDispatcher::getInstance()->removeEventListener(scenarioListener.get());
    scenarioListener.reset();
    engine::logDebug("remove touch event");
}

bool Common::scenarioTouchBegan(engine::Touch*, engine::Event*) {
    engine::logDebug("scenario touch began");
    return true;
}

void Common::scenarioTouchMoved(engine::Touch*, engine::Event*) { engine::logDebug("scenario touch moved"); }

void Common::scenarioTouchCancelled(engine::Touch*, engine::Event*) { engine::logDebug("scenario touch cancelled"); }

void Common::scenarioTouchEnded(engine::Touch*, engine::Event*) {
    engine::logDebug("scenario touch ended");
    if (isTyping) {
        engine::logDebug("show string stop");
        showTextAll();
        return;
    }
    // A part whose last line does not say "finished" still ends on the tap after that line.
    if (!isScenarioFinished && hasLineFrom(scenarioPart, scenarioLineNo)) {
        updateScenario();
        return;
    }
    removeTouchEvent();
    const int page = this->page();
    if (page == 3 || page == 4) {
        Ads::AdManager::hideIcon();
    } else if (page == 1 || page == 2) {
        Ads::AdManager::showIcon();
    }
    if (scenarioRoot == nullptr) {
        onScenarioEnd(*this);
        return;
    }
    scenarioRoot->runAction(engine::Sequence::create(
        {engine::FadeOut::create(kLayerFadeSeconds), engine::CallFunc::create([this] { onScenarioEnd(*this); })}));
}
