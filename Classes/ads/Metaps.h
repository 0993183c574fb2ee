#pragma once
// The Metaps offer wall; its rewards come back through the native method "GetRewardPoint".

class Metaps final {
public:
    static void offerWall();
};
