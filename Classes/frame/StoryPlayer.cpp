#include "frame/StoryPlayer.h"

#include <algorithm>
#include <charconv>
#include <vector>

#include "ads/AdManager.h"
#include "frame/Common.h"
#include "frame/ScreenMakers.h"
#include "frame/TypedLetters.h"
#include "platform/actions.h"
#include "platform/director.h"
#include "platform/label.h"
#include "platform/layout_loader.h"
#include "platform/log.h"
#include "platform/sprite_frame.h"
#include "platform/store.h"
#include "platform/widgets.h"
#include "services/GameConstants.h"
#include "services/GameManager.h"
#include "services/Sounds.h"
#include "services/StoreKeys.h"

using common::StoreKeys;

namespace {

constexpr const char* kLayoutFile = "ScenarioLayer.json";
// The layer's pictures are frames of these sheets. The loading screen loads them at start-up;
// loading them again is free, and a screen then plays stories whatever came before it.
constexpr const char* kStorySheets[] = {"common/scenario01.plist", "common/scenario02.plist"};
constexpr const char* kBackgroundWidget = "imgBackground";

// The story layer and the tutorial's blackout use the same depth and the same tag, so one must be
// removed before the other is added.
constexpr int kStoryLayerZ = 20;
constexpr int kTagSpeaker = 1006;
constexpr int kSpeakerZ = 1;
constexpr int kListenerPriority = -100;

constexpr int kLineTextSize = 24;
constexpr int kSpeakerSize = 25;
// A letter's delay is its index times this: the first appears at once, the eleventh after 1.0 s.
constexpr float kLetterSeconds = 0.1f;
constexpr float kLayerFadeSeconds = 0.3f;
constexpr float kCharacterFadeSeconds = 0.6f;

constexpr float kDesignHeight = 1136.0f;
constexpr float kShortWindowLift = 120.0f;


// These two story ids lead to another screen when they end; other stories leave the player on the
// screen that played them.
constexpr int kBossStory = 100;
constexpr int kOpeningStory = 0;
constexpr float kEndingFadeSeconds = 1.5f;
constexpr float kOpeningFadeSeconds = 2.0f;

// The tutorial's black fade between its second story and the story of the farmers.
constexpr float kBlackoutInSeconds = 0.7f;
constexpr float kBlackoutHoldSeconds = 1.0f;
constexpr float kBlackoutOutSeconds = 0.6f;
constexpr const char* kTutorialStartCount = "150";

// White leaves a picture's own colours as they are; 150 of 255 shows it at about 59 percent
// brightness.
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

using Letter = TypedLetters::Letter;

// Whether the part holds a line numbered `from` or later; line keys are decimal texts.
bool hasLineFrom(const engine::ValueMap& part, int from) {
    // Keys are compared as numbers because as texts "10" sorts before "9". A key must be digits to
    // its end: "12" counts as 12, while "12a" leaves a rest and is passed over.
    return std::any_of(part.begin(), part.end(), [from](const auto& entry) {
        int number = 0;
        const std::string& key = entry.first;
        const auto [rest, error] = std::from_chars(key.data(), key.data() + key.size(), number);
        return error == std::errc() && rest == key.data() + key.size() && number >= from;
    });
}

void tint(engine::Widget* character, const engine::Color3B& color) {
    if (character != nullptr) character->setColor(color);
}

// Starts come before stops, so a line that carries both "playBgmId" and "stopBgm" ends without
// music. For "stopBgm" the key alone is enough; its value is not read.
void playLineSounds(const engine::ValueMap& line) {
    const auto id = [&line](const char* key) { return valueAt(line, key).asInt(); };
    if (has(line, "playSeId")) Sounds::playSE(id("playSeId"));
    if (has(line, "playSeId2")) Sounds::playSE(id("playSeId2"));
    if (has(line, "playLoopSeId")) Sounds::playSE(id("playLoopSeId"), true);
    if (has(line, "stopSeId")) Sounds::stopSe(id("stopSeId"));
    if (has(line, "playBgmId")) Sounds::playBgm(id("playBgmId"), true);
    if (has(line, "stopBgm")) Sounds::stopBgm();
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

}  // namespace

StoryPlayer::StoryPlayer(Common& screen) : screen_(screen) {}

StoryPlayer::~StoryPlayer() {
    // A player destroyed in mid-story still has its listener registered with the dispatcher. After
    // a story that ended by taps, the pointer is already empty.
    if (listener_) engine::TouchDispatcher::getInstance()->removeEventListener(listener_.get());
}

// Null without a layer, for an empty name or for a name the layout lacks; callers take that as
// nothing to change.
engine::Widget* StoryPlayer::characterNamed(const std::string& name) const {
    if (scenarioRoot_ == nullptr || name.empty()) return nullptr;
    return engine::findWidgetByName(scenarioRoot_, name);
}

// A side's character entry: runs its action, then remembers its name for that side.
void StoryPlayer::actOnCharacter(const engine::ValueMap& entry, std::string& rememberedName) {
    const std::string image = valueAt(entry, "image").asString();
    engine::Widget* character = characterNamed(image);
    if (character != nullptr && has(entry, "actionId")) {
        switch (valueAt(entry, "actionId").asInt()) {
            case 1:
                // An earlier swap may have hidden this picture, so it is made visible again, and
                // starting from opacity 0 gives the fade its full range.
                character->setVisible(true);
                character->setOpacity(0);
                character->runAction(engine::FadeIn::create(kCharacterFadeSeconds));
                break;
            case 2:
                character->runAction(engine::FadeOut::create(kCharacterFadeSeconds));
                break;
            case 3:
                // The old picture is hidden before the new one is shown. When both names are the
                // same, the reverse order would leave the character invisible.
                if (engine::Widget* previous = characterNamed(rememberedName)) previous->setVisible(false);
                character->setVisible(true);
                character->setOpacity(255);
                break;
            default:
                break;
        }
    }
    // Stored even when no action ran or no widget was found. `rememberedName` refers to the
    // GameManager's field, so later lines and stories see it; an entry without "image" empties the
    // side.
    rememberedName = image;
}

// Lights the side that speaks: "grayout" true means the left one, false the right one. It takes
// precedence over "all_grayout", whose value is not read, and a line with neither key lights both
// sides.
void StoryPlayer::dimCharacters(const engine::ValueMap& line) {
    const GameManager& game = *GameManager::getInstance();
    engine::Widget* left = characterNamed(game.leftCharacterName);
    engine::Widget* right = characterNamed(game.rightCharacterName);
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

engine::LabelPtr StoryPlayer::makeLineText(const std::string& text) {
    auto label = screen_.createWithFont(text, Common::kFont, kLineTextSize);
    label->setAlignment(engine::TextHAlignment::LEFT);
    label->setLineHeight(static_cast<float>(lineHeight(static_cast<float>(kLineTextSize))));
    label->setAnchorPoint(engine::Vec2(0.0f, 1.0f));
    // The anchor is the label's top left corner, so the text starts 40 points below the top of the
    // box and grows downwards: in a box 200 high, y is 160.
    label->setPosition(20.0f, imgTextBox_->getContentSize().height - 40.0f);
    label->setColor(kBlack);
    return label;
}

// One typed letter: the label shows the text up to it; the last letter ends the typing. Letters
// that draw nothing (spaces, line breaks) get no step, so the last drawn letter shows the whole
// text, trailing blanks included.
void StoryPlayer::showLetter(engine::Label* label, const std::string& shown, bool lastLetter) {
    label->setColor(kBlack);
    label->setString(shown);
    // touchEnded reads this flag to tell a tap that completes the line from one that moves on.
    if (lastLetter) isTyping_ = false;
}

// These pointers do not own their widgets, which go with the layer. Once they are null, the
// methods that use them return early instead of reaching into a removed layer.
void StoryPlayer::clearWidgets() {
    scenarioRoot_ = nullptr;
    btnTap_ = nullptr;
    imgNameFrame_ = nullptr;
    imgTextBox_ = nullptr;
}

void StoryPlayer::onTutorialBlackoutEnd() {
    // Progress 7 makes the end of the story started below take the branch that completes the
    // tutorial.
    screen_.userDefault->setIntegerForKey(StoreKeys::kTutorialProgress, 7);
    screen_.userDefault->flush();
    // The blackout goes first because start adds its layer under the same tag.
    screen_.removeChildByTag(Common::kTagStoryLayer);
    start(1, 1);
}

// A black layer that takes every touch fades in and out before the farmers' story.
void StoryPlayer::startTutorialBlackout() {
    // The layer is 640 by 1136 and centred on (320, 568). It blocks touches for 0.7 + 1.0 + 0.6 =
    // 2.3 s, the last 0.6 s of which uncover the screen again, and then its last action starts the
    // next story.
    auto blackout = engine::Layout::create();
    blackout->setContentSize(engine::Size(640.0f, kDesignHeight));
    blackout->setBackgroundColor(engine::Color4B{0, 0, 0, 255});
    blackout->setTouchEnabled(true);
    blackout->setAnchorPoint(engine::Vec2(0.5f, 0.5f));
    blackout->setPosition(320.0f, kDesignHeight / 2.0f);
    blackout->setOpacity(0);
    screen_.addChild(blackout, kStoryLayerZ, Common::kTagStoryLayer);
    blackout->runAction(engine::Sequence::create({engine::FadeIn::create(kBlackoutInSeconds),
                                                  engine::DelayTime::create(kBlackoutHoldSeconds),
                                                  engine::FadeOut::create(kBlackoutOutSeconds),
                                                  engine::CallFunc::create([this] { onTutorialBlackoutEnd(); })}));
}

// Runs after the layer's fade, or at once when there is no layer. Tutorial progress is looked at
// before the story id, so during steps 1, 6 and 7 the id does not matter.
void StoryPlayer::onScenarioEnd() {
    screen_.removeChildByTag(Common::kTagStoryLayer);
    clearWidgets();
    screen_.releaseClass = 0;
    Sounds::playBgm(common::sound::kMainMusic, true);

    engine::KeyValueStore& store = *screen_.userDefault;
    GameManager& game = *GameManager::getInstance();
    switch (store.getIntegerForKey(StoreKeys::kTutorialProgress, 0)) {
        case 1:
            // Both counts are overwritten, not added to, and flushed before the dialog opens.
            store.setStringForKey(StoreKeys::kCurrentCount, kTutorialStartCount);
            store.setStringForKey(StoreKeys::kTotalCount, kTutorialStartCount);
            store.flush();
            screen_.createTutorialDialog(1);
            return;
        case 6:
            startTutorialBlackout();
            return;
        case 7:
            // Progress returns to 0 together with the flag for the finished tutorial, so later
            // stories fall through to the checks on their id.
            store.setIntegerForKey(StoreKeys::kTutorialProgress, 0);
            store.setBoolForKey(StoreKeys::kTutorialEnd, true);
            store.flush();
            screen_.createTutorialDialog(5);
            return;
        default:
            break;
    }
    if (scenarioId_ == kBossStory) {
        // Set before the move because moveToScreen builds the ending screen at once, and the value
        // must be there by then.
        game.endingReturnScene = 1;
        Ads::AdManager::hideIcon();
        moveToScreen(ScreenId::Ending, kEndingFadeSeconds);
        return;
    }
    if (scenarioId_ == kOpeningStory) {
        if (store.getBoolForKey(StoreKeys::kShowPrologue, false)) {
            // A replay from the records screen goes back there.
            moveToScreen(ScreenId::Records, kOpeningFadeSeconds);
            return;
        }
        // First viewing: with this flag stored, the next end of the opening story takes the replay
        // branch above.
        store.setBoolForKey(StoreKeys::kShowPrologue, true);
        store.flush();
        moveToScreen(ScreenId::Main, kOpeningFadeSeconds);
    }
}

// Plays part `part` of story `id`. Both are looked up as decimal texts under "scenario", so
// start(1, 2) reads "1" and then "2"; a missing entry is not a map and plays nothing.
void StoryPlayer::start(int id, int part) {
    scenarioId_ = id;
    const engine::Value& lines = screen_.section("scenario").at(decimal(id)).at(decimal(part));
    if (lines.getType() != engine::Value::Type::Map) {
        // A class without a story ends its release sequence here.
        screen_.releaseClass = 0;
        engine::logWarning("story %d part %d is not in the settings; nothing is played", id, part);
        return;
    }
    // The held listener marks a story in play. stopListening drops it on the last tap, before the
    // end is handled, so the blackout's end can start the next story from here.
    if (listener_) {
        engine::logWarning("story %d part %d: a story is already playing; not started", id, part);
        return;
    }
    Sounds::playBgm(common::sound::kStoryMusic, true);
    Ads::AdManager::hideIcon();

    auto* frames = engine::SpriteFrameCache::getInstance();
    for (const char* sheet : kStorySheets) frames->addSpriteFramesWithFile(sheet);
    engine::WidgetPtr root = engine::LayoutLoader::loadFile(kLayoutFile);
    if (!root) return;
    screen_.positionFillDefference(root.get());
    scenarioRoot_ = root.get();
    btnTap_ = engine::findWidgetByName<engine::Button>(scenarioRoot_, "btnTap");
    imgNameFrame_ = engine::findWidgetByName<engine::ImageView>(scenarioRoot_, "imgNameFrame");
    imgTextBox_ = engine::findWidgetByName<engine::ImageView>(scenarioRoot_, "imgTextBox");
    if (imgNameFrame_ == nullptr || imgTextBox_ == nullptr) {
        engine::logError("%s lacks its name frame or text box; story %d not played", kLayoutFile, id);
        clearWidgets();
        return;
    }
    // On any window height other than 1136 both widgets rise by the same 120 points, which keeps
    // the name frame in place above the text.
    if (engine::Director::getInstance()->getWinSize().height != kDesignHeight) {
        for (engine::Widget* lifted : {static_cast<engine::Widget*>(imgNameFrame_), static_cast<engine::Widget*>(imgTextBox_)}) {
            lifted->setPositionY(lifted->getPositionY() + kShortWindowLift);
        }
    }

    root->setOpacity(0);
    screen_.addChild(root, kStoryLayerZ, Common::kTagStoryLayer);
    root->runAction(engine::FadeIn::create(kLayerFadeSeconds));

    scenarioPart_ = lines.asValueMap();
    // Line numbers start at 1. The first line needs the widget pointers set above.
    scenarioLineNo_ = 1;
    updateLine();
    // Listening starts last, so the returns above leave no listener behind that would make a later
    // start refuse.
    listen();
}

// Shows line `scenarioLineNo_` and moves the number on. Called by start for the first line and by
// touchEnded for the following ones, when no letters are pending.
void StoryPlayer::updateLine() {
    GameManager& game = *GameManager::getInstance();
    engine::logDebug("left:%s right:%s", game.leftCharacterName.c_str(), game.rightCharacterName.c_str());
    if (imgTextBox_ == nullptr || imgNameFrame_ == nullptr) return;
    // The old label goes with any action still running on it, and a line without "contents" leaves
    // the box empty.
    imgTextBox_->removeAllChildren();

    const auto found = scenarioPart_.find(decimal(scenarioLineNo_));
    if (found != scenarioPart_.end()) {
        scenarioLine_ = found->second.asValueMap();
    } else {
        scenarioLine_.clear();
        engine::logDebug("scenario clear");
    }
    const engine::ValueMap& line = scenarioLine_;

    if (has(line, "contents")) {
        // Kept beyond this call because showLineWhole builds the complete text from it.
        scenarioText_ = valueAt(line, "contents").asString();
        typeLine();
        engine::logDebug("%s", scenarioText_.c_str());
    }
    if (has(line, "background")) {
        if (engine::Widget* background = characterNamed(kBackgroundWidget)) {
            background->setOpacity(valueAt(line, "background").asBool() ? 255 : 0);
        }
    }
    // Removed first, so a line without "name" does not keep the previous speaker's.
    imgNameFrame_->removeChildByTag(kTagSpeaker);
    if (has(line, "name")) showSpeaker(valueAt(line, "name").asString());

    if (has(line, "leftCharacter")) {
        leftCharacterData_ = valueAt(line, "leftCharacter").asValueMap();
        actOnCharacter(leftCharacterData_, game.leftCharacterName);
    }
    if (has(line, "rightCharacter")) {
        rightCharacterData_ = valueAt(line, "rightCharacter").asValueMap();
        actOnCharacter(rightCharacterData_, game.rightCharacterName);
    }
    // Comes after both sides have acted, because it finds the characters by the names those
    // actions have just stored.
    dimCharacters(line);
    playLineSounds(line);

    isScenarioFinished_ = valueAt(line, "finished").asBool();
    // From here on the number is that of the next line, which is what touchEnded passes to
    // hasLineFrom.
    ++scenarioLineNo_;
}

// Types `scenarioText_` by giving the label one delayed action for each drawn letter, all started
// now and running side by side.
void StoryPlayer::typeLine() {
    if (imgTextBox_ == nullptr) return;
    isTyping_ = true;
    auto label = makeLineText("");
    imgTextBox_->addChild(label);

    const std::vector<Letter> letters = TypedLetters::of(scenarioText_);
    const auto lastDrawn = std::find_if(letters.rbegin(), letters.rend(), [](const Letter& l) { return !l.blank; });
    if (lastDrawn == letters.rend()) {
        // Nothing to type: the line is shown at once and the next tap moves on.
        label->setString(scenarioText_);
        isTyping_ = false;
        return;
    }
    // Turns the reverse iterator into a forward index: with five letters of which the last two are
    // blank, the distance to rend() is 3 and the index 2, the third letter.
    const size_t lastIndex = static_cast<size_t>(letters.rend() - lastDrawn) - 1;
    // Captured as a plain pointer because the label itself holds the actions; a shared pointer in
    // them would make the label keep itself alive while they wait.
    engine::Label* typed = label.get();
    for (size_t i = 0; i <= lastIndex; ++i) {
        // A blank gets no action but still takes its time, since the delay counts from `i`: for a,
        // b, blank, c the steps come at 0, 0.1 and 0.3 s.
        if (letters[i].blank) continue;
        const bool last = i == lastIndex;
        // `end` is the offset just past the letter, so a step carries the whole text so far and
        // does not depend on the steps before it.
        std::string shown = last ? scenarioText_ : scenarioText_.substr(0, letters[i].end);
        label->runAction(engine::Sequence::create(
            {engine::DelayTime::create(static_cast<float>(i) * kLetterSeconds),
             engine::CallFunc::create([this, typed, shown = std::move(shown), last] { showLetter(typed, shown, last); })}));
    }
}

void StoryPlayer::showLineWhole() {
    if (imgTextBox_ == nullptr) return;
    // The half-typed label goes with its pending letters.
    imgTextBox_->removeAllChildren();
    imgTextBox_->addChild(makeLineText(scenarioText_));
    // The step that would have cleared the flag went with the old label; left true, it would make
    // the next tap show this line again.
    isTyping_ = false;
}

void StoryPlayer::showSpeaker(const std::string& name) {
    if (imgNameFrame_ == nullptr) return;
    if (auto* speaker = imgNameFrame_->getChildByTag<engine::Label>(kTagSpeaker)) {
        speaker->setString(name);
        return;
    }
    auto label = screen_.createWithFont(name, Common::kFont, kSpeakerSize);
    label->setWidth(imgNameFrame_->getContentSize().width);
    label->setAlignment(engine::TextHAlignment::LEFT);
    label->setAnchorPoint(engine::Vec2(0.0f, 0.0f));
    label->setPosition(20.0f, 15.0f);
    label->setColor(kLit);
    imgNameFrame_->addChild(label, kSpeakerZ, kTagSpeaker);
}

// With `fontMode` 1 the size cancels out and the height stays near 1.4 * 50 = 70 whatever the
// size. Otherwise the fraction is cut off: 33.6 becomes 33. The size must not be zero, as the
// first case divides by it.
int StoryPlayer::lineHeight(float size) {
    // Single precision throughout: 24 gives 70 with the bitmap font, 33 otherwise.
    if (GameManager::getInstance()->fontMode == 1) return static_cast<int>(size * (1.4f * (50.0f / size)));
    return static_cast<int>(size * 1.4f);
}

void StoryPlayer::listen() {
    auto listener = engine::EventListenerTouchOneByOne::create();
    listener->setSwallowTouches(false);
    // The listener is the dispatcher's, not the screen's: once the screen is gone it only takes
    // itself out.
    std::weak_ptr<engine::Node> self = screen_.weak_from_this();
    // The callbacks are stored in the listener itself, so a shared pointer captured there would
    // keep it alive for good.
    engine::EventListenerTouchOneByOne* raw = listener.get();
    const auto alive = [self, raw] {
        if (!self.expired()) return true;
        engine::TouchDispatcher::getInstance()->removeEventListener(raw);
        return false;
    };
    // The screen's handlers are virtual: a screen may turn its taps to its own use.
    Common* screen = &screen_;
    // `screen` is a plain pointer, so alive() has to be asked first; && then skips the call once
    // the screen is gone.
    listener->onTouchBegan = [screen, alive](engine::Touch* touch, engine::Event* event) {
        return alive() && screen->scenarioTouchBegan(touch, event);
    };
    listener->onTouchMoved = [screen, alive](engine::Touch* touch, engine::Event* event) {
        if (alive()) screen->scenarioTouchMoved(touch, event);
    };
    listener->onTouchEnded = [screen, alive](engine::Touch* touch, engine::Event* event) {
        if (alive()) screen->scenarioTouchEnded(touch, event);
    };
    listener->onTouchCancelled = [screen, alive](engine::Touch* touch, engine::Event* event) {
        if (alive()) screen->scenarioTouchCancelled(touch, event);
    };
    engine::TouchDispatcher::getInstance()->addEventListenerWithFixedPriority(listener, kListenerPriority);
    listener_ = listener;
    engine::logDebug("add touch event");
}

// Does nothing to the dispatcher when no listener is held. Emptying `listener_` is also what lets
// start accept another story.
void StoryPlayer::stopListening() {
    if (listener_) engine::TouchDispatcher::getInstance()->removeEventListener(listener_.get());
    listener_.reset();
    engine::logDebug("remove touch event");
}

bool StoryPlayer::touchBegan() {
    engine::logDebug("scenario touch began");
    // True claims the touch. A one-by-one listener is not told the end of a touch it turned down,
    // and the story advances on that end.
    return true;
}

void StoryPlayer::touchMoved() { engine::logDebug("scenario touch moved"); }

void StoryPlayer::touchCancelled() { engine::logDebug("scenario touch cancelled"); }

// One tap does one thing: complete the line being typed, show the next line, or end the part. A
// line still being typed therefore takes two taps to leave, even when it is the last.
void StoryPlayer::touchEnded() {
    engine::logDebug("scenario touch ended");
    if (isTyping_) {
        engine::logDebug("show string stop");
        showLineWhole();
        return;
    }
    // A part whose last line does not say "finished" still ends on the tap after that line.
    if (!isScenarioFinished_ && hasLineFrom(scenarioPart_, scenarioLineNo_)) {
        updateLine();
        return;
    }
    // Done before the fade, so that further taps during its 0.3 s cannot start the ending a second
    // time.
    stopListening();
    const int page = screen_.page();
    // Undoes or keeps the hiding done at the start, by page: hidden on shop and records, shown on
    // main and classes. Other pages, such as the story page, are left as they are.
    if (page == 3 || page == 4) {
        Ads::AdManager::hideIcon();
    } else if (page == 1 || page == 2) {
        Ads::AdManager::showIcon();
    }
    if (scenarioRoot_ == nullptr) {
        onScenarioEnd();
        return;
    }
    // The end runs as an action of the layer itself, so it comes only if the layer stays on the
    // screen until the fade is over.
    scenarioRoot_->runAction(engine::Sequence::create(
        {engine::FadeOut::create(kLayerFadeSeconds), engine::CallFunc::create([this] { onScenarioEnd(); })}));
}
