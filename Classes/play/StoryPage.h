#pragma once
// What the prologue and ending screens share: a page of passages under a text panel, each new
// passage joined below the page after a blank line and typed letter by letter, the pictures of
// the layout faded in and out, and the screen's own touch listener. The screens keep their state
// (the script, the line number, whether a passage is typing); this only does the work.

#include <cstddef>
#include <functional>
#include <memory>
#include <string>

#include "frame/ScreenMakers.h"
#include "platform/label.h"
#include "platform/scene.h"
#include "platform/touch.h"
#include "platform/value.h"

class Common;

namespace engine {
class Node;
class Widget;
}  // namespace engine

class StoryPage final {
public:
    static constexpr int kTagText = 3421;
    static constexpr int kTextZ = 2;
    static constexpr int kTextSize = 25;
    static constexpr float kLetterSeconds = 0.1f;
    static constexpr float kShowSeconds = 0.8f;
    static constexpr float kHideSeconds = 0.2f;
    static constexpr int kListenerPriority = -100;
    static const engine::Color3B kTextColor;

    // A typed letter: the label, the page shown up to and including it, whether it ends the typing.
    using LetterStep = std::function<void(engine::Label* label, const std::string& shown, bool last)>;
    struct TouchHandlers {
        std::function<bool(engine::Touch*, engine::Event*)> began;
        std::function<void(engine::Touch*, engine::Event*)> moved;
        std::function<void(engine::Touch*, engine::Event*)> ended;
        std::function<void(engine::Touch*, engine::Event*)> cancelled;
    };

    // settings[section]["scenario"], copied; empty (one log line) when the settings lack it.
    static engine::ValueMap script(const Common& screen, const char* section);
    // The line numbered `number`; null when the script has no such line (or it is no dictionary).
    static const engine::ValueMap* line(const engine::ValueMap& script, int number);
    static bool has(const engine::ValueMap& line, const char* key) { return line.count(key) != 0; }
    static std::string text(const engine::ValueMap& line, const char* key);

    // The page so far (the label tagged kTagText under the panel), a blank line and the passage;
    // just the passage on an empty page. `typedFrom` is the number of characters already shown.
    // Growable: a page has no length limit.
    static std::string joinPassage(const engine::Node& panel, const std::string& passage, size_t& typedFrom);
    // A new page label for the text, hanging from the panel's top centre; not yet added.
    static engine::LabelPtr makeLabel(Common& screen, const engine::Node& panel, const std::string& text);
    // Replaces the panel's children by a label of the page's first `typedFrom` characters and
    // types the rest: character i (from typedFrom on) gets the slot (i - typedFrom) x 0.1 s; blanks
    // draw nothing and get no step but keep their slot. The last drawn letter ends the typing; a
    // part with nothing to draw ends it at the first slot. The steps belong to the label, so
    // removing it drops them.
    static void typePage(Common& screen, engine::Node& panel, const std::string& page, size_t typedFrom,
                         const LetterStep& step);
    // Replaces the panel's children by a label of the whole page.
    static void showWholePage(Common& screen, engine::Node& panel, const std::string& page);

    // Fades the child of `background` that the value names in (or out); a name the layout lacks
    // is one log line.
    static void fadeIn(engine::Node* background, const std::string& child);
    static void fadeOut(engine::Node* background, const std::string& child);

    // A one-by-one listener that does not swallow, at the fixed priority ahead of every widget.
    // The handlers run only while the screen lives; once it is gone the listener takes itself out.
    static engine::TouchListenerPtr listen(Common& screen, TouchHandlers handlers);
    static void stopListening(engine::TouchListenerPtr& listener);

    // Sets the page and replaces the running scene by a new screen through a fade through black;
    // when the screen cannot be made the page goes back, this screen stays and one line is logged.
    static bool replaceScreen(int page, ScreenId screen, float fadeSeconds);

    // Characters (UTF-8 code points) of the text.
    static size_t characterCount(const std::string& text);
};
