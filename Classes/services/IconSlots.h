#pragma once
// Which icon each slot of the cross-promotion row shows. Icon k of n is drawn with weight k + 1,
// so the later icons come up more often; a slot may have a fixed icon; no icon shows twice on a
// screen. Every slot takes exactly one number from the random source, so a draw always ends,
// whatever the source gives.

#include <cstdint>
#include <functional>
#include <map>
#include <set>
#include <vector>

namespace common {

class IconSlots final {
public:
    struct Config {
        int iconCount = 11;
        int slotCount = 4;
        std::map<int, int> fixedIcon = {{1, 3}};  // slot -> icon it shows while that icon is unused
    };
    static constexpr int kNoIcon = -1;

    // The icon of each slot, in slot order; kNoIcon for a slot when every icon is already drawn.
    // `drawn` holds the icons drawn before on the screen and gains the new ones. A slot whose
    // fixed icon is already drawn draws among the unused ones.
    static std::vector<int> draw(const Config& config, std::set<int>& drawn, const std::function<uint32_t()>& nextRandom);
    // One of the icons 0 .. iconCount - 1 not in `drawn`, weighted k + 1; kNoIcon when none is left.
    static int pickUnused(int iconCount, const std::set<int>& drawn, uint32_t random);
};

}  // namespace common
