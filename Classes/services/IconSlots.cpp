/*
 * Fills a row of slots by weighted drawing without repeats: draw serves a slot's fixed icon if it
 * is in range and unused, and otherwise asks pickUnused.
 */
#include "services/IconSlots.h"

namespace common {

int IconSlots::pickUnused(int iconCount, const std::set<int>& drawn, uint32_t random) {
    uint64_t total = 0;
    for (int k = 0; k < iconCount; ++k) total += drawn.count(k) == 0 ? static_cast<uint64_t>(k) + 1 : 0;
    if (total == 0) return kNoIcon;
    // The weights add up to a few dozen, so the remainder's bias is far below anything visible.
    uint64_t left = random % total;
    // Takes off the weights of the unused icons in turn: for icons 0 to 2 with 1 drawn the total
    // is 4, so a remainder of 0 gives icon 0, and 1 to 3 give icon 2.
    for (int k = 0; k < iconCount; ++k) {
        if (drawn.count(k) != 0) continue;
        const uint64_t weight = static_cast<uint64_t>(k) + 1;
        if (left < weight) return k;
        left -= weight;
    }
    return kNoIcon;
}

std::vector<int> IconSlots::draw(const Config& config, std::set<int>& drawn, const std::function<uint32_t()>& nextRandom) {
    std::vector<int> icons;
    for (int slot = 0; slot < config.slotCount; ++slot) {
        // Taken before the fixed icon is looked at, so that choice does not shift the numbers
        // later slots get.
        const uint32_t random = nextRandom();
        const auto fixed = config.fixedIcon.find(slot);
        const bool fixedFree = fixed != config.fixedIcon.end() && fixed->second >= 0 &&
                               fixed->second < config.iconCount && drawn.count(fixed->second) == 0;
        const int icon = fixedFree ? fixed->second : pickUnused(config.iconCount, drawn, random);
        if (icon != kNoIcon) drawn.insert(icon);
        icons.push_back(icon);
    }
    return icons;
}

}  // namespace common
