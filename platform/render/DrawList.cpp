#include "platform/render/DrawList.h"

#include <algorithm>

namespace engine {
namespace {

// Covers smaller than this are not worth the test: they hide little.
constexpr int kSmallestCover = 32 * 32;
// The parts a box is cut into while testing, at most: an odd layout gives up, and draws.
constexpr int kMostParts = 64;

int area(const DrawList::Box& b) { return b.empty() ? 0 : (b.x1 - b.x0) * (b.y1 - b.y0); }

// Adds to `left` the parts of `box` outside the union of covers[from...]. A cover that only cuts
// the box leaves up to four parts around it, each tested against the covers after it. False when
// the layout is too odd to follow (`left` then holds what was found so far, not all).
bool uncoveredParts(const DrawList::Box& box, const std::vector<DrawList::Box>& covers, size_t from,
                    std::vector<DrawList::Box>& left, int& partsLeft) {
    if (--partsLeft < 0) return false;
    for (size_t i = from; i < covers.size(); ++i) {
        const DrawList::Box& c = covers[i];
        const DrawList::Box overlap = c.intersection(box);
        if (overlap.empty()) continue;
        if (c.contains(box)) return true;
        const DrawList::Box parts[4] = {
            {box.x0, box.y0, box.x1, overlap.y0},          // above
            {box.x0, overlap.y1, box.x1, box.y1},          // below
            {box.x0, overlap.y0, overlap.x0, overlap.y1},  // left
            {overlap.x1, overlap.y0, box.x1, overlap.y1},  // right
        };
        for (const DrawList::Box& part : parts) {
            if (!part.empty() && !uncoveredParts(part, covers, i + 1, left, partsLeft)) return false;
        }
        return true;
    }
    left.push_back(box);
    return true;
}

}  // namespace

DrawList::Box DrawList::Box::intersection(const Box& other) const {
    return Box{std::max(x0, other.x0), std::max(y0, other.y0), std::min(x1, other.x1), std::min(y1, other.y1)};
}

void DrawList::clear() {
    draws_.clear();
    clips_.clear();
    clip_ = -1;
}

int DrawList::addClip(const Box& clip) {
    clips_.push_back(clip);
    clip_ = static_cast<int>(clips_.size()) - 1;
    return clip_;
}

void DrawList::add(const Draw& draw) { draws_.push_back(Held{draw, clip_, false, {}}); }

void DrawList::findHidden() {
    // Walked from the last draw back: each is tested against the opaque ones drawn after it.
    std::vector<Box> covers;
    std::vector<Box> left;
    for (size_t i = draws_.size(); i-- > 0;) {
        Held& held = draws_[i];
        const Draw& draw = held.draw;
        left.clear();
        int partsLeft = kMostParts;
        const bool followed = !draw.shown.empty() && uncoveredParts(draw.shown, covers, 0, left, partsLeft);
        held.hidden = draw.shown.empty() || (followed && left.empty());
        if (held.hidden) continue;
        // A fill of whole pixels is cut down to the parts that still show (a background under the screen).
        if (draw.kind == Draw::Kind::Fill && wholePixels_ && followed) {
            const Box filled = wholePixelsOf(draw.target);
            for (const Box& part : left) {
                const Box shown = part.intersection(filled);
                if (!shown.empty()) held.fillParts.push_back(shown);
            }
            held.hidden = held.fillParts.empty();
        }
        if (area(draw.covers) >= kSmallestCover) covers.push_back(draw.covers);
    }
}

DrawList::Box DrawList::wholePixelsOf(const SDL_FRect& target) {
    // As the software renderer cuts the corners of what it draws to whole numbers.
    const int x = static_cast<int>(target.x), y = static_cast<int>(target.y);
    return Box{x, y, x + static_cast<int>(target.w), y + static_cast<int>(target.h)};
}

size_t DrawList::run(SDL_Renderer* renderer) {
    findHidden();
    if (keepOutcomes_) {
        outcomes_.clear();
        for (const Held& held : draws_) outcomes_.push_back(Outcome{held.draw.owner, !held.hidden});
    }
    int applied = -2;  // neither a clip nor none
    size_t issued = 0;
    for (const Held& held : draws_) {
        if (held.hidden) continue;
        if (held.clip != applied) {
            applied = held.clip;
            applyClip(renderer, applied);
        }
        issue(renderer, held);
        if (held.draw.counted) ++issued;
    }
    clear();
    return issued;
}

void DrawList::applyClip(SDL_Renderer* renderer, int clip) const {
    if (clip < 0) {
        SDL_RenderSetClipRect(renderer, nullptr);
        return;
    }
    const Box& c = clips_[static_cast<size_t>(clip)];
    // SDL treats an empty clip rectangle as "no clip"; an empty clip must hide everything.
    const SDL_Rect rect = c.empty() ? SDL_Rect{-2, -2, 1, 1} : SDL_Rect{c.x0, c.y0, c.x1 - c.x0, c.y1 - c.y0};
    SDL_RenderSetClipRect(renderer, &rect);
}

void DrawList::issue(SDL_Renderer* renderer, const Held& held) const {
    const Draw& draw = held.draw;
    switch (draw.kind) {
        case Draw::Kind::Copy:
        case Draw::Kind::CopyMirrored: {
            SDL_SetTextureBlendMode(draw.texture, draw.blend);
            SDL_SetTextureColorMod(draw.texture, draw.color.r, draw.color.g, draw.color.b);
            SDL_SetTextureAlphaMod(draw.texture, draw.color.a);
            const SDL_Rect* source = draw.wholeTexture ? nullptr : &draw.source;
            if (draw.kind == Draw::Kind::Copy) {
                SDL_RenderCopyF(renderer, draw.texture, source, &draw.target);
            } else {
                SDL_RenderCopyExF(renderer, draw.texture, source, &draw.target, 0.0, nullptr,
                                  static_cast<SDL_RendererFlip>(draw.flip));
            }
            break;
        }
        case Draw::Kind::Geometry:
            SDL_SetTextureBlendMode(draw.texture, SDL_BLENDMODE_BLEND);
            SDL_SetTextureColorMod(draw.texture, 255, 255, 255);
            SDL_SetTextureAlphaMod(draw.texture, 255);
            SDL_RenderGeometry(renderer, draw.texture, draw.vertices.data(), draw.vertexCount, draw.indices, draw.indexCount);
            break;
        case Draw::Kind::Fill: {
            SDL_SetRenderDrawBlendMode(renderer, draw.blend);
            SDL_SetRenderDrawColor(renderer, draw.color.r, draw.color.g, draw.color.b, draw.color.a);
            if (held.fillParts.empty()) {
                SDL_RenderFillRectF(renderer, &draw.target);
            } else {
                for (const Box& part : held.fillParts) {
                    const SDL_Rect rect{part.x0, part.y0, part.x1 - part.x0, part.y1 - part.y0};
                    SDL_RenderFillRect(renderer, &rect);
                }
            }
            SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_BLEND);
            break;
        }
        case Draw::Kind::FillGeometry:
            SDL_RenderGeometry(renderer, nullptr, draw.vertices.data(), draw.vertexCount, draw.indices, draw.indexCount);
            break;
    }
}

}  // namespace engine
