#pragma once
// The shop's session with what the tests of its goods share: the wallet in either of its states
// (the store's counts, or the purchase cloud's once it has been ready), a downloaded settings table
// with some values changed, a kill after every step of a purchase, and looks into the open dialog.

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "platform/files.h"
#include "platform/sdk_appc.h"
#include "platform/store.h"
#include "platform/value.h"
#include "services/PointManager.h"
#include "services/SafeNumber.h"
#include "support/ShopSession.h"

namespace shop_testing {

struct Wallet {
    bool appc;
    int hearts;
    int charges[common::PointManager::kChargeKinds] = {0, 0, 0, 0};
};

inline void fillWallet(engine::KeyValueStore& store, const Wallet& wallet) {
    store.setBoolForKey("appc", wallet.appc);
    store.setIntegerForKey("point", wallet.hearts);
    if (wallet.appc) engine::AppCCloudPlugin::Purchase::setItemCount("point", wallet.hearts);
    for (int kind = 1; kind <= common::PointManager::kChargeKinds; ++kind) {
        const int held = wallet.charges[kind - 1];
        store.setIntegerForKey(common::PointManager::chargeStoreKey(kind), held);
        if (wallet.appc) engine::AppCCloudPlugin::Purchase::setItemCount(common::PointManager::chargeItemName(kind).c_str(), held);
    }
}

// `value` under the chain of keys of the table, the maps on the way made as needed.
inline void setAt(engine::ValueMap& table, const std::vector<std::string>& keys, engine::Value value) {
    if (keys.empty()) return;
    std::function<engine::Value(const engine::Value&, size_t)> rebuilt = [&](const engine::Value& node, size_t depth) {
        if (depth == keys.size()) return value;
        engine::ValueMap map = node.asValueMap();
        map[keys[depth]] = rebuilt(map[keys[depth]], depth + 1);
        return engine::Value(std::move(map));
    };
    table = rebuilt(engine::Value(table), 0).asValueMap();
}

using TableEdit = std::function<void(engine::ValueMap&)>;

// What a process killed now would leave: the store's flushed state and the cloud's counts.
inline void copyFolder(const std::filesystem::path& from, const std::filesystem::path& to) {
    std::filesystem::remove_all(to);
    std::filesystem::create_directories(to);
    for (const auto& entry : std::filesystem::directory_iterator(from)) {
        const std::string name = entry.path().filename().string();
        if (!entry.is_regular_file() || name.ends_with("-shm")) continue;
        std::filesystem::copy_file(entry.path(), to / name);
    }
}

class ShopGoodsSession : public ShopSession {
protected:
    void openWith(const Wallet& wallet, testing_support::StoreSetup more = nullptr) {
        open([wallet, more](engine::KeyValueStore& store) {
            fillWallet(store, wallet);
            if (more) more(store);
        });
        ASSERT_NE(shop(), nullptr);
    }
    // The packaged table changed by `edit` becomes the downloaded one; the shop starts again over it.
    void restartWithTable(const TableEdit& edit) {
        engine::ValueMap table = packagedSettings();
        edit(table);
        ASSERT_TRUE(engine::FileUtils::writeValueMapToFile(table, (game().dataFolder() / "settings_server.plist").string()));
        store().flush();
        killAndRestart();
        ASSERT_NE(shop(), nullptr);
    }
    // Runs the steps of a purchase, killing the process after each in turn and starting it over;
    // `check` sees the restarted game, told whether every step had run.
    void killAfterEachStep(const std::function<void()>& openShop, const std::vector<std::function<void()>>& steps,
                           const std::function<void(bool allRan)>& check) {
        for (size_t killAfter = 0; killAfter < steps.size(); ++killAfter) {
            SCOPED_TRACE("killed after step " + std::to_string(killAfter));
            TearDown();
            SetUp();
            openShop();
            for (size_t step = 0; step <= killAfter; ++step) steps[step]();
            killAndRestart();
            check(killAfter + 1 == steps.size());
        }
    }

    // Runs `purchase`; the instant the purchase cloud has saved `item`, the process dies there: the
    // game starts again over what the store and the cloud held at that instant. False when the
    // cloud never saved the item.
    bool killWhenTheCloudSaves(const std::string& item, const std::function<void()>& purchase) {
        const std::filesystem::path folder = game().dataFolder();
        const std::filesystem::path snapshot = folder.string() + "-at-save";
        int saves = 0;
        engine::AppCCloudPlugin::Stand::setAfterItemSaved([&](const std::string& saved, int) {
            if (saved != item || saves++ > 0) return;
            copyFolder(folder, snapshot);
        });
        purchase();
        engine::AppCCloudPlugin::Stand::setAfterItemSaved({});
        if (saves == 0) return false;
        game().kill(/*flushFirst=*/false);
        for (const auto& entry : std::filesystem::directory_iterator(folder)) std::filesystem::remove_all(entry.path());
        copyFolder(snapshot, folder);
        std::filesystem::remove_all(snapshot);
        engine::AppCCloudPlugin::reset();
        game().boot();
        game().frames(2);
        return true;
    }

    bool confirmationOpen() const { return shop()->getChildByTag(2006) != nullptr; }
    // Dialogs on the screen, under either dialog tag.
    size_t dialogsOnScreen() const { return childrenWithTag(shop(), 2005) + childrenWithTag(shop(), 3005); }
    std::string dialogBody() const { return labelText(shop()->dialogs().imgDialog(), 2006); }
    std::string dialogTitle() const { return labelText(shop()->dialogs().imgLabel(), 2006); }
    double storedNumber(const char* key) { return common::SafeNumber::parseDouble(store().getStringForKey(key, "0")); }
    int chargesHeld(int kind) const { return common::PointManager::getItemCount(kind); }
    // What the message dialog now in front says.
    std::string messageText() const {
        if (!shop()->dialogs().imgDialog()) return "<none>";
        for (const auto& child : shop()->dialogs().imgDialog()->getChildren()) {
            if (auto* label = dynamic_cast<engine::Label*>(child.get())) return label->getString();
        }
        return "<none>";
    }
};

}  // namespace shop_testing
