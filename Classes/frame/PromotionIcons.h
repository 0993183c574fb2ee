#pragma once
// The row of icons that advertise the maker's other apps, for one screen: four icons drawn at
// random, weighted towards the later ones, each opening the store page of its app when tapped.
// It remembers which icons this screen has drawn and the address under each slot. No screen
// shows it.

#include "platform/value.h"

namespace engine {
class Node;
}  // namespace engine

class PromotionIcons final {
public:
    // Adds four icon buttons, drawn at random, to `layer`.
    void show(engine::Node* layer);
    // Opens the store address of the slot of the pressed icon.
    void tap(const engine::Node* item) const;

    // Icon index (decimal text) -> true once drawn; slot number (decimal text) -> store address.
    const engine::ValueMap& iconDrawn() const { return iconDrawn_; }
    const engine::ValueMap& iconUrl() const { return iconUrl_; }

private:
    engine::ValueMap iconDrawn_;
    engine::ValueMap iconUrl_;
};
