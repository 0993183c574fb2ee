#pragma once
// The page of the screen the player sees or is about to see: the screen of a scene change still
// pending, else of the running scene, looking through a fade to the screen it brings in.

#include "frame/Common.h"
#include "platform/director.h"
#include "platform/scene.h"

namespace testing_support {

// -1 when no screen is shown or coming.
inline int shownPage() {
    auto* director = engine::Director::getInstance();
    engine::Scene* scene = director->getNextScene() != nullptr ? director->getNextScene() : director->getRunningScene();
    if (auto* fade = dynamic_cast<engine::TransitionFade*>(scene)) scene = fade->getIncomingScene().get();
    if (scene == nullptr) return -1;
    for (const auto& child : scene->getChildren()) {
        if (auto* screen = dynamic_cast<Common*>(child.get())) return screen->page();
    }
    return -1;
}

}  // namespace testing_support
