#pragma once
// A story page (page 5): a text story over pictures, which the prologue and the ending are. Each
// tap runs one line of the script: a passage joined below the page after a blank line and typed
// letter by letter, a page cleared, pictures faded in or out. The last line is the screen's end,
// which each story page decides for itself.

#include <memory>
#include <string>

#include "frame/Common.h"
#include "platform/label.h"
#include "platform/touch.h"
#include "platform/value.h"

namespace engine {
class Widget;
}  // namespace engine

class StoryPage : public Common {
public:
    static constexpr int kTagText = 3421;
    static constexpr int kTextZ = 2;
    static constexpr int kTextSize = 25;
    static constexpr float kLetterSeconds = 0.1f;
    static constexpr float kShowSeconds = 0.8f;
    static constexpr float kHideSeconds = 0.2f;
    static constexpr int kListenerPriority = -100;
    static const engine::Color3B kTextColor;

    // What tells one story page from another.
    struct Kind {
        const char* name;           // in its log lines: "<name> touch began", ...
        const char* layoutFile;     // with "bg" > "layoutText" and the pictures under "bg"
        const char* scriptSection;  // settings[section]["scenario"]
        bool secondPicture;         // whether a line may fade in a "show2" picture too
    };

    StoryPage(const ScreenContext& context, const Kind& kind);
    ~StoryPage() override = default;

    bool setupScreen() override;
    void onScreenShown() override;
    void onScreenLeave() override;

    void startScenario();
    void updateScenario();
    void showText();
    void showTextAll();
    void addTouchEvent();
    void removeTouchEvent();
    // One typed letter: the label shows the page up to it; the last one ends the typing and moves
    // on to the next line.
    void showLetter(engine::Label* label, const std::string& shown, bool last);

    // The page's own handlers. They are not the story player's virtual ones: once a story has
    // taken this screen over, its listener must reach the story player's handlers.
    using Common::scenarioTouchBegan;
    using Common::scenarioTouchMoved;
    using Common::scenarioTouchEnded;
    using Common::scenarioTouchCancelled;
    bool scenarioTouchBegan(const engine::Touch* touch, const engine::Event* event);
    void scenarioTouchMoved(const engine::Touch* touch, const engine::Event* event);
    void scenarioTouchEnded(const engine::Touch* touch, const engine::Event* event);
    void scenarioTouchCancelled(const engine::Touch* touch, const engine::Event* event);

    // The script, the number of the line that runs next and the page shown so far.
    engine::ValueMap scenarioPart;
    int scenarioLineNo = 1;
    std::string scenarioText;
    // Plain pointers point into this screen's tree.
    engine::Widget* layoutText = nullptr;
    bool isTextTyping = false;
    engine::TouchListenerPtr touchListener;

protected:
    // The root of the layout; null until it is shown, or when it lacks its text panel.
    engine::Widget* root() const { return root_; }
    // The script's end line has run and the taps are gone: where the game goes next.
    virtual void finishStory() = 0;
    // A touch the system cancelled: the page's own handler unless a story page says otherwise.
    virtual void pageTouchCancelled(engine::Touch* touch, engine::Event* event);

private:
    void finish();
    void fadePictures(const engine::ValueMap& line);

    Kind kind_;
    engine::Widget* root_ = nullptr;
    bool ended_ = false;
};
