#include "frame/ScreenContext.h"

#include <utility>

#include "platform/store.h"
#include "services/SettingsTable.h"
#include "services/Wallet.h"

ScreenContext::ScreenContext(int page, std::shared_ptr<const engine::ValueMap> settings, engine::KeyValueStore* store,
                             common::Wallet* wallet)
    : page_(page), settings_(std::move(settings)), store_(store), wallet_(wallet) {}

ScreenContext ScreenContext::forPage(int page) {
    return ScreenContext(page, std::make_shared<const engine::ValueMap>(common::SettingsTable::load()),
                         engine::KeyValueStore::getInstance(), &common::Wallet::game());
}

ScreenContext ScreenContext::withPage(int page) const { return ScreenContext(page, settings_, store_, wallet_); }
