#pragma once
// The keys of the purchase view's stand-in on the desktop: it sells what the game's purchase view
// sells, hearts and the four kinds of instant-production charge, one key a purchase.

#include <SDL.h>

#include <vector>

struct PurchaseKey {
    SDL_Keycode key;
    const char* item;  // the purchase service's item name
    int count;
};

class PurchaseKeys final {
public:
    static const std::vector<PurchaseKey>& all();
    // Null for a key that buys nothing.
    static const PurchaseKey* forKey(SDL_Keycode key);
    // The window title while the view is open: what each key buys.
    static const char* title();
};
