/*
 * Bundles a page number with the settings table, store and wallet; a context made for another page
 * shares all three.
 */
#include "frame/ScreenContext.h"

#include <utility>

#include "platform/store.h"
#include "services/SettingsTable.h"
#include "services/Wallet.h"

ScreenContext::ScreenContext(int page, std::shared_ptr<common::SettingsTable> settings, engine::KeyValueStore* store,
                             common::Wallet* wallet)
    : page_(page), settings_(std::move(settings)), store_(store), wallet_(wallet) {}

ScreenContext ScreenContext::forPage(int page) {
    // The context shares ownership of the table but holds the store and wallet as plain pointers
    // it never deletes.
    return ScreenContext(page, common::SettingsTable::shared(), engine::KeyValueStore::getInstance(),
                         &common::Wallet::game());
}

const engine::ValueMap& ScreenContext::settings() const { return settings_->table(); }

ScreenContext ScreenContext::withPage(int page) const { return ScreenContext(page, settings_, store_, wallet_); }
