#pragma once
// What a screen is given when it is made: the page it is built for (0 start-up, 1 main,
// 2 classes, 3 shop, 4 records, 5 story), the settings table, the key-value store and the
// wallet. Whoever makes a screen names its page; no screen reads it from anywhere else.

#include <memory>

#include "platform/value.h"

namespace engine {
class KeyValueStore;
}
namespace common {
class SettingsTable;
class Wallet;
}

class ScreenContext final {
public:
    static constexpr int kStartupPage = 0;
    static constexpr int kMainPage = 1;
    static constexpr int kStoryPage = 5;

    // A screen of `page` over the game's settings table, store and wallet.
    static ScreenContext forPage(int page);
    // The same table, store and wallet for a screen of another page.
    ScreenContext withPage(int page) const;

    int page() const { return page_; }
    // The run's table, read once and shared by every screen made from this context.
    const engine::ValueMap& settings() const;
    engine::KeyValueStore& store() const { return *store_; }
    common::Wallet& wallet() const { return *wallet_; }

private:
    ScreenContext(int page, std::shared_ptr<common::SettingsTable> settings, engine::KeyValueStore* store,
                  common::Wallet* wallet);

    int page_;
    std::shared_ptr<common::SettingsTable> settings_;
    engine::KeyValueStore* store_;
    common::Wallet* wallet_;
};
