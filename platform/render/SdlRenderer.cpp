/*
 * Turns the scene's draw calls into SDL ones through a queue: drawTexture, fillRect and pushClip
 * map design coordinates to pixels and add entries to drawList_, and no drawing reaches SDL until
 * flush runs the list. A frame starts with clear, which resets the clips and the queue and queues
 * the background, and ends with present or flush. Textures are uploaded on first visible use and
 * kept by id in uploaded_ until a later clear finds their Texture gone. With SDL's software
 * renderer prepared_ is set, and its presence also selects the upload path and the edge rules.
 */
#include "platform/sdl_renderer.h"

#include <SDL.h>

#include <algorithm>
#include <array>
#include <cmath>

#include "platform/director.h"
#include "platform/log.h"
#include "platform/render/PreparedCopies.h"
#include "platform/view.h"

namespace engine {

namespace {
// Slack for rotation terms that float arithmetic leaves slightly off zero, as after a full turn.
constexpr float kAxisEpsilon = 1e-5f;

// Clamps before scaling, so 1.2 gives 255 instead of wrapping round; 0.5 becomes 127.5 and rounds
// up to 128.
uint8_t toByte(float v) { return static_cast<uint8_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f)); }

SDL_Color vertexColor(const Color3B& tint, float alpha) { return SDL_Color{tint.r, tint.g, tint.b, toByte(alpha)}; }

// Looks at the shear terms only, so mirroring by a negative scale still counts as aligned, while a
// quarter turn, whose b and c are not zero, does not.
bool isAxisAligned(const AffineTransform& t) { return std::fabs(t.b) < kAxisEpsilon && std::fabs(t.c) < kAxisEpsilon; }
}  // namespace

PixelMapping PixelMapping::fromView(const View& view) {
    return PixelMapping{view.getScaleX(), view.getScaleY(), view.getViewportOrigin(), view.getWinSize().height};
}

// A null renderer is accepted: the drawing methods then return early. The renderer's own flags,
// not the caller, decide whether the software paths are used.
SdlRenderer::SdlRenderer(SDL_Renderer* renderer, bool owned) : renderer_(renderer), owned_(owned) {
    if (renderer_ == nullptr) return;
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
    SDL_GetRendererOutputSize(renderer_, &outputWidth_, &outputHeight_);
    SDL_RendererInfo info;
    if (SDL_GetRendererInfo(renderer_, &info) == 0 && (info.flags & SDL_RENDERER_SOFTWARE) != 0) {
        prepared_ = std::make_unique<PreparedCopies>(renderer_);
        drawList_.setWholePixels(true);
    }
}

// Textures belong to the SDL renderer, so the prepared copies and the uploads go before it. A
// renderer that is not owned must still be alive at this point, since the textures are destroyed
// through it.
SdlRenderer::~SdlRenderer() {
    prepared_.reset();
    for (auto& [id, entry] : uploaded_) SDL_DestroyTexture(entry.sdlTexture);
    if (owned_ && renderer_ != nullptr) SDL_DestroyRenderer(renderer_);
}

size_t SdlRenderer::getPreparedCopyCount() const { return prepared_ ? prepared_->size() : 0; }

void SdlRenderer::useDirectorView() { followDirectorView_ = true; }

// Fixes the mapping by hand and stops following the director's view, which would otherwise
// overwrite it at the next clear.
void SdlRenderer::setMapping(const PixelMapping& mapping) {
    followDirectorView_ = false;
    mapping_ = mapping;
}

// Run at the start of each frame. Without a view the last mapping stays in force.
void SdlRenderer::refreshMapping() {
    if (!followDirectorView_ || renderer_ == nullptr) return;
    const View* view = Director::getInstance()->getOpenGLView();
    if (view == nullptr) return;
    mapping_ = PixelMapping::fromView(*view);
    // A window whose drawable is larger than its size in screen units (high-density displays).
    int outW = 0, outH = 0;
    SDL_GetRendererOutputSize(renderer_, &outW, &outH);
    const Size frame = view->getFrameSize();
    if (outW > 0 && outH > 0 && frame.width > 0 && frame.height > 0) {
        // With a drawable 2000 pixels wide for a frame 1000 units wide, kx is 2. The origin is
        // scaled as well as the scale, or the picture would sit off its place in the window.
        const float kx = static_cast<float>(outW) / frame.width;
        const float ky = static_cast<float>(outH) / frame.height;
        mapping_.scaleX *= kx;
        mapping_.scaleY *= ky;
        mapping_.origin = Vec2(mapping_.origin.x * kx, mapping_.origin.y * ky);
    }
}

// Design coordinates grow upwards and pixels downwards, so y is measured from the design's top:
// with height 640, scale 2 and origin 10, a y of 600 lands on pixel row 10 + 40 * 2 = 90.
Vec2 SdlRenderer::toPixels(const Vec2& p) const {
    return Vec2(mapping_.origin.x + p.x * mapping_.scaleX, mapping_.origin.y + (mapping_.designHeight - p.y) * mapping_.scaleY);
}

void SdlRenderer::renderFrame(const Color4B& background) {
    clear(background);
    Director::getInstance()->drawScene(*this);
    present();
}

void SdlRenderer::clear(const Color4B& color) {
    if (renderer_ == nullptr) return;
    refreshMapping();
    // Read anew each frame, as the output can change size; viewBox limits the frame's draws to
    // these numbers.
    SDL_GetRendererOutputSize(renderer_, &outputWidth_, &outputHeight_);
    // Dead uploads go only here, between frames: queued draws hold bare SDL_Texture pointers, so
    // destroying one before the list has run would leave them dangling. The old list is dropped
    // below without being run again.
    dropDeadTextures();
    if (prepared_) prepared_->endFrame();
    // Both clip stacks and the list are emptied together, because clipIndices_ holds positions
    // that the list handed out.
    clips_.clear();
    clipIndices_.clear();
    drawList_.clear();
    owner_ = 0;
    SDL_RenderSetClipRect(renderer_, nullptr);
    // The clearing is the frame's first fill: what the frame then covers wholly, it leaves alone.
    DrawList::Draw clearing;
    clearing.kind = DrawList::Draw::Kind::Fill;
    clearing.target = SDL_FRect{0, 0, static_cast<float>(outputWidth_), static_cast<float>(outputHeight_)};
    clearing.color = SDL_Color{color.r, color.g, color.b, color.a};
    // Unblended, so a transparent background really replaces the old pixels; blended, a colour
    // with alpha 0 would leave them standing.
    clearing.blend = SDL_BLENDMODE_NONE;
    clearing.shown = clearing.covers = DrawList::Box{0, 0, outputWidth_, outputHeight_};
    // Keeps the background out of the draw call count.
    clearing.counted = false;
    drawList_.add(clearing);
    drawCalls_ = 0;
}

// The queue must be run first, or SDL would show a frame without the draws still waiting in it.
void SdlRenderer::present() {
    if (renderer_ == nullptr) return;
    flush();
    SDL_RenderPresent(renderer_);
}

void SdlRenderer::dropDeadTextures() {
    for (auto it = uploaded_.begin(); it != uploaded_.end();) {
        if (it->second.texture.expired()) {
            SDL_DestroyTexture(it->second.sdlTexture);
            // erase returns the next entry, so the loop steps forward itself only when it keeps
            // one.
            it = uploaded_.erase(it);
        } else {
            ++it;
        }
    }
}

// Finds the texture's upload or makes it. A failure is logged and not remembered, so the next draw
// of that texture tries again; callers then skip the draw.
SdlRenderer::Uploaded* SdlRenderer::uploadedFor(const Texture& texture) {
    if (auto it = uploaded_.find(texture.getId()); it != uploaded_.end()) return &it->second;
    SDL_Texture* made = prepared_ ? uploadConverted(texture) : SDL_CreateTextureFromSurface(renderer_, texture.getSurface());
    if (made == nullptr) {
        logError("SdlRenderer: cannot upload a %dx%d texture: %s", texture.getPixelsWide(), texture.getPixelsHigh(),
                 SDL_GetError());
        return nullptr;
    }
    SDL_SetTextureBlendMode(made, SDL_BLENDMODE_BLEND);
    SDL_SetTextureScaleMode(made, SDL_ScaleModeLinear);
    // The weak reference lets the upload notice the Texture's end without prolonging its life. It
    // works only for a Texture owned by a shared_ptr; otherwise it counts as expired at the next
    // clear.
    return &(uploaded_[texture.getId()] = Uploaded{texture.weak_from_this(), made, {}});
}

SDL_Texture* SdlRenderer::uploadConverted(const Texture& texture) {
    // The software renderer keeps its own copy of the pixels: they are converted straight into it,
    // with no picture-sized scratch copy (a large one freed leaves the heap grown).
    const SDL_Surface* pixels = texture.getSurface();
    SDL_Texture* made = SDL_CreateTexture(renderer_, kTextureFormat, SDL_TEXTUREACCESS_STREAMING, pixels->w, pixels->h);
    if (made == nullptr) return nullptr;
    void* target = nullptr;
    int pitch = 0;
    // The lock supplies the row pitch, which may exceed the width times four, so the conversion
    // takes it rather than computing one. If either step fails the half-made texture is destroyed.
    if (SDL_LockTexture(made, nullptr, &target, &pitch) != 0 ||
        SDL_ConvertPixels(pixels->w, pixels->h, pixels->format->format, pixels->pixels, pixels->pitch, kTextureFormat, target,
                          pitch) != 0) {
        SDL_DestroyTexture(made);
        return nullptr;
    }
    SDL_UnlockTexture(made);
    return made;
}

// Asks the texture once per source rectangle and stores the answer with the upload, so both vanish
// together. Sheets hold many frames, and one may be opaque while its neighbour is not.
bool SdlRenderer::isOpaque(Uploaded& uploaded, const Texture& texture, const SDL_Rect& source) {
    const std::array<int, 4> key{source.x, source.y, source.w, source.h};
    auto it = uploaded.opaqueRegions.find(key);
    if (it == uploaded.opaqueRegions.end()) {
        it = uploaded.opaqueRegions.emplace(key, texture.isOpaqueIn(source.x, source.y, source.w, source.h)).first;
    }
    return it->second;
}

// The part of the output that may be painted now. Only the innermost clip is needed, as pushClip
// has already cut it to those around it.
DrawList::Box SdlRenderer::viewBox() const {
    DrawList::Box view{0, 0, outputWidth_, outputHeight_};
    if (clips_.empty()) return view;
    const ClipRect& c = clips_.back();
    return view.intersection(DrawList::Box{c.x, c.y, c.x + c.w, c.y + c.h});
}

// Bounds for deciding whether a draw can be seen: x from 10.2 to 19.5 gives 9 to 21. Erring
// outwards is harmless here, while a box too small would drop visible pixels.
DrawList::Box SdlRenderer::shownBox(float minX, float minY, float maxX, float maxY) const {
    // A pixel of margin: SDL rounds the edges of what it draws.
    const DrawList::Box bounds{static_cast<int>(std::floor(minX)) - 1, static_cast<int>(std::floor(minY)) - 1,
                               static_cast<int>(std::ceil(maxX)) + 1, static_cast<int>(std::ceil(maxY)) + 1};
    return bounds.intersection(viewBox());
}

DrawList::Box SdlRenderer::shownBox(const Vec2 (&corners)[4]) const {
    const Extent e = extentOf(corners);
    return shownBox(e.low.x, e.low.y, e.high.x, e.high.y);
}

// Pixels the draw is sure to paint over, so it errs inwards, unlike shownBox. An x of 10.7 with
// width 20.5 gives 10 to 30 on the software renderer and 11 to 29 on others.
DrawList::Box SdlRenderer::coveredBox(const SDL_FRect& target) const {
    // The software renderer paints whole pixels: it cuts the corners of what it draws to whole
    // numbers. Others may blend the edge pixels, so a pixel all round is left out.
    const int x = static_cast<int>(target.x), y = static_cast<int>(target.y);
    const int margin = prepared_ ? 0 : 1;
    const DrawList::Box painted{x + margin, y + margin, x + static_cast<int>(target.w) - margin,
                                y + static_cast<int>(target.h) - margin};
    return painted.intersection(viewBox());
}

// Swaps a scaled, mirrored or tinted draw for a plain copy of a picture made in advance. Returns
// false with the draw untouched when there is no such copy, and the caller then draws the ordinary
// way.
bool SdlRenderer::prepare(DrawList::Draw& draw, const Texture& texture) {
    if (!prepared_) return false;
    const SDL_Rect& source = draw.source;
    // The size the software renderer would draw at: it cuts the corners to whole pixels.
    const SDL_Rect at{static_cast<int>(draw.target.x), static_cast<int>(draw.target.y), static_cast<int>(draw.target.w),
                      static_cast<int>(draw.target.h)};
    const Color3B tint{draw.color.r, draw.color.g, draw.color.b};
    // Same size, no flip and a white tint: the upload itself already serves as the prepared
    // picture.
    const bool plain = at.w == source.w && at.h == source.h && draw.flip == SDL_FLIP_NONE && tint == Color3B::white();
    if (plain || at.w <= 0 || at.h <= 0 || source.w <= 0 || source.h <= 0) return false;
    // Names all that shapes the copy's pixels. Alpha is left out, so a sprite that fades keeps
    // using one copy.
    const PreparedCopies::Key key{texture.getId(),
                                  source.x, source.y, source.w, source.h,
                                  at.w, at.h,
                                  (draw.flip & SDL_FLIP_HORIZONTAL) != 0, (draw.flip & SDL_FLIP_VERTICAL) != 0,
                                  tint};
    if (!prepared_->worthPreparing(key)) return false;
    SDL_Texture* copy = prepared_->copyFor(key, texture);
    if (copy == nullptr) return false;
    draw.kind = DrawList::Draw::Kind::Copy;
    draw.texture = copy;
    draw.wholeTexture = true;
    // The copy was made for exactly this whole-pixel size; keeping the fractional target could
    // make SDL scale it again.
    draw.target = SDL_FRect{static_cast<float>(at.x), static_cast<float>(at.y), static_cast<float>(at.w), static_cast<float>(at.h)};
    draw.flip = SDL_FLIP_NONE;
    // Flip and tint are already in the copy's pixels, so applying them again would undo the one
    // and darken the other. Only alpha remains to be applied.
    draw.color = SDL_Color{255, 255, 255, draw.color.a};
    return true;
}

void SdlRenderer::drawTexture(const Texture& texture, const Rect& source, const Rect& quad, const DrawState& state) {
    if (renderer_ == nullptr || quad.size.width == 0 || quad.size.height == 0) return;
    const SDL_Color color = vertexColor(state.color, state.opacity);
    if (color.a == 0) return;
    // Corners: the quad's bottom-left shows the source's bottom-left (texture rows run down).
    const Vec2 p00 = toPixels(state.transform.apply(quad.origin));
    const Vec2 p11 = toPixels(state.transform.apply(Vec2(quad.maxX(), quad.maxY())));
    // Without rotation two opposite corners describe the whole rectangle, and a straight copy will
    // do.
    if (isAxisAligned(state.transform)) {
        drawStraight(texture, source, p00, p11, color);
        return;
    }
    const Vec2 p10 = toPixels(state.transform.apply(Vec2(quad.maxX(), quad.minY())));
    const Vec2 p01 = toPixels(state.transform.apply(Vec2(quad.minX(), quad.maxY())));
    DrawList::Draw draw;
    draw.shown = shownBox({p00, p10, p11, p01});
    // Tested before the upload, so a texture that stays out of view costs no memory.
    if (draw.shown.empty()) return;
    Uploaded* uploaded = uploadedFor(texture);
    if (uploaded == nullptr) return;
    const float texW = static_cast<float>(texture.getPixelsWide());
    const float texH = static_cast<float>(texture.getPixelsHigh());
    // Built from minX and maxX as they come: a source running backwards gives swapped coordinates,
    // which is how a flip survives in the rotated case.
    const float u0 = source.minX() / texW, u1 = source.maxX() / texW;
    const float vTop = source.minY() / texH, vBottom = source.maxY() / texH;
    // Four triangles around the centre: SDL's software renderer turns a two-triangle quad that is
    // axis-aligned on screen into a plain copy and loses a quarter-turn rotation on the way.
    const Vec2 centre((p00.x + p11.x) / 2, (p00.y + p11.y) / 2);
    draw.kind = DrawList::Draw::Kind::Geometry;
    draw.texture = uploaded->sdlTexture;
    draw.vertices = {SDL_Vertex{{p00.x, p00.y}, color, {u0, vBottom}},
                     SDL_Vertex{{p10.x, p10.y}, color, {u1, vBottom}},
                     SDL_Vertex{{p11.x, p11.y}, color, {u1, vTop}},
                     SDL_Vertex{{p01.x, p01.y}, color, {u0, vTop}},
                     SDL_Vertex{{centre.x, centre.y}, color, {(u0 + u1) / 2, (vTop + vBottom) / 2}}};
    // Vertex 4 is the centre, and each triangle joins it to one edge. Static, because the queued
    // draw keeps the pointer until the list runs.
    static constexpr int kIndices[12] = {0, 1, 4, 1, 2, 4, 2, 3, 4, 3, 0, 4};
    draw.vertexCount = 5;
    draw.indices = kIndices;
    draw.indexCount = 12;
    draw.owner = owner_;
    drawList_.add(draw);
}

// Draws an unrotated picture. SDL wants positive sizes, so source and target are both put in order
// first and any mirroring is carried in draw.flip.
void SdlRenderer::drawStraight(const Texture& texture, const Rect& source, const Vec2& p00, const Vec2& p11,
                               const SDL_Color& color) {
    DrawList::Draw draw;
    draw.shown = shownBox(std::min(p00.x, p11.x), std::min(p00.y, p11.y), std::max(p00.x, p11.x), std::max(p00.y, p11.y));
    if (draw.shown.empty()) return;
    Uploaded* uploaded = uploadedFor(texture);
    if (uploaded == nullptr) return;
    // Straight copies: exact pixels, and the software renderer filters them when scaled.
    draw.texture = uploaded->sdlTexture;
    draw.source = SDL_Rect{static_cast<int>(std::lround(std::min(source.minX(), source.maxX()))),
                           static_cast<int>(std::lround(std::min(source.minY(), source.maxY()))),
                           static_cast<int>(std::lround(std::fabs(source.size.width))),
                           static_cast<int>(std::lround(std::fabs(source.size.height)))};
    draw.target = SDL_FRect{std::min(p00.x, p11.x), std::min(p00.y, p11.y), std::fabs(p11.x - p00.x), std::fabs(p11.y - p00.y)};
    // A mirrored transform and a backwards source cancel out, hence the comparison: only one of
    // the two makes a flip.
    if ((p11.x < p00.x) != (source.size.width < 0)) draw.flip |= SDL_FLIP_HORIZONTAL;
    // Pixel rows run down, so p11, the quad's top, normally has the smaller y; a larger one means
    // the picture stands on its head.
    if ((p11.y > p00.y) != (source.size.height < 0)) draw.flip |= SDL_FLIP_VERTICAL;
    draw.color = color;
    // Alpha is tested first, so a faded picture never needs the look at its pixels.
    const bool opaque = color.a == 255 && isOpaque(*uploaded, texture, draw.source);
    if (!prepare(draw, texture)) {
        // The software renderer turns every copy "ex" into a rotation through scratch surfaces.
        draw.kind = draw.flip == SDL_FLIP_NONE ? DrawList::Draw::Kind::Copy : DrawList::Draw::Kind::CopyMirrored;
    }
    // Blending an opaque picture changes nothing but costs the software renderer ten times a copy.
    draw.blend = opaque ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND;
    if (opaque) draw.covers = coveredBox(draw.target);
    draw.owner = owner_;
    drawList_.add(draw);
}

void SdlRenderer::fillRect(const Rect& quad, const Color4B& fill, const DrawState& state) {
    if (renderer_ == nullptr) return;
    // The two alphas multiply: a fill of 128 at opacity 0.5 comes out as 64. The state's tint is
    // not applied to fills.
    const float alpha = (fill.a / 255.0f) * state.opacity;
    const SDL_Color color{fill.r, fill.g, fill.b, toByte(alpha)};
    if (color.a == 0) return;
    const Vec2 p00 = toPixels(state.transform.apply(quad.origin));
    const Vec2 p11 = toPixels(state.transform.apply(Vec2(quad.maxX(), quad.maxY())));
    const Vec2 p10 = toPixels(state.transform.apply(Vec2(quad.maxX(), quad.minY())));
    const Vec2 p01 = toPixels(state.transform.apply(Vec2(quad.minX(), quad.maxY())));
    DrawList::Draw draw;
    draw.shown = shownBox({p00, p10, p11, p01});
    if (draw.shown.empty()) return;
    draw.color = color;
    if (isAxisAligned(state.transform)) {
        draw.kind = DrawList::Draw::Kind::Fill;
        draw.target = SDL_FRect{std::min(p00.x, p11.x), std::min(p00.y, p11.y), std::fabs(p11.x - p00.x), std::fabs(p11.y - p00.y)};
        // An opaque fill blended costs the software renderer many times a plain one, for the same pixels.
        draw.blend = color.a == 255 ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND;
        if (color.a == 255) draw.covers = coveredBox(draw.target);
        draw.owner = owner_;
    drawList_.add(draw);
        return;
    }
    draw.kind = DrawList::Draw::Kind::FillGeometry;
    // The array has room for the five vertices of a textured quad; the last one is blank and
    // vertexCount leaves it out.
    draw.vertices = {SDL_Vertex{{p00.x, p00.y}, color, {0, 0}}, SDL_Vertex{{p10.x, p10.y}, color, {0, 0}},
                     SDL_Vertex{{p11.x, p11.y}, color, {0, 0}}, SDL_Vertex{{p01.x, p01.y}, color, {0, 0}}, SDL_Vertex{}};
    // Two triangles sharing the diagonal from corner 0 to corner 2.
    static constexpr int kIndices[6] = {0, 1, 2, 0, 2, 3};
    draw.vertexCount = 4;
    draw.indices = kIndices;
    draw.indexCount = 6;
    draw.owner = owner_;
    drawList_.add(draw);
}

void SdlRenderer::pushClip(const Rect& quad, const DrawState& state) {
    // The clip is the pixel bounds of the transformed rectangle, inside the enclosing clip.
    const Vec2 corners[4] = {toPixels(state.transform.apply(quad.origin)),
                             toPixels(state.transform.apply(Vec2(quad.maxX(), quad.minY()))),
                             toPixels(state.transform.apply(Vec2(quad.maxX(), quad.maxY()))),
                             toPixels(state.transform.apply(Vec2(quad.minX(), quad.maxY())))};
    // A rotated rectangle can have any corner outermost, so all four are compared. The clip is
    // then the upright box around it, larger than the rectangle itself.
    float minX = corners[0].x, maxX = corners[0].x, minY = corners[0].y, maxY = corners[0].y;
    for (const Vec2& c : corners) {
        minX = std::min(minX, c.x);
        maxX = std::max(maxX, c.x);
        minY = std::min(minY, c.y);
        maxY = std::max(maxY, c.y);
    }
    int x0 = static_cast<int>(std::lround(minX)), y0 = static_cast<int>(std::lround(minY));
    int x1 = static_cast<int>(std::lround(maxX)), y1 = static_cast<int>(std::lround(maxY));
    if (!clips_.empty()) {
        const ClipRect& outer = clips_.back();
        x0 = std::max(x0, outer.x);
        y0 = std::max(y0, outer.y);
        x1 = std::min(x1, outer.x + outer.w);
        y1 = std::min(y1, outer.y + outer.h);
    }
    // Clips that do not meet give an empty one: an outer 0 to 100 and an inner 150 to 200 leave x0
    // 150 and x1 100, so the width is 0. It is still pushed, so that the matching popClip removes
    // the right entry.
    const ClipRect clip{x0, y0, std::max(0, x1 - x0), std::max(0, y1 - y0)};
    clips_.push_back(clip);
    // Kept in step with clips_: one index per clip, so that popClip can return to the enclosing
    // one.
    clipIndices_.push_back(drawList_.addClip(DrawList::Box{clip.x, clip.y, clip.x + clip.w, clip.y + clip.h}));
}

void SdlRenderer::popClip() {
    if (clips_.empty()) {
        logWarning("SdlRenderer: popClip without pushClip");
        return;
    }
    clips_.pop_back();
    clipIndices_.pop_back();
    // With no clip left, -1 tells the list to draw unclipped.
    drawList_.setClip(clipIndices_.empty() ? -1 : clipIndices_.back());
}

// May run more than once in a frame, so the count adds up until clear resets it. SDL's own batch
// is flushed too, or a caller reading the target's pixels straight afterwards could miss draws.
void SdlRenderer::flush() {
    if (renderer_ == nullptr) return;
    drawCalls_ += drawList_.run(renderer_);
    SDL_RenderFlush(renderer_);
}

}  // namespace engine
