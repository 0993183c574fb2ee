/*
 * Keeps a stack of scenes, one of them running, and advances the game by one fixed step per call
 * of mainLoopStep. Scene changes are only recorded when asked for; setNextScene carries them out
 * near the end of a step, after actions and scheduled callbacks have run. A fade takes the running
 * slot as a scene of its own until finishTransition hands that slot to the scene it leads to.
 * Drawing is a separate call that visits the running scene.
 */
#include "platform/director.h"

#include "platform/frame_pump.h"
#include "platform/log.h"

namespace engine {
namespace {
std::unique_ptr<Director>& instance() {
    static std::unique_ptr<Director> director;
    return director;
}
}  // namespace

Director::Director() : view_(std::make_unique<View>()) {
    // A view handed to installView later keeps its own settings; this size is not applied to it.
    view_->setDesignResolutionSize(640, 1136, ResolutionPolicy::ShowAll);
}

Director::~Director() {
    // Scenes end before the scheduler and the action manager they use.
    next_.reset();
    if (running_ && running_->isRunning()) {
        running_->onExitTransitionDidStart();
        running_->onExit();
    }
    if (running_) running_->cleanup();
    running_.reset();
    stack_.clear();
    scheduler_.clear();
    actionManager_.clear();
}

Director* Director::getInstance() {
    if (!instance()) instance().reset(new Director());
    return instance().get();
}

bool Director::hasInstance() { return static_cast<bool>(instance()); }

void Director::destroyInstance() {
    if (!instance()) return;
    // Kept reachable while it is destroyed: nodes ending inside still unschedule from it.
    delete instance().get();
    (void)instance().release();
}

void Director::installView(std::unique_ptr<View> view) {
    view_ = std::move(view);
    viewInstalled_ = true;
}

Size Director::getWinSize() const { return view_->getWinSize(); }

void Director::setAnimationInterval(double seconds) {
    if (seconds > 0) animationInterval_ = seconds;
}

void Director::runWithScene(const ScenePtr& scene) {
    // Until the first step enters a scene both are empty, so a second call before it simply
    // overwrites the pending scene.
    if (running_ || !stack_.empty()) {
        logWarning("runWithScene: a scene already runs; replacing it");
        replaceScene(scene);
        return;
    }
    pushScene(scene);
}

void Director::replaceScene(const ScenePtr& scene) {
    if (!scene) {
        logError("replaceScene: no scene given; the running scene stays");
        return;
    }
    if (stack_.empty()) {
        pushScene(scene);
        return;
    }
    // One request is held at a time: a later one in the same step overwrites this scene and both
    // flags.
    next_ = scene;
    nextIsPush_ = false;
    nextIsPop_ = false;
}

void Director::pushScene(const ScenePtr& scene) {
    if (!scene) return;
    next_ = scene;
    nextIsPush_ = true;
    nextIsPop_ = false;
}

void Director::popScene() {
    if (stack_.size() <= 1) {
        logWarning("popScene: nothing under the running scene");
        return;
    }
    // With A under B on the stack, size is 2 and index 0 gives A. B stays on top until
    // setNextScene removes it.
    next_ = stack_[stack_.size() - 2];
    nextIsPush_ = false;
    nextIsPop_ = true;
}

void Director::setNextScene() {
    // Taken out before any scene callback runs, so a change requested from onExit or onEnter stays
    // in next_ for the following step.
    ScenePtr incoming = std::move(next_);
    next_.reset();
    const bool push = nextIsPush_;
    const bool pop = nextIsPop_;
    ScenePtr outgoing = running_;

    auto* fade = dynamic_cast<TransitionFade*>(incoming.get());
    if (fade != nullptr && outgoing) {
        // The transition takes over the outgoing scene and ends it when it is done.
        fade->setOutgoingScene(outgoing);
        stack_.back() = incoming;
        running_ = incoming;
        running_->onEnter();
        running_->onEnterTransitionDidFinish();
        return;
    }

    if (outgoing) {
        outgoing->onExitTransitionDidStart();
        outgoing->onExit();
        // A scene that is pushed over stays on the stack and enters again after a pop, so it is
        // exited but not cleaned up.
        if (!push) outgoing->cleanup();
    }
    if (push) {
        stack_.push_back(incoming);
    } else if (pop) {
        stack_.pop_back();
    } else if (!stack_.empty()) {
        stack_.back() = incoming;
    } else {
        stack_.push_back(incoming);
    }
    running_ = incoming;
    running_->onEnter();
    running_->onEnterTransitionDidFinish();
}

void Director::finishTransition(const ScenePtr& incoming) {
    // The incoming scene entered when the transition began; it only learns that it is shown.
    ScenePtr transition = running_;
    // The stack and running_ both let go of the transition here; the local reference keeps it
    // alive until its cleanup.
    if (!stack_.empty()) stack_.back() = incoming;
    running_ = incoming;
    incoming->onEnterTransitionDidFinish();
    if (transition) transition->cleanup();
}

void Director::mainLoopStep() {
    if (!animating_) return;
    // The configured interval, not measured time, so each step advances the game by the same
    // amount.
    const float dt = static_cast<float>(animationInterval_);
    FramePump::runFrameStart();
    scheduler_.beginFrame();
    actionManager_.update(dt);
    scheduler_.update(dt);
    if (next_) setNextScene();
    ++totalFrames_;
}

void Director::drawScene(Renderer& renderer) {
    if (!running_) return;
    DrawState root;
    running_->visit(renderer, root);
}

}  // namespace engine
