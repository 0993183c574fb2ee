#include "play/Ending.h"

#include "frame/ScreenMakers.h"
#include "platform/director.h"
#include "platform/log.h"
#include "platform/scene.h"
#include "platform/store.h"
#include "services/GameManager.h"
#include "services/StoreKeys.h"

using common::StoreKeys;

namespace {
const StoryPage::Kind kEnding{"ending", "Ending.json", "ending", /*secondPicture=*/false};
constexpr int kPageMain = 1;
constexpr int kPageRecords = 4;

// Replaces the running scene by a new screen through a fade through black; when the screen cannot
// be made this screen stays and one line is logged.
void replaceScreen(int page, ScreenId screen, float fadeSeconds) {
    engine::ScenePtr next = ScreenMakers::make(screen);
    if (!next) {
        engine::logError("story page: the screen of page %d could not be made; this screen stays", page);
        return;
    }
    engine::Director::getInstance()->replaceScene(engine::TransitionFade::create(fadeSeconds, next));
}

const engine::Touch* readOnly(engine::Touch* touch) { return touch; }
const engine::Event* readOnly(engine::Event* event) { return event; }
}  // namespace

engine::ScenePtr Ending::createScene(const ScreenContext& context) {
    return createSceneWith<Ending>("Ending", context);
}

std::shared_ptr<Ending> Ending::create(const ScreenContext& context) {
    return createScreen<Ending>("Ending", context);
}

Ending::Ending(const ScreenContext& context) : StoryPage(context, kEnding) {}

void Ending::finishStory() {
    GameManager& game = *GameManager::getInstance();
    switch (game.endingReturnScene) {
        case kReturnToRecords:
            // A replay changes nothing persisted. The records screen stands bare for now.
            replaceScreen(kPageRecords, ScreenId::Records, kReturnFadeSeconds);
            return;
        case kReturnToMain:
            userDefault->setBoolForKey(StoreKeys::kBossBattle, false);
            userDefault->setBoolForKey(StoreKeys::kReincarnationPossible, true);
            userDefault->setBoolForKey(StoreKeys::kShowEnding, true);
            userDefault->flush();
            game.isEndingFinished = true;
            break;
        default:
            engine::logWarning("ending: no known origin (%d); back to the main screen without its flags",
                               game.endingReturnScene);
            break;
    }
    replaceScreen(kPageMain, ScreenId::Main, kReturnFadeSeconds);
}

bool Ending::scenarioTouchBegan(engine::Touch* touch, engine::Event* event) {
    return StoryPage::scenarioTouchBegan(readOnly(touch), readOnly(event));
}

void Ending::scenarioTouchMoved(engine::Touch* touch, engine::Event* event) {
    StoryPage::scenarioTouchMoved(readOnly(touch), readOnly(event));
}

void Ending::scenarioTouchEnded(engine::Touch* touch, engine::Event* event) {
    StoryPage::scenarioTouchEnded(readOnly(touch), readOnly(event));
}

void Ending::scenarioTouchCancelled(engine::Touch* touch, engine::Event* event) {
    StoryPage::scenarioTouchCancelled(readOnly(touch), readOnly(event));
}
