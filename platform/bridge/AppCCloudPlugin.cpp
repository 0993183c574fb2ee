/*
 * Answers the AppC calls locally, keeping item counts in a file and noting the game's calls in
 * CallJournal. The Stand methods play the service's side: they pick what start reports, buy items
 * while the purchase view is open, and close that view, which notifies the game through
 * JavaBridge. Both sides share one AppCState and reach the counts through items(), so a purchase
 * shows up in the next getItemCount.
 */
#include "platform/sdk_appc.h"

#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <utility>

#include "platform/bridge/AppCItemStore.h"
#include "platform/call_journal.h"
#include "platform/files.h"
#include "platform/java_bridge.h"
#include "platform/java_classes.h"
#include "platform/log.h"

namespace engine {
namespace {

constexpr const char* kService = "appc";

struct AppCState {
    std::unique_ptr<AppCItemStore> items;
    bool purchaseViewOpen = false;
    AppCCloudPlugin::Stand::StartReport startReport = AppCCloudPlugin::Stand::StartReport::Ready;
    std::function<void(const std::string&, int)> afterItemSaved;
};

AppCState& state() {
    static AppCState s;
    return s;
}

// The counts of the current writable folder, read again when the folder has changed.
AppCItemStore& items() {
    auto& s = state();
    const std::string path = AppCCloudPlugin::Stand::itemFilePath();
    // The path is worked out on every call, and a new store reads its file at once. A reference
    // from here dies when the folder changes or reset() runs, so fetch it anew rather than keep
    // it.
    if (!s.items || s.items->filePath() != path) s.items = std::make_unique<AppCItemStore>(path);
    return *s.items;
}

std::string text(const char* value) { return value ? value : ""; }

bool isItemName(const char* item, const char* call) {
    if (item && *item) return true;
    logError("AppC: %s without an item name", call);
    return false;
}

}  // namespace

void AppCCloudPlugin::setOptions(int options) {
    CallJournal::record(kService, "setOptions", {std::to_string(options)});
}

void AppCCloudPlugin::setMK_iOS(const char* mediaKey) { CallJournal::record(kService, "setMK_iOS", {text(mediaKey)}); }

void AppCCloudPlugin::start() {
    CallJournal::record(kService, "start");
    switch (state().startReport) {
        case Stand::StartReport::Ready:
            JavaBridge::callNativeFromJava(kAppCPluginJavaClass, kNativeSetAppCInitialized, {JavaArg(true)});
            break;
        case Stand::StartReport::NotReady:
            JavaBridge::callNativeFromJava(kAppCPluginJavaClass, kNativeSetAppCInitialized, {JavaArg(false)});
            break;
        case Stand::StartReport::Silent: break;
    }
}

int AppCCloudPlugin::getReleaseStatus() {
    CallJournal::record(kService, "getReleaseStatus");
    return 0;
}

int AppCCloudPlugin::Purchase::getItemCount(const char* item) {
    CallJournal::record(kService, "getItemCount", {text(item)});
    if (!isItemName(item, "getItemCount")) return 0;
    return items().count(item);
}

void AppCCloudPlugin::Purchase::setItemCount(const char* item, int count) {
    CallJournal::record(kService, "setItemCount", {text(item), std::to_string(count)});
    if (!isItemName(item, "setItemCount")) return;
    items().setCount(item, count);
    // Runs after the store has tried to save. The copy keeps the callable alive even if the hook
    // calls setAfterItemSaved or reset.
    if (auto hook = state().afterItemSaved) hook(item, count);
}

bool AppCCloudPlugin::Purchase::hasItemCounts() {
    CallJournal::record(kService, "hasItemCounts");
    // getItemCount gives 0 both for an item without a count and after a file that could not be
    // read; this call tells the two apart.
    return items().hasCounts();
}

void AppCCloudPlugin::Purchase::openPurchaseView() {
    CallJournal::record(kService, "openPurchaseView");
    state().purchaseViewOpen = true;
}

void AppCCloudPlugin::Ad::openAdListView() { CallJournal::record(kService, "openAdListView"); }

void AppCCloudPlugin::Stand::setStartReport(StartReport report) { state().startReport = report; }

bool AppCCloudPlugin::Stand::isOpen() { return state().purchaseViewOpen; }

bool AppCCloudPlugin::Stand::buy(const std::string& item, int count) {
    if (!state().purchaseViewOpen) {
        logWarning("AppC: a purchase with the purchase view closed was refused");
        return false;
    }
    if (item.empty() || count <= 0) {
        logWarning("AppC: a purchase of %d of \"%s\" was refused", count, item.c_str());
        return false;
    }
    AppCItemStore& store = items();
    const int held = store.count(item);
    // Subtracting from the limit keeps the test itself from overflowing: with 2147483640 held and
    // 10 bought, 2147483640 > 2147483637 refuses the purchase.
    if (held > std::numeric_limits<int>::max() - count) {
        logWarning("AppC: a purchase of %d of \"%s\" would overflow the count; refused", count, item.c_str());
        return false;
    }
    // Goes straight to the store, so neither the journal nor the afterItemSaved hook hears of it.
    store.setCount(item, held + count);
    return true;
}

void AppCCloudPlugin::Stand::close() {
    if (!state().purchaseViewOpen) return;
    // Cleared before the notification, so isOpen() is already false for code it runs, and a second
    // close() does nothing.
    state().purchaseViewOpen = false;
    JavaBridge::callNativeFromJava(kActivityJavaClass, kNativePostPurchasePointNotification);
}

void AppCCloudPlugin::Stand::setAfterItemSaved(std::function<void(const std::string&, int)> hook) {
    state().afterItemSaved = std::move(hook);
}

std::string AppCCloudPlugin::Stand::itemFilePath() { return FileUtils::getWritablePath() + kItemFileName; }

// Drops the loaded store without touching its file; the next item call reads the file again.
void AppCCloudPlugin::reset() { state() = AppCState(); }

}  // namespace engine
