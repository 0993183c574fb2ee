#pragma once
// Scenes, plain layers, solid-colour layers and the fade-through-black transition.

#include <memory>

#include "platform/node.h"

namespace engine {

class Scene : public Node {
public:
    Scene();
    static std::shared_ptr<Scene> create();
};
using ScenePtr = std::shared_ptr<Scene>;

// A node the size of the window; screens derive from it.
class Layer : public Node {
public:
    Layer();
    static std::shared_ptr<Layer> create();
};

class LayerColor : public Layer {
public:
    static std::shared_ptr<LayerColor> create(const Color4B& color);
    static std::shared_ptr<LayerColor> create(const Color4B& color, float width, float height);
    explicit LayerColor(const Color4B& color);
    void draw(Renderer& renderer, const DrawState& state) override;

private:
    Color4B fill_;
};

// Replaces one scene by another through a colour: the old scene fades out over the first half,
// the new one fades in over the second half.
class TransitionFade final : public Scene {
public:
    static std::shared_ptr<TransitionFade> create(float duration, const ScenePtr& incoming,
                                                  const Color3B& color = Color3B::black());
    TransitionFade(float duration, ScenePtr incoming, const Color3B& color);

    void onEnter() override;
    void onExit() override;
    void visit(Renderer& renderer, const DrawState& state) override;
    const ScenePtr& getIncomingScene() const { return incoming_; }
    void setOutgoingScene(const ScenePtr& outgoing) { outgoing_ = outgoing; }

private:
    void finish();

    float duration_;
    double elapsed_ = 0;  // a float sum of frame steps ends a long fade a frame late
    ScenePtr incoming_;
    ScenePtr outgoing_;
    Color3B color_;
    bool finished_ = false;
};

}  // namespace engine
