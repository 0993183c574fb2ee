/*
 * Provides window-sized scenes and layers, a colour-filled layer, and a scene that fades from one
 * scene to another through a colour. The fade is itself the running scene: it enters the incoming
 * one, draws one of the two under a coloured cover, and hands the incoming scene to the Director
 * at the end. If it is replaced early, it ends both scenes itself.
 */
#include "platform/scene.h"

#include <algorithm>

#include "platform/director.h"

namespace engine {

Scene::Scene() {
    // The scene is the design space itself: its node space is world space.
    setContentSize(Director::getInstance()->getWinSize());
}

std::shared_ptr<Scene> Scene::create() { return std::make_shared<Scene>(); }

Layer::Layer() { setContentSize(Director::getInstance()->getWinSize()); }

std::shared_ptr<Layer> Layer::create() { return std::make_shared<Layer>(); }

LayerColor::LayerColor(const Color4B& color) : fill_(color) {
    // The fill is split into the node's own colour and opacity, which the draw state then carries
    // into draw().
    setColor(Color3B{color.r, color.g, color.b});
    setOpacity(color.a);
}

std::shared_ptr<LayerColor> LayerColor::create(const Color4B& color) { return std::make_shared<LayerColor>(color); }

std::shared_ptr<LayerColor> LayerColor::create(const Color4B& color, float width, float height) {
    auto layer = std::make_shared<LayerColor>(color);
    layer->setContentSize(Size(width, height));
    return layer;
}

void LayerColor::draw(Renderer& renderer, const DrawState& state) {
    // Colour and opacity come through the draw state, so tint and fade actions act on the fill.
    const Color4B fill{state.color.r, state.color.g, state.color.b, 255};
    renderer.fillRect(Rect(0, 0, getContentSize().width, getContentSize().height), fill, state);
}

std::shared_ptr<TransitionFade> TransitionFade::create(float duration, const ScenePtr& incoming, const Color3B& color) {
    // The other methods use incoming_ without a null test, so a fade must not exist without one.
    if (!incoming) return nullptr;
    return std::make_shared<TransitionFade>(duration, incoming, color);
}

TransitionFade::TransitionFade(float duration, ScenePtr incoming, const Color3B& color)
    : duration_(std::max(0.0f, duration)), incoming_(std::move(incoming)), color_(color) {}

void TransitionFade::onEnter() {
    // Must come first: it marks this node as running, so the timer set below starts unpaused.
    Scene::onEnter();
    if (outgoing_) outgoing_->onExitTransitionDidStart();
    incoming_->onEnter();
    schedule(
        [this](float dt) {
            elapsed_ += dt;
            // The small tolerance absorbs rounding in the summed steps, which could otherwise cost
            // one more frame.
            if (elapsed_ + 1e-6 >= duration_) finish();
        },
        0.0f, "transitionFade");
}

void TransitionFade::finish() {
    if (finished_) return;
    // Set before the scenes are handed over, so a later onExit leaves the incoming scene alone.
    finished_ = true;
    unschedule("transitionFade");
    if (outgoing_) {
        outgoing_->onExit();
        outgoing_->cleanup();
        outgoing_.reset();
    }
    Director::getInstance()->finishTransition(incoming_);
}

void TransitionFade::onExit() {
    Scene::onExit();
    // Replaced before its end: the scenes it holds end with it.
    if (!finished_) {
        finished_ = true;
        if (outgoing_) {
            outgoing_->onExit();
            outgoing_->cleanup();
        }
        // The incoming scene may not have been entered yet, or may have left already; exit events
        // go to a running scene.
        if (incoming_->isRunning()) incoming_->onExit();
        incoming_->cleanup();
    }
}

void TransitionFade::visit(Renderer& renderer, const DrawState& state) {
    const float half = duration_ / 2;
    const float elapsed = static_cast<float>(elapsed_);
    const bool firstHalf = elapsed < half;
    Scene* shown = firstHalf ? outgoing_.get() : incoming_.get();
    if (shown != nullptr) shown->visit(renderer, state);
    // The cover rises to full at the midpoint, where the scenes swap, and falls again. With a
    // duration of 1 it is 0.5 at 0.25, 1 at 0.5 and 0.5 at 0.75. A zero duration shows the
    // incoming scene uncovered.
    float cover = half > 0 ? (firstHalf ? elapsed / half : 1.0f - (elapsed - half) / half) : 0.0f;
    cover = std::clamp(cover, 0.0f, 1.0f);
    DrawState overlay = state;
    overlay.opacity = cover;
    const Size win = Director::getInstance()->getWinSize();
    renderer.fillRect(Rect(0, 0, win.width, win.height), Color4B{color_.r, color_.g, color_.b, 255}, overlay);
}

}  // namespace engine
