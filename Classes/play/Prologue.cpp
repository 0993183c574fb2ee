#include "play/Prologue.h"

namespace {
const StoryPage::Kind kPrologue{"prologue", "Prologue.json", "prologue", /*secondPicture=*/true};
}  // namespace

engine::ScenePtr Prologue::createScene(const ScreenContext& context) {
    return createSceneWith<Prologue>("Prologue", context);
}

std::shared_ptr<Prologue> Prologue::create(const ScreenContext& context) {
    return createScreen<Prologue>("Prologue", context);
}

Prologue::Prologue(const ScreenContext& context) : StoryPage(context, kPrologue) {}

void Prologue::finishStory() { scenarioStart(kOpeningStory, kOpeningStoryPart); }

void Prologue::pageTouchCancelled(engine::Touch* touch, engine::Event* event) {
    Common::scenarioTouchCancelled(touch, event);
}
