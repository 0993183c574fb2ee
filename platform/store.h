#pragma once
// The game's persisted state: a SQLite file read once into memory. Reads come from memory,
// writes stay in memory until flush(), and a flush is one transaction, so a process killed
// at any moment leaves exactly the last flushed state on disk.
// A corrupt or unreadable file is set aside and a fresh one started; a file another program
// holds locked is waited for a few seconds at open; when no file can be used the store keeps
// working in memory only. No call reports an error to the caller.
// Only the engine thread uses a store.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <variant>
#include <vector>

namespace engine {

class StoreDatabase;
class RecentValues;

// Value kinds in the order of their index: integer, bool, double, text.
using StoreValue = std::variant<int64_t, bool, double, std::string>;

class KeyValueStore final {
public:
    // The shared store, opened at its first use on the path given by setSharedPath.
    static KeyValueStore* getInstance();
    // Takes effect at the next open of the shared store.
    static void setSharedPath(const std::string& databaseFile);
    // Closes the shared store without flushing: unflushed writes are lost, as in a kill.
    static void destroyInstance();

    // Opens or creates the file and loads every key; an empty path means memory only.
    explicit KeyValueStore(const std::string& databaseFile);
    // Closes without flushing.
    ~KeyValueStore();
    KeyValueStore(const KeyValueStore&) = delete;
    KeyValueStore& operator=(const KeyValueStore&) = delete;

    // Absent keys read as the default; other kinds are converted (text by its leading number,
    // unparsable text as 0, bools as 0 and 1, out-of-range numbers clamped).
    int getIntegerForKey(const char* key, int defaultValue = 0) const;
    int getIntegerForKey(const std::string& key, int defaultValue = 0) const;
    int64_t getInteger64ForKey(const char* key, int64_t defaultValue = 0) const;
    int64_t getInteger64ForKey(const std::string& key, int64_t defaultValue = 0) const;
    bool getBoolForKey(const char* key, bool defaultValue = false) const;
    bool getBoolForKey(const std::string& key, bool defaultValue = false) const;
    double getDoubleForKey(const char* key, double defaultValue = 0.0) const;
    double getDoubleForKey(const std::string& key, double defaultValue = 0.0) const;
    std::string getStringForKey(const char* key, const std::string& defaultValue = "") const;
    std::string getStringForKey(const std::string& key, const std::string& defaultValue = "") const;

    // A write replaces the value and its kind; it reaches the file at the next flush.
    void setIntegerForKey(const char* key, int value);
    void setIntegerForKey(const std::string& key, int value);
    void setInteger64ForKey(const char* key, int64_t value);
    void setInteger64ForKey(const std::string& key, int64_t value);
    void setBoolForKey(const char* key, bool value);
    void setBoolForKey(const std::string& key, bool value);
    void setDoubleForKey(const char* key, double value);
    void setDoubleForKey(const std::string& key, double value);
    void setStringForKey(const char* key, const std::string& value);
    void setStringForKey(const std::string& key, const std::string& value);

    bool hasKey(const char* key) const;
    bool hasKey(const std::string& key) const;

    // Writes every changed key in one transaction. On failure keeps the changes for the next
    // flush and logs one line, repeated only when the reason changes or after a quiet minute;
    // in memory-only mode does nothing.
    // A flush that changes only frequent keys (below) is written instead as one record of a small
    // file beside the database, rewritten in place, which the next open merges back: a kill loses
    // nothing of it either, but a power cut may lose such records back to the last transaction. So
    // every kRecentFlushesPerTransaction-th such flush, and every flush of any other key, is a
    // transaction that takes the frequent keys along.
    void flush();
    // Like flush(), but always a transaction of the database (a clean end).
    void flushToDatabase();
    // Keys written at nearly every flush whose latest values may wait in the small file; replaces
    // the earlier set. None by default.
    void setFrequentKeys(std::vector<std::string> keys);
    static constexpr int kRecentFlushesPerTransaction = 1200;
    // Called after each transaction a flush has written, when the file holds exactly what a kill
    // would leave: tests watch the writes of an operation one transaction at a time. Empty: none.
    void setFlushObserver(std::function<void()> observer) { flushObserver_ = std::move(observer); }

    size_t size() const;
    // Keys changed since the last successful flush.
    size_t pendingCount() const;
    std::string path() const;
    // True when no file could be used and values live only in this process.
    bool isMemoryOnly() const;
    // True when another program held the file locked through the whole wait at open: the store
    // then keeps to memory, and a game should end rather than play a session that is lost.
    bool isHeldElsewhere() const;

private:
    struct Slot {
        StoreValue value;
        bool dirty = false;
        // Its latest value is in the small file only; the next transaction must take it.
        bool onlyRecent = false;
    };
    struct KeyHash {
        using is_transparent = void;
        size_t operator()(std::string_view key) const noexcept;
    };
    using Entries = std::unordered_map<std::string, Slot, KeyHash, std::equal_to<>>;

    void load();
    const StoreValue* find(std::string_view key) const;
    // The const char* forms: a null key is one log line, then read as absent or ignored.
    const StoreValue* findUsable(const char* key) const;
    void put(std::string_view key, StoreValue value);
    void putUsable(const char* key, StoreValue value);
    bool writeDirty();
    // The small file instead of a transaction, when this flush may go there; false when it did not.
    bool writeRecent();
    bool mayWriteRecent() const;
    void openRecent(bool databaseStartedEmpty);
    void finishFlush();

    std::string path_;
    std::unique_ptr<StoreDatabase> database_;
    Entries entries_;
    std::vector<Entries::value_type*> dirty_;
    std::unique_ptr<RecentValues> recent_;
    std::vector<Entries::value_type*> onlyRecent_;
    std::vector<std::string> frequentKeys_;
    int recentFlushes_ = 0;
    std::function<void()> flushObserver_;
    bool heldElsewhere_ = false;
    bool flushFailing_ = false;
};

}  // namespace engine
