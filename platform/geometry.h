#pragma once
// Points, sizes, rectangles, colours and 2D affine transforms. Points are y-up with the origin at
// the bottom-left, as the game's layout positions assume.

#include <algorithm>
#include <cstdint>

namespace engine {

struct Vec2 {
    float x = 0.0f;
    float y = 0.0f;
    constexpr Vec2() = default;
    constexpr Vec2(float px, float py) : x(px), y(py) {}
    constexpr Vec2 operator+(const Vec2& o) const { return {x + o.x, y + o.y}; }
    constexpr Vec2 operator-(const Vec2& o) const { return {x - o.x, y - o.y}; }
    constexpr Vec2 operator*(float s) const { return {x * s, y * s}; }
    constexpr bool operator==(const Vec2& o) const = default;
};

struct Size {
    float width = 0.0f;
    float height = 0.0f;
    constexpr Size() = default;
    constexpr Size(float w, float h) : width(w), height(h) {}
    constexpr bool operator==(const Size& o) const = default;
};

struct Rect {
    Vec2 origin;
    Size size;
    constexpr Rect() = default;
    constexpr Rect(float x, float y, float w, float h) : origin(x, y), size(w, h) {}
    constexpr float minX() const { return origin.x; }
    constexpr float minY() const { return origin.y; }
    constexpr float maxX() const { return origin.x + size.width; }
    constexpr float maxY() const { return origin.y + size.height; }
    constexpr bool containsPoint(const Vec2& p) const {
        return p.x >= minX() && p.x <= maxX() && p.y >= minY() && p.y <= maxY();
    }
    constexpr bool operator==(const Rect& o) const = default;
};

struct Color3B {
    uint8_t r = 255;
    uint8_t g = 255;
    uint8_t b = 255;
    constexpr bool operator==(const Color3B& o) const = default;
    static constexpr Color3B white() { return {255, 255, 255}; }
    static constexpr Color3B black() { return {0, 0, 0}; }
};

struct Color4B {
    uint8_t r = 255;
    uint8_t g = 255;
    uint8_t b = 255;
    uint8_t a = 255;
    constexpr bool operator==(const Color4B& o) const = default;
};

// x' = a*x + c*y + tx ; y' = b*x + d*y + ty
struct AffineTransform {
    float a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0;

    constexpr Vec2 apply(const Vec2& p) const { return {a * p.x + c * p.y + tx, b * p.x + d * p.y + ty}; }
    // this transform applied after `inner` (inner first, then this).
    constexpr AffineTransform after(const AffineTransform& inner) const {
        return {a * inner.a + c * inner.b,      b * inner.a + d * inner.b,
                a * inner.c + c * inner.d,      b * inner.c + d * inner.d,
                a * inner.tx + c * inner.ty + tx, b * inner.tx + d * inner.ty + ty};
    }
    AffineTransform inverted() const;
    static constexpr AffineTransform identity() { return {}; }
};

// The upright box around some points, as its lowest and highest corner.
struct Extent {
    Vec2 low;
    Vec2 high;
    constexpr Rect rect() const { return {low.x, low.y, high.x - low.x, high.y - low.y}; }
};

constexpr Extent extentOf(const Vec2 (&points)[4]) {
    Extent e{points[0], points[0]};
    for (const Vec2& p : points) {
        e.low = {std::min(e.low.x, p.x), std::min(e.low.y, p.y)};
        e.high = {std::max(e.high.x, p.x), std::max(e.high.y, p.y)};
    }
    return e;
}

// The upright box around `local` once transformed: larger than it when the transform turns it.
constexpr Rect boundsOf(const AffineTransform& t, const Rect& local) {
    const Vec2 corners[4] = {t.apply(local.origin), t.apply(Vec2(local.maxX(), local.minY())),
                             t.apply(Vec2(local.maxX(), local.maxY())), t.apply(Vec2(local.minX(), local.maxY()))};
    return extentOf(corners).rect();
}

}  // namespace engine
