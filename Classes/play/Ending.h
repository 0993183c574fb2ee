#pragma once
// The ending (story page): after the boss has been beaten, or replayed from the records screen, a
// text story over pictures. Each tap runs one line of the script: a passage typed letter by letter
// below the page, a page cleared, a picture faded in or out. Its last line goes back where the
// ending came from: the main screen with reincarnation opened, or the records screen.

#include <memory>
#include <string>

#include "frame/Common.h"
#include "platform/touch.h"

class Ending final : public Common {
public:
    // Where the ending goes back to (GameManager::endingReturnScene).
    static constexpr int kReturnToMain = 1;
    static constexpr int kReturnToRecords = 4;
    static constexpr float kReturnFadeSeconds = 2.0f;

    // A scene holding a new ending screen; null when it could not be made. Callers set the page to 5.
    static engine::ScenePtr createScene(const ScreenContext& context);
    static std::shared_ptr<Ending> create(const ScreenContext& context);

    explicit Ending(const ScreenContext& context);
    ~Ending() override = default;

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
    void showEndingLetter(engine::Label* label, const std::string& shown, bool last);

    // The ending turns its pages with the story player's handlers.
    bool scenarioTouchBegan(engine::Touch* touch, engine::Event* event) override;
    void scenarioTouchMoved(engine::Touch* touch, engine::Event* event) override;
    void scenarioTouchEnded(engine::Touch* touch, engine::Event* event) override;
    void scenarioTouchCancelled(engine::Touch* touch, engine::Event* event) override;

    // The script, the number of the line that runs next and the page shown so far.
    engine::ValueMap scenarioPart;
    int scenarioLineNo = 1;
    std::string scenarioText;
    // Plain pointers point into this screen's tree.
    engine::Widget* layoutText = nullptr;
    bool isTextTyping = false;
    engine::Widget* endingRoot = nullptr;
    engine::TouchListenerPtr touchListener;

private:
    // The script's last line: back to where the ending came from.
    void finish();
    bool ended_ = false;
};
