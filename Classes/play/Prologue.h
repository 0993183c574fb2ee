#pragma once
// The prologue (story page): before the first game, or replayed from the records screen, a text
// story over pictures. Each tap runs one line of the script: a passage typed letter by letter
// below the page, a page cleared, pictures faded in or out. Its last line hands this screen over
// to the story player for the opening story, whose end decides where the game goes.

#include <memory>
#include <string>

#include "frame/Common.h"
#include "platform/touch.h"

class Prologue final : public Common {
public:
    // The opening story's part that follows the prologue.
    static constexpr int kOpeningStory = 0;
    static constexpr int kOpeningStoryPart = 5;

    // A scene holding a new prologue screen; null when it could not be made. Callers set the page to 5.
    static engine::ScenePtr createScene(const ScreenContext& context);
    static std::shared_ptr<Prologue> create(const ScreenContext& context);

    explicit Prologue(const ScreenContext& context);
    ~Prologue() override = default;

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
    void showPrologueLetter(engine::Label* label, const std::string& shown, bool last);

    // The prologue's own handlers. They are not the story player's virtual ones: once the opening
    // story has taken this screen over, its listener must reach the story player's handlers.
    using Common::scenarioTouchBegan;
    using Common::scenarioTouchMoved;
    using Common::scenarioTouchEnded;
    bool scenarioTouchBegan(const engine::Touch* touch, const engine::Event* event);
    void scenarioTouchMoved(const engine::Touch* touch, const engine::Event* event);
    void scenarioTouchEnded(const engine::Touch* touch, const engine::Event* event);

    // The script, the number of the line that runs next and the page shown so far.
    engine::ValueMap scenarioPart;
    int scenarioLineNo = 1;
    std::string scenarioText;
    // Plain pointers point into this screen's tree.
    engine::Widget* layoutText = nullptr;
    bool isTextTyping = false;
    engine::Widget* prologueRoot = nullptr;
    engine::TouchListenerPtr touchListener;

private:
    // The script's last line: the opening story takes over.
    void finish();
    bool ended_ = false;
};
