#include "platform/progress_timer.h"

#include <algorithm>

namespace engine {
namespace {
Vec2 clamp01(const Vec2& v) { return Vec2(std::clamp(v.x, 0.0f, 1.0f), std::clamp(v.y, 0.0f, 1.0f)); }
}  // namespace

std::shared_ptr<ProgressTimer> ProgressTimer::create(const SpritePtr& sprite) {
    if (!sprite) return nullptr;
    return std::make_shared<ProgressTimer>(sprite);
}

ProgressTimer::ProgressTimer(SpritePtr sprite) {
    setAnchorPoint(Vec2(0.5f, 0.5f));
    setSprite(sprite);
}

void ProgressTimer::setSprite(const SpritePtr& sprite) {
    sprite_ = sprite;
    setContentSize(sprite_ ? sprite_->getContentSize() : Size());
}

void ProgressTimer::setPercentage(float percentage) { percentage_ = std::clamp(percentage, 0.0f, 100.0f); }
void ProgressTimer::setMidpoint(const Vec2& midpoint) { midpoint_ = clamp01(midpoint); }
void ProgressTimer::setBarChangeRate(const Vec2& rate) { barChangeRate_ = clamp01(rate); }

Rect ProgressTimer::getShownFraction() const {
    // Along an axis of rate r the shown length is (1 - r) + r * alpha, centred on the midpoint and
    // pushed back inside the sprite where it would stick out.
    const float alpha = percentage_ / 100.0f;
    const Vec2 half((1.0f - barChangeRate_.x + alpha * barChangeRate_.x) * 0.5f,
                    (1.0f - barChangeRate_.y + alpha * barChangeRate_.y) * 0.5f);
    Vec2 lo = midpoint_ - half;
    Vec2 hi = midpoint_ + half;
    auto fit = [](float& low, float& high) {
        if (low < 0) {
            high -= low;
            low = 0;
        }
        if (high > 1) {
            low -= high - 1;
            high = 1;
        }
    };
    fit(lo.x, hi.x);
    fit(lo.y, hi.y);
    return Rect(lo.x, lo.y, hi.x - lo.x, hi.y - lo.y);
}

void ProgressTimer::draw(Renderer& renderer, const DrawState& state) {
    if (!sprite_ || !sprite_->getTexture()) return;
    const Rect shown = getShownFraction();
    if (shown.size.width <= 0 || shown.size.height <= 0) return;
    const Size& size = getContentSize();
    const Rect& tex = sprite_->getTextureRect();
    // Fractions are y up; texture rows run down from the top of the frame.
    float u0 = shown.minX(), u1 = shown.maxX();
    float v0 = 1.0f - shown.maxY(), v1 = 1.0f - shown.minY();
    if (sprite_->isFlippedX()) {
        u0 = 1.0f - u0;
        u1 = 1.0f - u1;
    }
    if (sprite_->isFlippedY()) {
        v0 = 1.0f - v0;
        v1 = 1.0f - v1;
    }
    const Rect source(tex.minX() + u0 * tex.size.width, tex.minY() + v0 * tex.size.height, (u1 - u0) * tex.size.width,
                      (v1 - v0) * tex.size.height);
    const Rect quad(shown.minX() * size.width, shown.minY() * size.height, shown.size.width * size.width,
                    shown.size.height * size.height);
    // The sprite's own tint and opacity apply on top of the timer's, as its picture is drawn here.
    DrawState drawn = state;
    const Color3B& tint = sprite_->getColor();
    drawn.color = Color3B{static_cast<uint8_t>(state.color.r * tint.r / 255), static_cast<uint8_t>(state.color.g * tint.g / 255),
                          static_cast<uint8_t>(state.color.b * tint.b / 255)};
    drawn.opacity = state.opacity * (sprite_->getOpacity() / 255.0f);
    renderer.drawTexture(*sprite_->getTexture(), source, quad, drawn);
}

}  // namespace engine
