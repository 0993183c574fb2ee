#pragma once
// The prologue (story page): before the first game, or replayed from the records screen. Its last
// line hands this screen over to the story player for the opening story, whose end decides where
// the game goes.

#include <memory>

#include "play/StoryPage.h"

class Prologue final : public StoryPage {
public:
    // The opening story's part that follows the prologue.
    static constexpr int kOpeningStory = 0;
    static constexpr int kOpeningStoryPart = 5;

    // A scene holding a new prologue screen; null when it could not be made. Callers set the page to 5.
    static engine::ScenePtr createScene(const ScreenContext& context);
    static std::shared_ptr<Prologue> create(const ScreenContext& context);

    explicit Prologue(const ScreenContext& context);
    ~Prologue() override = default;

    engine::Widget* prologueRoot() const { return root(); }

private:
    // The opening story takes over.
    void finishStory() override;
    // A cancelled touch only reaches the story player's handler, which logs it.
    void pageTouchCancelled(engine::Touch* touch, engine::Event* event) override;
};
