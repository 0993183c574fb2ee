#pragma once
// For SDL's software renderer: copies of picture regions already scaled, mirrored and tinted the
// way they are drawn. SDL scales a blended picture through two scratch surfaces and a mirrored one
// through a rotation, on every draw; with a copy kept, a draw is one plain blended copy. Copies
// unused for two seconds, and those whose picture has died, are dropped.

#include <compare>
#include <cstdint>
#include <map>
#include <memory>
#include <tuple>

#include "platform/geometry.h"

struct SDL_Renderer;
struct SDL_Texture;

namespace engine {

class Texture;

class PreparedCopies final {
public:
    struct Key {
        uint64_t texture;
        int x, y, w, h;       // region of the picture, pixels
        int width, height;    // size drawn, pixels
        bool mirrorX, mirrorY;
        Color3B tint;
        auto operator<=>(const Key& other) const {
            return std::tie(texture, x, y, w, h, width, height, mirrorX, mirrorY, tint.r, tint.g, tint.b) <=>
                   std::tie(other.texture, other.x, other.y, other.w, other.h, other.width, other.height, other.mirrorX,
                            other.mirrorY, other.tint.r, other.tint.g, other.tint.b);
        }
        bool operator==(const Key& other) const = default;
    };

    explicit PreparedCopies(SDL_Renderer* renderer) : renderer_(renderer) {}
    ~PreparedCopies();
    PreparedCopies(const PreparedCopies&) = delete;
    PreparedCopies& operator=(const PreparedCopies&) = delete;

    // False while a region keeps being asked for in new tints (a tint action): a copy a frame
    // would cost more than tinting as it is drawn.
    bool worthPreparing(const Key& key);
    // The copy for `key` of `picture`, made on first use; null when it cannot be made.
    SDL_Texture* copyFor(const Key& key, const Texture& picture);
    // Counts a frame and drops the copies not used lately.
    void endFrame();
    size_t size() const { return copies_.size(); }

private:
    struct Copy {
        SDL_Texture* texture;
        std::weak_ptr<const Texture> picture;
        uint64_t lastUsed;
    };
    // Copies made lately of one region at one size, in any tint.
    struct Tints {
        uint64_t since = 0;
        int made = 0;
        uint64_t lastSeen = 0;
    };

    SDL_Texture* make(const Key& key, const Texture& picture) const;

    SDL_Renderer* renderer_;
    std::map<Key, Copy> copies_;
    // By region and size (the key with a white tint).
    std::map<Key, Tints> tints_;
    uint64_t frame_ = 0;
};

}  // namespace engine
