#pragma once
// The ending (story page): after the boss has been beaten, or replayed from the records screen.
// Its last line goes back where the ending came from: the main screen with reincarnation opened,
// or the records screen.

#include <memory>

#include "play/StoryPage.h"

class Ending final : public StoryPage {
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

    engine::Widget* endingRoot() const { return root(); }

    // A story played on the ending would turn its pages with the story player's handlers.
    bool scenarioTouchBegan(engine::Touch* touch, engine::Event* event) override;
    void scenarioTouchMoved(engine::Touch* touch, engine::Event* event) override;
    void scenarioTouchEnded(engine::Touch* touch, engine::Event* event) override;
    void scenarioTouchCancelled(engine::Touch* touch, engine::Event* event) override;

private:
    // Back to where the ending came from.
    void finishStory() override;
};
