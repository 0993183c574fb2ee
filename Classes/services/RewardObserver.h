#pragma once
// Credits the hearts earned on the Metaps offer wall. Engine thread only.

namespace observer {

class RewardObserver final {
public:
    static void getRewardPoint(int n);
};

}  // namespace observer
