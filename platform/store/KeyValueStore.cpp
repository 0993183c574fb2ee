/*
 * Keeps all values in an in-memory hash map and saves changes in one of two ways. Loading fills
 * the map from the database, then lays over it the record of the small file if that record follows
 * the database's current generation. Setters go through put(), which queues each really changed
 * entry once in dirty_, and flush() sends that queue either to the small file or to a transaction.
 * Entries whose newest value is only in the small file wait in onlyRecent_ until a transaction
 * takes them. Each transaction raises the generation, which makes the earlier record stale.
 */
#include "platform/store.h"

#include "platform/log.h"
#include "platform/store/RecentValues.h"
#include "platform/store/StoreDatabase.h"
#include "platform/store/ValueConversion.h"

#include <algorithm>
#include <bit>
#include <functional>
#include <utility>

namespace engine {
namespace {

// The path is held apart from the store, so it survives destroyInstance() and the next
// getInstance() reopens the same file.
struct SharedStore {
    std::string path;
    std::unique_ptr<KeyValueStore> store;
};

SharedStore& shared() {
    static SharedStore instance;
    return instance;
}

// Bitwise for doubles, so a NaN or a -0.0 written over itself is still seen as unchanged.
bool sameValue(const StoreValue& a, const StoreValue& b) {
    // Index 2 is double. Other kinds use the variant's own comparison, which looks at the kind
    // first: integer 1 written over true counts as a change, and so the new kind is stored too.
    if (a.index() == 2 && b.index() == 2) {
        return std::bit_cast<uint64_t>(std::get<double>(a)) == std::bit_cast<uint64_t>(std::get<double>(b));
    }
    return a == b;
}

// Names the repeated failure line for the log; the same topic must be given to forgetRepeats()
// once flushes work again, or the count of held-back lines would not be found.
constexpr const char* kFlushTopic = "store flush";

bool isUsableKey(const char* key) {
    if (key) return true;
    logWarning("store: a null key was used; ignored");
    return false;
}

}  // namespace

// Stored strings and looked-up views hash through the same function, so a lookup needs no
// temporary std::string.
size_t KeyValueStore::KeyHash::operator()(std::string_view key) const noexcept {
    return std::hash<std::string_view>{}(key);
}

KeyValueStore* KeyValueStore::getInstance() {
    SharedStore& s = shared();
    // The path is read only here, so a later setSharedPath() leaves an open store alone. The
    // returned pointer dangles after destroyInstance().
    if (!s.store) s.store = std::make_unique<KeyValueStore>(s.path);
    return s.store.get();
}

void KeyValueStore::setSharedPath(const std::string& databaseFile) { shared().path = databaseFile; }

void KeyValueStore::destroyInstance() { shared().store.reset(); }

KeyValueStore::KeyValueStore(const std::string& databaseFile) : path_(databaseFile) { load(); }

// Defined here because the unique_ptr members need the complete StoreDatabase and RecentValues
// types, which the header only declares.
KeyValueStore::~KeyValueStore() = default;

void KeyValueStore::load() {
    if (path_.empty()) {
        logError("store: no database file given; keeping values in memory only");
        return;
    }
    std::vector<StoreDatabase::Row> rows;
    database_ = StoreDatabase::open(path_, rows, heldElsewhere_);
    entries_.reserve(rows.size());
    // Loaded values start clean: they are on disk already and must not be written back by the
    // first flush.
    for (auto& [key, value] : rows) entries_.emplace(std::move(key), Slot{std::move(value), false});
    if (database_) openRecent(database_->startedEmpty());
}

void KeyValueStore::openRecent(bool databaseStartedEmpty) {
    const std::string file = path_ + "-recent";
    // A record left from another database must not be merged into this one.
    if (databaseStartedEmpty) RecentValues::discard(file);
    std::string error;
    // Without this file recent_ stays null, and mayWriteRecent() then sends every flush to the
    // database.
    recent_ = RecentValues::open(file, error);
    if (!recent_) {
        logWarning("store: %s cannot be used (%s); every flush is a transaction", file.c_str(), error.c_str());
        return;
    }
    // Generation 0 is a file this store never committed to, so no record can follow it.
    if (database_->generation() == 0) return;
    auto rows = recent_->recordAfter(database_->generation());
    if (!rows) return;
    // put() marks only values that differ from the loaded ones. If none differs, the flush below
    // has nothing to write and returns.
    for (auto& [key, value] : *rows) put(key, std::move(value));
    // Merged into the database at once, so the record is spent and a kill from here loses nothing.
    flushToDatabase();
}

const StoreValue* KeyValueStore::find(std::string_view key) const {
    const auto it = entries_.find(key);
    return it == entries_.end() ? nullptr : &it->second.value;
}

const StoreValue* KeyValueStore::findUsable(const char* key) const {
    return isUsableKey(key) ? find(key) : nullptr;
}

void KeyValueStore::put(std::string_view key, StoreValue value) {
    auto it = entries_.find(key);
    if (it == entries_.end()) {
        // Inserted as clean so that the step below queues new and changed entries alike.
        it = entries_.emplace(std::string(key), Slot{std::move(value), false}).first;
    } else if (sameValue(it->second.value, value)) {
        return;
    } else {
        it->second.value = std::move(value);
    }
    if (!it->second.dirty) {
        it->second.dirty = true;
        // The queue holds pointers into the map. They stay valid when it grows, because
        // unordered_map never moves its nodes on a rehash, and nothing here erases an entry; code
        // that did would have to remove it from dirty_ and onlyRecent_ first.
        dirty_.push_back(&*it);
    }
}

void KeyValueStore::putUsable(const char* key, StoreValue value) {
    if (isUsableKey(key)) put(key, std::move(value));
}

// The default serves only an absent or null key. A present value of another kind is converted
// instead, even when the result is 0; the other getters work the same way.
int KeyValueStore::getIntegerForKey(const char* key, int defaultValue) const {
    const StoreValue* value = findUsable(key);
    return value ? storeValueAsInteger(*value) : defaultValue;
}

int KeyValueStore::getIntegerForKey(const std::string& key, int defaultValue) const {
    const StoreValue* value = find(key);
    return value ? storeValueAsInteger(*value) : defaultValue;
}

int64_t KeyValueStore::getInteger64ForKey(const char* key, int64_t defaultValue) const {
    const StoreValue* value = findUsable(key);
    return value ? storeValueAsInteger64(*value) : defaultValue;
}

int64_t KeyValueStore::getInteger64ForKey(const std::string& key, int64_t defaultValue) const {
    const StoreValue* value = find(key);
    return value ? storeValueAsInteger64(*value) : defaultValue;
}

bool KeyValueStore::getBoolForKey(const char* key, bool defaultValue) const {
    const StoreValue* value = findUsable(key);
    return value ? storeValueAsBool(*value) : defaultValue;
}

bool KeyValueStore::getBoolForKey(const std::string& key, bool defaultValue) const {
    const StoreValue* value = find(key);
    return value ? storeValueAsBool(*value) : defaultValue;
}

double KeyValueStore::getDoubleForKey(const char* key, double defaultValue) const {
    const StoreValue* value = findUsable(key);
    return value ? storeValueAsDouble(*value) : defaultValue;
}

double KeyValueStore::getDoubleForKey(const std::string& key, double defaultValue) const {
    const StoreValue* value = find(key);
    return value ? storeValueAsDouble(*value) : defaultValue;
}

std::string KeyValueStore::getStringForKey(const char* key, const std::string& defaultValue) const {
    const StoreValue* value = findUsable(key);
    return value ? storeValueAsText(*value) : defaultValue;
}

std::string KeyValueStore::getStringForKey(const std::string& key, const std::string& defaultValue) const {
    const StoreValue* value = find(key);
    return value ? storeValueAsText(*value) : defaultValue;
}

// Widened so that 32-bit and 64-bit writes share one kind: 5 written through either form is the
// same value and queues nothing the second time.
void KeyValueStore::setIntegerForKey(const char* key, int value) { putUsable(key, int64_t{value}); }
void KeyValueStore::setIntegerForKey(const std::string& key, int value) { put(key, int64_t{value}); }
void KeyValueStore::setInteger64ForKey(const char* key, int64_t value) { putUsable(key, value); }
void KeyValueStore::setInteger64ForKey(const std::string& key, int64_t value) { put(key, value); }
void KeyValueStore::setBoolForKey(const char* key, bool value) { putUsable(key, value); }
void KeyValueStore::setBoolForKey(const std::string& key, bool value) { put(key, value); }
void KeyValueStore::setDoubleForKey(const char* key, double value) { putUsable(key, value); }
void KeyValueStore::setDoubleForKey(const std::string& key, double value) { put(key, value); }
void KeyValueStore::setStringForKey(const char* key, const std::string& value) { putUsable(key, value); }
void KeyValueStore::setStringForKey(const std::string& key, const std::string& value) { put(key, value); }

bool KeyValueStore::hasKey(const char* key) const { return findUsable(key) != nullptr; }
bool KeyValueStore::hasKey(const std::string& key) const { return find(key) != nullptr; }

void KeyValueStore::setFrequentKeys(std::vector<std::string> keys) { frequentKeys_ = std::move(keys); }

void KeyValueStore::flush() {
    if (!database_ || dirty_.empty()) return;
    // A failed write to the small file falls through to a transaction, with dirty_ still
    // untouched.
    if (mayWriteRecent() && writeRecent()) {
        ++recentFlushes_;
        for (Entries::value_type* entry : dirty_) {
            entry->second.dirty = false;
            // An entry may go through many such flushes before a transaction; the flag keeps it in
            // onlyRecent_ once.
            if (!entry->second.onlyRecent) {
                entry->second.onlyRecent = true;
                onlyRecent_.push_back(entry);
            }
        }
        dirty_.clear();
        if (flushObserver_) flushObserver_();
        return;
    }
    flushToDatabase();
}

void KeyValueStore::flushToDatabase() {
    // Entries waiting in the small file are reason enough for a transaction here, though flush()
    // returns early when only they are left.
    if (!database_ || (dirty_.empty() && onlyRecent_.empty())) return;
    // On failure no flag, queue or counter is cleared, so the next flush tries again with the
    // latest values.
    if (!writeDirty()) {
        // One line while it keeps failing for the same reason; the count of changes held is in the next.
        logRepeating(kFlushTopic, LogLevel::Error,
                     "store: flushes to %s fail (%s); the changes are kept for the next flush", path_.c_str(),
                     database_->lastError().c_str());
        flushFailing_ = true;
        return;
    }
    if (flushFailing_) {
        const int heldBack = Log::forgetRepeats(kFlushTopic);
        // Must run before dirty_ is cleared, since it reports its size.
        logInfo("store: flushes to %s work again (%d failed flushes were not logged); %zu changes written",
                path_.c_str(), heldBack, dirty_.size());
        flushFailing_ = false;
    }
    for (Entries::value_type* entry : dirty_) entry->second.dirty = false;
    dirty_.clear();
    for (Entries::value_type* entry : onlyRecent_) entry->second.onlyRecent = false;
    onlyRecent_.clear();
    recentFlushes_ = 0;
    if (flushObserver_) flushObserver_();
}

bool KeyValueStore::mayWriteRecent() const {
    if (!recent_ || database_->generation() == 0) return false;
    // Now and then a transaction, so a power cut cannot take more than that much of them.
    if (recentFlushes_ + 1 >= kRecentFlushesPerTransaction) return false;
    // One changed key outside the frequent set sends the whole flush to the database.
    return std::all_of(dirty_.begin(), dirty_.end(), [this](const Entries::value_type* entry) {
        return std::find(frequentKeys_.begin(), frequentKeys_.end(), entry->first) != frequentKeys_.end();
    });
}

bool KeyValueStore::writeRecent() {
    // The record replaces the last one whole, so it holds every value only the file has.
    std::vector<RecentValues::Entry> record;
    record.reserve(dirty_.size() + onlyRecent_.size());
    for (const Entries::value_type* entry : dirty_) record.emplace_back(entry->first, &entry->second.value);
    for (const Entries::value_type* entry : onlyRecent_) {
        // A dirty entry was added by the loop above with its new value, so it is skipped here.
        // Example: one flush writes key A, the next changes only key B; the second record must
        // carry both, or a kill would lose A.
        if (!entry->second.dirty) record.emplace_back(entry->first, &entry->second.value);
    }
    return recent_->write(database_->generation(), record);
}

bool KeyValueStore::writeDirty() {
    bool ok = database_->beginTransaction();
    for (size_t i = 0; ok && i < dirty_.size(); ++i) {
        ok = database_->writeValue(dirty_[i]->first, dirty_[i]->second.value);
    }
    for (size_t i = 0; ok && i < onlyRecent_.size(); ++i) {
        // Takes along the values only the small file holds, because the new generation makes its
        // record unusable; dirty ones were written just above.
        if (!onlyRecent_[i]->second.dirty) ok = database_->writeValue(onlyRecent_[i]->first, onlyRecent_[i]->second.value);
    }
    // The small file's records follow the generation they were written after; this one leaves them behind.
    const uint32_t next = database_->generation() + 1 == 0 ? 1 : database_->generation() + 1;
    // Set inside the same transaction as the values, so both reach the disk together. Committed
    // apart, a kill in between could replay an old record over newer values or drop one still
    // needed. A sum of 0 is replaced by 1, as 0 means never committed.
    ok = ok && database_->setGeneration(next);
    ok = ok && database_->commitTransaction();
    if (!ok) database_->rollbackTransaction();
    return ok;
}

size_t KeyValueStore::size() const { return entries_.size(); }
// Leaves out keys whose latest value is in the small file. In memory-only mode nothing empties the
// queue, so it counts every key changed since the start.
size_t KeyValueStore::pendingCount() const { return dirty_.size(); }
std::string KeyValueStore::path() const { return path_; }
bool KeyValueStore::isMemoryOnly() const { return database_ == nullptr; }
bool KeyValueStore::isHeldElsewhere() const { return heldElsewhere_; }

}  // namespace engine
