#pragma once
// The draws of one frame, held until the frame is finished and then handed to SDL in order,
// leaving out every draw that later opaque draws cover wholly (rows scrolled under the tab bar,
// whatever lies below a full-screen background): SDL's software renderer pays for each pixel.

#include <SDL.h>

#include <array>
#include <cstdint>
#include <vector>

namespace engine {

class DrawList final {
public:
    // Pixels from (x0, y0) up to, not including, (x1, y1).
    struct Box {
        int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
        bool empty() const { return x1 <= x0 || y1 <= y0; }
        Box intersection(const Box& other) const;
        bool contains(const Box& other) const {
            return other.x0 >= x0 && other.y0 >= y0 && other.x1 <= x1 && other.y1 <= y1;
        }
    };

    struct Draw {
        enum class Kind { Copy, CopyMirrored, Geometry, Fill, FillGeometry };
        Kind kind = Kind::Copy;
        SDL_Texture* texture = nullptr;
        SDL_Rect source{};
        bool wholeTexture = false;
        SDL_FRect target{};
        int flip = SDL_FLIP_NONE;
        SDL_Color color{255, 255, 255, 255};
        SDL_BlendMode blend = SDL_BLENDMODE_BLEND;
        std::array<SDL_Vertex, 5> vertices{};
        int vertexCount = 0;
        const int* indices = nullptr;
        int indexCount = 0;
        Box shown;   // the pixels it may touch, inside its clip
        Box covers;  // pixels it paints opaque; empty when it blends
        bool counted = true;  // counts as a drawing call (the clearing does not)
        uint64_t owner = 0;   // the node that drew it (its arrival order); 0: none
    };

    // What became of one draw of the last frame run, for the node inspector.
    struct Outcome {
        uint64_t owner = 0;
        bool issued = false;  // false: left out, covered wholly by later opaque draws
    };

    // Whether the renderer paints whole pixels (SDL's software renderer): a partly hidden fill may
    // then be cut down to its parts that show.
    void setWholePixels(bool on) { wholePixels_ = on; }
    // Forgets the held draws and clips (a new frame).
    void clear();
    // A clip for the draws added from now on; -1 for none.
    int addClip(const Box& clip);
    void setClip(int index) { clip_ = index; }
    void add(const Draw& draw);
    // Hands the draws that show to SDL and forgets them all. Returns how many counted ones were issued.
    size_t run(SDL_Renderer* renderer);
    size_t pending() const { return draws_.size(); }
    // Off by default: only the inspector asks what each draw became.
    void setKeepOutcomes(bool on) { keepOutcomes_ = on; }
    const std::vector<Outcome>& lastOutcomes() const { return outcomes_; }

private:
    struct Held {
        Draw draw;
        int clip;
        bool hidden = false;
        std::vector<Box> fillParts;  // a fill cut down to what shows; empty: the whole fill
    };
    void issue(SDL_Renderer* renderer, const Held& held) const;
    void applyClip(SDL_Renderer* renderer, int clip) const;
    // Marks the draws hidden under later opaque ones, and cuts fills down to what shows.
    void findHidden();
    static Box wholePixelsOf(const SDL_FRect& target);

    bool wholePixels_ = false;
    bool keepOutcomes_ = false;
    std::vector<Outcome> outcomes_;
    std::vector<Held> draws_;
    std::vector<Box> clips_;
    int clip_ = -1;
};

}  // namespace engine
