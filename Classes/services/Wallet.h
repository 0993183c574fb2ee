#pragma once
// The hearts as a purchase spends them. The game's wallet is the PointManager's; a purchase is
// handed the wallet so that it can be checked without the purchase cloud or a screen.

namespace common {

class Wallet {
public:
    virtual ~Wallet() = default;
    virtual int hearts() const;
    virtual void setHearts(int n);

    // The game's one wallet, over the PointManager.
    static Wallet& game();
};

}  // namespace common
