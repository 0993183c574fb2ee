#pragma once
// The AppC Cloud service as the game calls it: start-up, the item counts it keeps for the player
// and its purchase view. Every call is recorded in the CallJournal under "appc".
// This stand-in keeps the counts in its own file in the writable folder (never the game's store),
// so they survive a restart like the real service's. start() reports readiness on the engine
// thread at the next frame through the plugin class's native "setAppCInitialized" (a bool).
// Closing the purchase view calls the activity's native "postPurchasePointNotification".
// Engine thread only.

#include <functional>
#include <string>

namespace engine {

class AppCCloudPlugin final {
public:
    static void setOptions(int options);
    // The key is recorded, never logged.
    static void setMK_iOS(const char* mediaKey);
    static void start();
    // Always 0 here; the game drops the answer.
    static int getReleaseStatus();

    class Purchase final {
    public:
        // 0 for an item never set; a null or empty name is one log line and 0.
        static int getItemCount(const char* item);
        // Saved at once; a null or empty name is one log line and ignored.
        static void setItemCount(const char* item, int count);
        // False when the service could not read the counts it kept (every item then reads 0),
        // until a count is set again: the game keeps to the counts it mirrored meanwhile.
        static bool hasItemCounts();
        static void openPurchaseView();
    };

    class Ad final {
    public:
        static void openAdListView();
    };

    // The service's own side, driven by the desktop and by tests: not called by the game.
    class Stand final {
    public:
        enum class StartReport { Ready, NotReady, Silent };
        // What start() reports; Ready unless told otherwise.
        static void setStartReport(StartReport report);
        static bool isOpen();
        // A purchase in the open view: adds count (> 0) to the item. False, with one log line, when
        // the view is closed or the purchase makes no sense.
        static bool buy(const std::string& item, int count);
        // Closes the open view and tells the activity; does nothing when it is closed.
        static void close();
        // Where the counts of the current writable folder are kept.
        static std::string itemFilePath();
        // Called with the item and its count right after a count set by the game is saved, when
        // what a process killed at that instant would leave is on disk. None by default.
        static void setAfterItemSaved(std::function<void(const std::string& item, int count)> hook);
    };

    static constexpr const char* kItemFileName = "appc_items.json";

    // Closes the view without a report and forgets the counts read (they stay in their file).
    static void reset();
};

}  // namespace engine
