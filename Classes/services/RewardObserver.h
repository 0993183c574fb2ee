#pragma once
// Credits the hearts earned on the Metaps offer wall; a reward that is not positive credits
// nothing. Engine thread only.

namespace observer {

class RewardObserver final {
public:
    static void getRewardPoint(int n);
};

}  // namespace observer
