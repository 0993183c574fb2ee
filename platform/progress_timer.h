#pragma once
// A sprite shown in part, from 0 to 100 percent: the life gauges. Bar type only: the shown part
// grows from the midpoint (0..1 of the sprite, y up) along the axes whose bar-change rate is 1; an
// axis with rate 0 is always shown whole. Midpoint (0, 0) with rate (1, 0) fills from the left edge.

#include <memory>

#include "platform/action.h"
#include "platform/node.h"
#include "platform/sprite.h"

namespace engine {

class ProgressTimer final : public Node {
public:
    enum class Type { Radial, Bar };  // Radial is drawn as Bar: the game uses bars only

    // Null when the sprite is null. The timer's content size is the sprite's; anchor the centre.
    static std::shared_ptr<ProgressTimer> create(const SpritePtr& sprite);
    explicit ProgressTimer(SpritePtr sprite);

    void setType(Type type) { type_ = type; }
    Type getType() const { return type_; }
    // Clamped to 0..100.
    void setPercentage(float percentage);
    float getPercentage() const { return percentage_; }
    void setMidpoint(const Vec2& midpoint);
    const Vec2& getMidpoint() const { return midpoint_; }
    void setBarChangeRate(const Vec2& rate);
    const Vec2& getBarChangeRate() const { return barChangeRate_; }
    void setSprite(const SpritePtr& sprite);
    const SpritePtr& getSprite() const { return sprite_; }
    // The shown part in fractions of the sprite (y up): min corner and max corner.
    Rect getShownFraction() const;

    void draw(Renderer& renderer, const DrawState& state) override;

private:
    SpritePtr sprite_;
    Type type_ = Type::Radial;
    float percentage_ = 0;
    Vec2 midpoint_{0.5f, 0.5f};
    Vec2 barChangeRate_{1, 1};
};

// Moves a progress timer's percentage to a target, from its value when the action starts.
class ProgressTo final : public ActionInterval {
public:
    static std::shared_ptr<ProgressTo> create(float duration, float toPercentage);
    ProgressTo(float duration, float toPercentage);
    ActionPtr clone() const override;
    void startWithTarget(Node* target) override;
    void update(float t) override;

private:
    float from_ = 0;
    float to_;
};

// Moves a progress timer's percentage from one value to another.
class ProgressFromTo final : public ActionInterval {
public:
    static std::shared_ptr<ProgressFromTo> create(float duration, float fromPercentage, float toPercentage);
    ProgressFromTo(float duration, float fromPercentage, float toPercentage);
    ActionPtr clone() const override;
    void update(float t) override;

private:
    float from_;
    float to_;
};

}  // namespace engine
