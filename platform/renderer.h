#pragma once
// What the node tree asks of a drawing backend. The SDL backend draws into a window or an
// off-screen surface; a null backend draws nothing.

#include <cstdint>

#include "platform/geometry.h"

namespace engine {

class Texture;

struct DrawState {
    AffineTransform transform;  // node space to design points
    Color3B color;              // displayed colour (tint)
    float opacity = 1.0f;       // displayed opacity, 0..1, already cascaded
};

class Renderer {
public:
    virtual ~Renderer() = default;
    // Draws the part `source` (texture pixels, y down) of a texture over the node-space rectangle `quad`.
    virtual void drawTexture(const Texture& texture, const Rect& source, const Rect& quad, const DrawState& state) = 0;
    // Fills the node-space rectangle with a colour; the colour's alpha is multiplied by the opacity.
    virtual void fillRect(const Rect& quad, const Color4B& color, const DrawState& state) = 0;
    // Restricts drawing to a node-space rectangle (scroll views); calls nest.
    virtual void pushClip(const Rect& quad, const DrawState& state) = 0;
    virtual void popClip() = 0;
    // Whether a label should come as one picture in its colour rather than a tinted draw per glyph:
    // for a backend whose cost is per draw and per tinted pixel (SDL's software renderer).
    virtual bool wantsPictures() const { return false; }
    // The node whose draws come next (its arrival order), so a backend can tell what each node
    // showed; widgets' own texts count as the widget's.
    virtual void setDrawOwner(uint64_t /*nodeId*/) {}
};

}  // namespace engine
