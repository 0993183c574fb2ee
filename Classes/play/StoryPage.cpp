#include "play/StoryPage.h"

#include <algorithm>
#include <string_view>
#include <utility>
#include <vector>

#include "frame/Common.h"
#include "platform/actions.h"
#include "platform/director.h"
#include "platform/log.h"
#include "platform/node.h"

const engine::Color3B StoryPage::kTextColor{62, 32, 4};

namespace {

constexpr const char* kPassageBreak = "\n\n";

// One UTF-8 character of a page: where it ends in the text, and whether it draws anything.
struct Letter {
    size_t end = 0;
    bool blank = false;
};

bool isContinuationByte(char byte) { return (static_cast<unsigned char>(byte) & 0xC0) == 0x80; }

bool isBlank(std::string_view character) {
    return character == " " || character == "\n" || character == "\r" || character == "\t" ||
           character == "\u3000";
}

std::vector<Letter> lettersOf(const std::string& text) {
    std::vector<Letter> letters;
    size_t start = 0;
    while (start < text.size()) {
        size_t end = start + 1;
        while (end < text.size() && isContinuationByte(text[end])) ++end;
        letters.push_back({end, isBlank(std::string_view(text).substr(start, end - start))});
        start = end;
    }
    return letters;
}

engine::Node* pictureOf(engine::Node* background, const std::string& child) {
    engine::Node* picture = background != nullptr ? background->getChildByName(child) : nullptr;
    if (picture == nullptr) engine::logWarning("story page: the layout has no picture named \"%s\"", child.c_str());
    return picture;
}

}  // namespace

engine::ValueMap StoryPage::script(const Common& screen, const char* section) {
    const engine::Value& lines = screen.setting(section, "scenario");
    if (lines.getType() != engine::Value::Type::Map) {
        engine::logError("story page: the settings have no \"%s\" \"scenario\"", section);
        return {};
    }
    return lines.asValueMap();
}

const engine::ValueMap* StoryPage::line(const engine::ValueMap& script, int number) {
    const auto found = script.find(std::to_string(number));
    if (found == script.end() || found->second.getType() != engine::Value::Type::Map) return nullptr;
    return &found->second.asValueMap();
}

std::string StoryPage::text(const engine::ValueMap& line, const char* key) {
    const auto found = line.find(key);
    return found == line.end() ? std::string() : found->second.asString();
}

size_t StoryPage::characterCount(const std::string& text) {
    size_t count = 0;
    for (char byte : text) {
        if (!isContinuationByte(byte)) ++count;
    }
    return count;
}

std::string StoryPage::joinPassage(const engine::Node& panel, const std::string& passage, size_t& typedFrom) {
    const auto* page = panel.getChildByTag<engine::Label>(kTagText);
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

engine::LabelPtr StoryPage::makeLabel(Common& screen, const engine::Node& panel, const std::string& text) {
    auto label = screen.createWithFont(text, Common::kFont, kTextSize);
    label->setAlignment(engine::TextHAlignment::CENTER);
    label->setLineHeight(static_cast<float>(screen.getLineHeight(static_cast<float>(kTextSize))));
    label->setAnchorPoint(engine::Vec2(0.5f, 1.0f));
    const engine::Size size = panel.getContentSize();
    label->setPosition(size.width / 2.0f, size.height);
    label->setColor(kTextColor);
    return label;
}

void StoryPage::typePage(Common& screen, engine::Node& panel, const std::string& page, size_t typedFrom,
                         const LetterStep& step) {
    const std::vector<Letter> letters = lettersOf(page);
    const size_t shownBytes = typedFrom == 0 ? 0 : letters[std::min(typedFrom, letters.size()) - 1].end;
    panel.removeAllChildren();
    auto label = makeLabel(screen, panel, page.substr(0, shownBytes));
    panel.addChild(label, kTextZ, kTagText);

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
            {engine::DelayTime::create(static_cast<float>(slot) * kLetterSeconds),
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

void StoryPage::showWholePage(Common& screen, engine::Node& panel, const std::string& page) {
    panel.removeAllChildren();
    panel.addChild(makeLabel(screen, panel, page), kTextZ, kTagText);
}

// A fade still running on the picture (quick taps) is dropped, so the newer one has the last word.
void StoryPage::fadeIn(engine::Node* background, const std::string& child) {
    if (engine::Node* picture = pictureOf(background, child)) {
        picture->stopAllActions();
        picture->runAction(engine::FadeIn::create(kShowSeconds));
    }
}

void StoryPage::fadeOut(engine::Node* background, const std::string& child) {
    if (engine::Node* picture = pictureOf(background, child)) {
        picture->stopAllActions();
        picture->runAction(engine::FadeOut::create(kHideSeconds));
    }
}

engine::TouchListenerPtr StoryPage::listen(Common& screen, TouchHandlers handlers) {
    auto listener = engine::EventListenerTouchOneByOne::create();
    listener->setSwallowTouches(false);
    // The dispatcher holds the listener, not the screen: a touch after the screen has gone only
    // takes the listener out.
    std::weak_ptr<engine::Node> self = screen.weak_from_this();
    engine::EventListenerTouchOneByOne* raw = listener.get();
    const auto alive = [self, raw] {
        if (!self.expired()) return true;
        engine::TouchDispatcher::getInstance()->removeEventListener(raw);
        return false;
    };
    listener->onTouchBegan = [alive, began = std::move(handlers.began)](engine::Touch* touch, engine::Event* event) {
        return alive() && began && began(touch, event);
    };
    listener->onTouchMoved = [alive, moved = std::move(handlers.moved)](engine::Touch* touch, engine::Event* event) {
        if (alive() && moved) moved(touch, event);
    };
    listener->onTouchEnded = [alive, ended = std::move(handlers.ended)](engine::Touch* touch, engine::Event* event) {
        if (alive() && ended) ended(touch, event);
    };
    listener->onTouchCancelled = [alive, cancelled = std::move(handlers.cancelled)](engine::Touch* touch,
                                                                                   engine::Event* event) {
        if (alive() && cancelled) cancelled(touch, event);
    };
    engine::TouchDispatcher::getInstance()->addEventListenerWithFixedPriority(listener, kListenerPriority);
    return listener;
}

void StoryPage::stopListening(engine::TouchListenerPtr& listener) {
    if (listener) engine::TouchDispatcher::getInstance()->removeEventListener(listener.get());
    listener.reset();
}

bool StoryPage::replaceScreen(int page, ScreenId screen, float fadeSeconds) {
    engine::ScenePtr next = ScreenMakers::make(screen);
    if (!next) {
        engine::logError("story page: the screen of page %d could not be made; this screen stays", page);
        return false;
    }
    engine::Director::getInstance()->replaceScene(engine::TransitionFade::create(fadeSeconds, next));
    return true;
}
