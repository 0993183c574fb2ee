#pragma once
// Owns the running scene and steps the world in fixed frames. A scene change asked for during a
// frame takes effect between frames. While drawing is stopped (the app is in the background) the
// frame loop runs no frames, and restarting it does not replay the frames it missed.

#include <memory>
#include <vector>

#include "platform/action.h"
#include "platform/scene.h"
#include "platform/scheduler.h"
#include "platform/view.h"

namespace engine {

class Director final {
public:
    static Director* getInstance();
    static bool hasInstance();
    // Ends the running scene and every timer and action; the next getInstance starts afresh.
    static void destroyInstance();
    ~Director();

    Scheduler& getScheduler() { return scheduler_; }
    ActionManager& getActionManager() { return actionManager_; }

    // The view; a default 640x1136 one exists until the application installs its own.
    View* getOpenGLView() { return view_.get(); }
    void setOpenGLView(std::unique_ptr<View> view) { view_ = std::move(view); }
    bool hasInstalledView() const { return viewInstalled_; }
    void installView(std::unique_ptr<View> view);
    // Design points visible in the window.
    Size getWinSize() const;
    float getContentScaleFactor() const { return contentScaleFactor_; }
    void setContentScaleFactor(float factor) { contentScaleFactor_ = factor; }
    void setDisplayStats(bool on) { displayStats_ = on; }
    bool isDisplayStats() const { return displayStats_; }

    void runWithScene(const ScenePtr& scene);
    void replaceScene(const ScenePtr& scene);
    void pushScene(const ScenePtr& scene);
    void popScene();
    Scene* getRunningScene() const { return running_.get(); }
    // The scene that will run after this frame, if a change is pending.
    Scene* getNextScene() const { return next_.get(); }
    size_t getSceneStackSize() const { return stack_.size(); }

    // Fixed step of the frame loop, in seconds (1/60 by default).
    double getAnimationInterval() const { return animationInterval_; }
    void setAnimationInterval(double seconds);
    void stopAnimation() { animating_ = false; }
    void startAnimation() { animating_ = true; }
    bool isAnimating() const { return animating_; }

    // One frame: queued engine-thread work and polls, actions, timers, then a pending scene change.
    void mainLoopStep();
    void drawScene(Renderer& renderer);
    uint64_t getTotalFrames() const { return totalFrames_; }

    // Called by a transition when it has run its course.
    void finishTransition(const ScenePtr& incoming);

private:
    Director();
    void setNextScene();

    Scheduler scheduler_;
    ActionManager actionManager_;
    std::unique_ptr<View> view_;
    bool viewInstalled_ = false;
    float contentScaleFactor_ = 1.0f;
    bool displayStats_ = false;
    std::vector<ScenePtr> stack_;  // the running scene is the last
    ScenePtr running_;
    ScenePtr next_;
    bool nextIsPush_ = false;
    bool nextIsPop_ = false;
    double animationInterval_ = 1.0 / 60.0;
    bool animating_ = true;
    uint64_t totalFrames_ = 0;
};

}  // namespace engine
