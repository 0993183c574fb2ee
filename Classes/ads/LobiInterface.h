#pragma once
// Lobi rankings: the production and door-tap boards, and the reincarnation board.

#include <cstdint>

class LobiInterface final {
public:
    static void presentRanking();
    // Sends "fecundity" (the stored production rate times 10, truncated) and "tap_count".
    static void sendRanking();
    // Sends the stored "reincarnation" count.
    static void sendReincarnationRanking();

    // The scores sendRanking reads from the store.
    static int64_t fecundityScore();
    static int64_t doorTapScore();
};
