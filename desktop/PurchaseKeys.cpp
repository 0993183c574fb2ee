/*
 * Maps key codes to purchases through one fixed table, searched from the top.
 */
#include "PurchaseKeys.h"

const std::vector<PurchaseKey>& PurchaseKeys::all() {
    // Built on the first call and kept until exit, so pointers that forKey returns into it stay
    // valid.
    static const std::vector<PurchaseKey> keys = {
        {SDLK_h, "point", 10},      {SDLK_1, "upitem01", 1},    {SDLK_2, "upitem02", 1},
        {SDLK_3, "upitem03", 1},    {SDLK_4, "upitem04", 1},    {SDLK_KP_1, "upitem01", 1},
        {SDLK_KP_2, "upitem02", 1}, {SDLK_KP_3, "upitem03", 1}, {SDLK_KP_4, "upitem04", 1},
    };
    return keys;
}

const PurchaseKey* PurchaseKeys::forKey(SDL_Keycode key) {
    for (const PurchaseKey& k : all()) {
        if (k.key == key) return &k;
    }
    return nullptr;
}

const char* PurchaseKeys::title() {
    return "購入画面 — H: ハート10個 / 1〜4: 時の砂時計（小・中・大・特大）1個 / Esc: 閉じる";
}
